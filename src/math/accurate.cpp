// The accurate path of the correctly rounded exp, log and pow.
//
// Method (docs/math.md, "The accurate path"): a binary floating-point
// multiprecision number of 64-bit limbs, whose operations are written with
// integer arithmetic only, so that they give the same bits on every target.
// With P working bits, each operation truncates its exact result, so its
// relative error is below u = 2^(1-P). Each function is computed with an
// error bound proved below, far under 2^(kSlackBits-P) relative; the result
// is rounded to double only when both ends of that error interval round to
// the same double. Otherwise the work is redone with twice the precision.
// Results that are exactly a double or exactly halfway between two doubles
// (exp(0), log(1), pow's exact and midpoint cases) are decided beforehand with
// exact integer arithmetic: every other value is irrational or has more than
// 54 significant bits, so it lies strictly inside a rounding interval and a
// finer approximation eventually decides it.
#include "math/accurate.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "math/wide_product.h"

namespace orrery::math {
namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;

// Working precisions in limbs: 4, 8, 16, 32, 64 (256 to 4096 bits). The
// first one decides all but the rarest arguments; published worst cases of
// exp and log need about 120 bits. The last one is the end of the road: no
// argument known needs it, and stopping there keeps every call finite.
constexpr int kFirstLimbs = 4;
constexpr int kLastLimbs = 64;
// Room for a number at the last precision plus one limb (the exact ends of
// the error interval).
constexpr int kMaxLimbs = kLastLimbs + 2;
// The error bound claimed for a result of P working bits is 2^(kSlackBits-P)
// relative. The proved bounds below stay under 2^(30-P) (the largest, pow's,
// below 2^29 u), so the claim has a margin of 2^18.
constexpr int kSlackBits = 48;

inline int leading_zeros(u64 v) {  // v != 0
    int n = 0;
    while (!(v & (u64{1} << 63))) {
        v <<= 1;
        ++n;
    }
    return n;
}

// A multiprecision number: (-1)^neg * 0.m * 2^e, where 0.m is the fraction
// of the n limbs m[n-1] (most significant) .. m[0], in [1/2, 1) (the top bit
// of m[n-1] set) unless zero. The precision n travels with each operation.
struct Mp {
    u64 m[kMaxLimbs];
    i64 e;
    bool neg;
    bool zero;
};

Mp mp_zero() {
    Mp r;
    std::memset(r.m, 0, sizeof r.m);
    r.e = 0;
    r.neg = false;
    r.zero = true;
    return r;
}

// The number 0.buf * 2^E for buf of len limbs (buf[len-1] most significant),
// normalised and truncated to n limbs. Truncation drops less than one unit
// of the last kept limb: relative error < 2^(1-64n).
Mp normalise(const u64* buf, int len, i64 E, bool neg, int n) {
    int top = len - 1;
    while (top >= 0 && buf[top] == 0) --top;
    if (top < 0) return mp_zero();
    const int lz = leading_zeros(buf[top]);
    // Shift so that buf[top] has its top bit set, then take n limbs from top.
    Mp r;
    std::memset(r.m, 0, sizeof(u64) * static_cast<unsigned>(n));
    r.neg = neg;
    r.zero = false;
    r.e = E - 64 * static_cast<i64>(len - 1 - top) - lz;
    for (int i = 0; i < n; ++i) {
        const int src = top - i;  // limb index feeding output limb n-1-i
        if (src < 0) break;
        u64 v = buf[src] << lz;
        if (lz != 0 && src - 1 >= 0) v |= buf[src - 1] >> (64 - lz);
        r.m[n - 1 - i] = v;
    }
    return r;
}

Mp mp_from_u64(u64 v, int n) { return normalise(&v, 1, 64, false, n); }

// The sign bit of x (set for -0 as well).
bool sign_bit(double x) {
    u64 bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits >> 63) != 0;
}

// The parts of a finite double: |x| = mant 2^e2 exactly, mant < 2^53 with
// the leading bit at 2^52 for a normal x; subnormals and zero lie on the
// grid of the least subnormal, 2^-1074.
void binary_parts(double x, u64& mant, int& e2) {
    u64 bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int be = static_cast<int>((bits >> 52) & 0x7ff);
    mant = bits & ((u64{1} << 52) - 1);
    if (be == 0) {
        e2 = -1074;
    } else {
        mant |= u64{1} << 52;
        e2 = be - 1075;
    }
}

// x exactly (finite x).
Mp mp_from_double(double x, int n) {
    u64 mant;
    int e2;
    binary_parts(x, mant, e2);
    Mp r = mp_from_u64(mant, n);
    if (!r.zero) r.e += e2;
    r.neg = sign_bit(x);
    return r;
}

Mp mp_neg(Mp a) {
    if (!a.zero) a.neg = !a.neg;
    return a;
}

// Compares |a| and |b|: -1, 0, 1.
int mp_cmp_abs(const Mp& a, const Mp& b, int n) {
    if (a.zero || b.zero) return (a.zero ? 0 : 1) - (b.zero ? 0 : 1);
    if (a.e != b.e) return a.e < b.e ? -1 : 1;
    for (int i = n - 1; i >= 0; --i) {
        if (a.m[i] != b.m[i]) return a.m[i] < b.m[i] ? -1 : 1;
    }
    return 0;
}

// a + b. The smaller operand is aligned into n+2 limbs (a carry limb above,
// a guard limb below); what falls below the guard limb is less than
// 2^-64(n+1) of the larger operand. Exact whenever the exact sum fits in n
// limbs; otherwise the relative error of the result is below 2^(1-64n) plus
// that guard-limb loss, which counts only when the operands nearly cancel
// and then it is below 2^(1-64n) of the larger operand: u of the result in
// every case where the operands do not cancel, and an absolute error of
// 2u times the larger operand where they do.
Mp mp_add(const Mp& a, const Mp& b, int n) {
    if (a.zero) return b;
    if (b.zero) return a;
    const Mp* big = &a;
    const Mp* sml = &b;
    if (mp_cmp_abs(a, b, n) < 0) {
        big = &b;
        sml = &a;
    }
    const int len = n + 2;
    u64 x[kMaxLimbs + 2];
    u64 y[kMaxLimbs + 2];
    x[0] = 0;
    x[n + 1] = 0;
    std::memset(y, 0, sizeof(u64) * static_cast<unsigned>(len));
    for (int i = 0; i < n; ++i) x[i + 1] = big->m[i];
    const i64 d = big->e - sml->e;
    if (d < 64 * static_cast<i64>(n + 1)) {
        const int ls = static_cast<int>(d / 64), bs = static_cast<int>(d % 64);
        // y[j] = bits of sml->m placed at x's scale, shifted right by d.
        for (int j = 0; j < len; ++j) {
            // Source position in the unshifted layout (sml at indices 1..n).
            const int s = j + ls;  // limb that lands at j after the limb shift
            u64 v = 0;
            if (s >= 1 && s <= n) v = sml->m[s - 1] >> bs;
            if (bs != 0 && s + 1 >= 1 && s + 1 <= n) v |= sml->m[s] << (64 - bs);
            y[j] = v;
        }
    }
    if (big->neg == sml->neg) {
        u64 carry = 0;
        for (int j = 0; j < len; ++j) {
            const u64 s1 = x[j] + y[j];
            const u64 c1 = s1 < x[j];
            const u64 s2 = s1 + carry;
            const u64 c2 = s2 < s1;
            x[j] = s2;
            carry = c1 | c2;
        }
    } else {
        u64 borrow = 0;
        for (int j = 0; j < len; ++j) {
            const u64 d1 = x[j] - y[j];
            const u64 b1 = x[j] < y[j];
            const u64 d2 = d1 - borrow;
            const u64 b2 = d1 < borrow;
            x[j] = d2;
            borrow = b1 | b2;
        }
    }
    // x holds 0.x * 2^(big->e + 64): the carry limb sits above big's point.
    return normalise(x, len, big->e + 64, big->neg, n);
}

Mp mp_sub(const Mp& a, const Mp& b, int n) { return mp_add(a, mp_neg(b), n); }

// a * b: the full 2n-limb product, truncated to n limbs (relative error < u).
Mp mp_mul(const Mp& a, const Mp& b, int n) {
    if (a.zero || b.zero) return mp_zero();
    u64 p[2 * kMaxLimbs];
    std::memset(p, 0, sizeof(u64) * static_cast<unsigned>(2 * n));
    for (int i = 0; i < n; ++i) {
        u64 carry = 0;
        for (int j = 0; j < n; ++j) {
            u64 hi, lo;
            wide_product(a.m[i], b.m[j], hi, lo);
            u64 s = p[i + j] + lo;
            hi += s < lo;
            const u64 s2 = s + carry;
            hi += s2 < s;
            p[i + j] = s2;
            carry = hi;
        }
        p[i + n] = carry;
    }
    return normalise(p, 2 * n, a.e + b.e, a.neg != b.neg, n);
}

// a * v for a small integer v (relative error < u).
Mp mp_mul_u32(const Mp& a, std::uint32_t v, int n) {
    if (a.zero || v == 0) return mp_zero();
    u64 p[kMaxLimbs + 1];
    u64 carry = 0;
    for (int i = 0; i < n; ++i) {
        u64 hi, lo;
        wide_product(a.m[i], v, hi, lo);
        const u64 s = lo + carry;
        hi += s < lo;
        p[i] = s;
        carry = hi;
    }
    p[n] = carry;
    return normalise(p, n + 1, a.e + 64, a.neg, n);
}

// a / v for a small integer v >= 1 (relative error < u): long division by
// 32-bit halves, with one more limb of quotient than kept, so that the
// normalisation shift (at most 32 bits) has bits to take in.
Mp mp_div_u32(const Mp& a, std::uint32_t v, int n) {
    if (a.zero) return mp_zero();
    u64 q[kMaxLimbs + 1];
    u64 rem = 0;
    for (int i = n; i >= 0; --i) {
        const u64 limb = i >= 1 ? a.m[i - 1] : 0;
        u64 out = 0;
        for (int half = 1; half >= 0; --half) {
            const u64 cur = (rem << 32) | ((limb >> (32 * half)) & 0xffffffffu);
            out |= (cur / v) << (32 * half);
            rem = cur % v;
        }
        q[i] = out;
    }
    return normalise(q, n + 1, a.e, a.neg, n);
}

Mp mp_scale2(Mp a, i64 k) {
    if (!a.zero) a.e += k;
    return a;
}

// The double nearest to a (ties to even), with IEEE 754's gradual underflow
// and overflow to infinity: exact integer rounding of the leading bits, the
// rest read as round and sticky bits.
double mp_round(const Mp& a, int n) {
    if (a.zero) return a.neg ? -0.0 : 0.0;
    u64 bits = 0;
    // a lies in [2^(e-1), 2^e).
    if (a.e - 1 >= 1024) {
        bits = u64{0x7ff} << 52;
    } else {
        const i64 keep = a.e - 1 < -1022 ? a.e + 1074 : 53;  // significant bits kept
        const u64 hi = a.m[n - 1];
        bool below = false;  // any bit below the first 64
        for (int i = 0; i < n - 1; ++i) below = below || a.m[i] != 0;
        if (keep < 0) {
            bits = 0;  // below 2^-1075, half the least subnormal
        } else if (keep == 0) {
            // In [2^-1075, 2^-1074): the least subnormal unless exactly half of it.
            const bool sticky = (hi << 1) != 0 || below;
            bits = sticky ? 1 : 0;
        } else {
            u64 q = hi >> (64 - keep);
            const int rpos = static_cast<int>(63 - keep);
            const bool round = ((hi >> rpos) & 1) != 0;
            const bool sticky = (hi & ((u64{1} << rpos) - 1)) != 0 || below;
            if (round && (sticky || (q & 1))) ++q;
            if (keep < 53) {
                bits = q;  // subnormal; q = 2^52 is the least normal, as it should be
            } else {
                i64 e2 = a.e - 53;  // value = q * 2^e2
                if (q == (u64{1} << 53)) {
                    q >>= 1;
                    ++e2;
                }
                const i64 biased = e2 + 52 + 1023;
                if (biased >= 2047) {
                    bits = u64{0x7ff} << 52;
                } else {
                    bits = (static_cast<u64>(biased) << 52) | (q & ((u64{1} << 52) - 1));
                }
            }
        }
    }
    if (a.neg) bits |= u64{1} << 63;
    double r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

// Decides the rounding of a value V known by an approximation a with
// |a - V| <= 2^(kSlackBits - 64n) |V|. Since |a| < 2^a.e and |V| < |a| (1 +
// 2^-100), the error is below err = 2^(a.e - 64n + kSlackBits + 1): a
// multiple of a's last bit, so a - err and a + err are exact in n+1 limbs.
// If both round to the same double, so does V, which lies between them.
bool mp_decide(const Mp& a, int n, double& out) {
    if (a.zero) return false;  // never an approximation of a nonzero value here
    Mp wide = a;
    for (int i = n; i >= 1; --i) wide.m[i] = a.m[i - 1];
    wide.m[0] = 0;
    Mp err = mp_from_u64(1, n + 1);
    err.e = a.e - 64 * static_cast<i64>(n) + kSlackBits + 2;
    err.neg = a.neg;
    const double hi = mp_round(mp_add(wide, err, n + 1), n + 1);
    const double lo = mp_round(mp_sub(wide, err, n + 1), n + 1);
    u64 bh, bl;
    std::memcpy(&bh, &hi, sizeof bh);
    std::memcpy(&bl, &lo, sizeof bl);
    if (bh != bl) return false;
    out = hi;
    return true;
}

// Constants to 640 bits, for the working precisions up to kTableLimbs:
// ln 2 and ln(j/16) for j = 12..24, each as the sign, the exponent e and the
// fraction 0.m (in [1/2, 1), 64-bit limbs from the most significant) of
// 0.m * 2^e, truncated toward zero. Made with MPFR 4 (mpfr_const_log2 and
// mpfr_log of j/16 at 1000 bits, then mpfr_abs to 640 bits rounding toward
// zero, mpfr_get_z_2exp for the bits). Relative error below 2^-639; cut to
// n <= 8 limbs, below u + 2^-639 < 2u.
struct Constant {
    bool neg;
    int e;
    u64 limbs[10];
};
constexpr int kTableLimbs = 8;
constexpr Constant kLn2 =
{false, 0, {0xb17217f7d1cf79abu, 0xc9e3b39803f2f6afu, 0x40f343267298b62du, 0x8a0d175b8baafa2bu, 0xe7b876206debac98u, 0x559552fb4afa1b10u, 0xed2eae35c1382144u, 0x27573b291169b825u, 0x3e96ca16224ae8c5u, 0x1acbda11317c387eu}};
// ln(j/16) for j = 12 .. 24: the logarithms of the centres of the reduced
// argument's sixteenths.
constexpr Constant kLnSixteenths[13] = {
    {true, -1, {0x934b1089a6dc93c1u, 0xdf5bb3b60554e151u, 0x87a486e65aa1bcd5u, 0xad047f998c197d96u, 0x49b2d2dd9e2181c0u, 0xb5715d8724b34e98u, 0xf0028ec8c7910bccu, 0xfeed3ac2255d53cbu, 0xecb9fe944c4201c9u, 0xdb708b20cccdf764u}},  // ln(12/16)
    {true, -2, {0xd49f69e456cf1b79u, 0x5f53bd2e406e66e7u, 0x7188af8f4f45b9eeu, 0x7ec0d7bfb6b65f0cu, 0x9ce3d1b41d3dba7au, 0xe3061d0103b9ca84u, 0xbe1dd45a14e124f2u, 0x40bd3d06e18e46a8u, 0x3e6437bc855622c0u, 0x5016aa27470853bcu}},  // ln(13/16)
    {true, -2, {0x88bc74113f23def1u, 0x9c5a0fe396f40f1du, 0xda8fec3c24b78a37u, 0xbf07ed54c028b125u, 0xe51f93fb0a4b5a21u, 0xbc723671b13769ffu, 0xbdc05fa390b0a5d3u, 0x5fc469dfa209aa9au, 0xc41a92f36853b6d9u, 0x3b001e3635d86d71u}},  // ln(14/16)
    {true, -3, {0x842cc5acf1d03445u, 0x1fecdfa819b96097u, 0xe362c7f8dd18e5cbu, 0x2c885ebb0a67bc24u, 0x1a36038a919c29b1u, 0x4dabc5a60e5e16f4u, 0x70260d251a0af238u, 0x39f36661dabbb7deu, 0x8b6bd813167bb5d3u, 0x2589c5a9bbd6e9f6u}},  // ln(15/16)
    {false, 0, {}},  // ln 1 = 0
    {false, -4, {0xf85186008b15330bu, 0xe64b8b775997898du, 0x3474d3375b525967u, 0x1851f0a96f698496u, 0x172da6bde8610069u, 0x08722d985badcca9u, 0x9f0cc1de7a9459e9u, 0xbc3578977e6bc166u, 0x8fdf95d5f36b22ceu, 0x0f5584423c4de58cu}},  // ln(17/16)
    {false, -3, {0xf1383b7157972f4fu, 0x543fff0ff4f0aaedu, 0xca75e200bfb7cabeu, 0xe844be0ffc8be4acu, 0xf02d1a167e5156bdu, 0x011faba1323663bfu, 0xe960fb67cd38abb9u, 0x43500337606322cau, 0x8ee65c0eb04737d9u, 0xfada7783257208d0u}},  // ln(18/16)
    {false, -2, {0xaff983853c9e9e43u, 0x9f105039091dd7f3u, 0x5571cd57f7cf98c7u, 0x02b3fb5b64a0a477u, 0xb6ebf7f408cc47e6u, 0x5f513316d5049a3du, 0x2ebada66e229cdd6u, 0xb5e1239fed761ed5u, 0x50a7dc5095335214u, 0xcc15a4771c476a7eu}},  // ln(19/16)
    {false, -2, {0xe47fbe3cd4d10d61u, 0x2ec0f797fdcd1257u, 0x1d97a9d046b706c5u, 0xc3c4cfd592ff1d1au, 0x864aa3f5f374eea8u, 0xc40cd83b423791b7u, 0xa7f216ff021c9e7du, 0xe0e0c2535d5ccba8u, 0x93be111f0d4628aau, 0x241c336cbbb079ceu}},  // ln(20/16)
    {false, -1, {0x8b3ae55d5d30701cu, 0xe63eab883717047eu, 0x0cfa09487833ea69u, 0x8791b8732b281e2eu, 0x932e4f65b8902a5fu, 0x17802d3698a53289u, 0x0b7a9dd0f286e3d1u, 0x9fdf06a02c714731u, 0x2e664c1e4429f453u, 0xbca719e67b3e42dfu}},  // ln(21/16)
    {false, -1, {0xa30c5e10e2f613e8u, 0x5bd9bd99e39a20aeu, 0xe59a498016887279u, 0x6bdd6ab952e7f931u, 0x5e241add7750befbu, 0x6124acfce5fef460u, 0x29c9172ae66d803fu, 0x031238ab1ec278afu, 0xebb1ad2cbe1fa703u, 0xc90fb927e710503cu}},  // ln(22/16)
    {false, -1, {0xb9cebfb5de8034e7u, 0x12629fd69f7bcb55u, 0xbbc21b9d4b2eaf77u, 0x7924f09a4688de04u, 0xa0ba5b82958cba55u, 0x8936f8f73c2944d1u, 0xc084ffef2fe4aed2u, 0x3ec6545f626a2b11u, 0x2aa59bbfdeca7df5u, 0x841384a94d721ab6u}},  // ln(23/16)
    {false, -1, {0xcf991f65fcc25f95u, 0xb46bb37a02910c0cu, 0xfa41ff668a8faf85u, 0x6715af1d8b3c76c1u, 0x85be19633db5d76fu, 0xf5b9486f7140e788u, 0xea5acda2badf36bbu, 0x4fc13b8ffd761c7eu, 0x90739597f853cfc0u, 0x5a272901962a7998u}},  // ln(24/16)
};

Mp mp_from_constant(const Constant& c, int n) {
    if (c.e == 0 && c.limbs[0] == 0) return mp_zero();
    Mp r;
    for (int i = 0; i < n; ++i) r.m[n - 1 - i] = c.limbs[i];
    r.e = c.e;
    r.neg = c.neg;
    r.zero = false;
    return r;
}

// ln 2 = 2 atanh(1/3) = 2 sum_{j>=0} 3^-(2j+1) / (2j+1), summed until the
// term is below 2^-(P+4) (the tail after it is below an eighth of it).
// The term 3^-(2j+1) is j+1 divisions by 3 and 9, each of relative error u,
// so a term is off by at most (j+2)u and the sum of positive terms by at
// most (J+2)u plus J additions of u each: below 2(J+2)u with J <= P/3.1
// terms, that is below P u.
Mp mp_ln2(int n) {
    if (n <= kTableLimbs) return mp_from_constant(kLn2, n);
    const int P = 64 * n;
    Mp power = mp_div_u32(mp_from_u64(1, n), 3, n);
    Mp sum = power;
    for (std::uint32_t j = 1;; ++j) {
        power = mp_div_u32(power, 9, n);
        const Mp term = mp_div_u32(power, 2 * j + 1, n);
        sum = mp_add(sum, term, n);
        if (term.e < -(P + 4)) break;
    }
    return mp_scale2(sum, 1);
}

// 1/d for d != 0 by Newton's iteration r <- r + r(1 - d r), from the double
// nearest to 1/(d's top 53 bits) (relative error below 2^-51). Each step
// squares the relative error and adds at most 4u (d r ~ 1 is off by u, the
// difference 1 - d r is exact to u, the product and sum add 2u), so 52 bits
// become 102, 202, ... until past P, leaving an error below 5u.
Mp mp_recip(const Mp& d, int n) {
    const int P = 64 * n;
    const double top = static_cast<double>(d.m[n - 1] >> 11);  // exact, in [2^52, 2^53)
    const double r0 = 9007199254740992.0 / top;                   // 2^53 / top ~ 1/(0.m)
    Mp r = mp_scale2(mp_from_double(r0, n), -d.e);
    r.neg = d.neg;
    const Mp one = mp_from_u64(1, n);
    for (int bits = 51; bits < P + 2; bits = 2 * bits - 2) {
        const Mp dr = mp_mul(d, r, n);
        const Mp w = mp_sub(one, dr, n);
        r = mp_add(r, mp_mul(r, w, n), n);
    }
    return r;
}

// e^t for |t| <= 746 (t exact or approximate: an absolute error of t
// becomes the same relative error of e^t).
//
// Reduction: t = k ln2 + r with k the integer nearest t/ln2 (taken in
// double: any k that leaves |r| < 0.36 does), r = t - k ln2 computed in
// multiprecision; then e^t = 2^k (e^(r/2^s))^(2^s) with s = 24.
// Errors: ln2 is off by at most 2u relative (stored) or P u (its series),
// times |k| <= 1080 and ln2, plus the roundings of k ln2 and of the
// difference: r is off by at most 2^10 P u <= 2^22 u absolute (P <= 2^12). r' = r 2^-s is
// exact scaling; |r'| < 2^-25. The Taylor polynomial of degree N in Horner's
// form p <- 1 + (r'/k) p keeps p within 2^-24 of 1, so each step's product
// and quotient errors shrink by |r'| before the sum adds its own u: the
// polynomial is off by at most 1.1u plus the truncated tail, below
// |r'|^(N+1)/(N+1)! <= 2^-(P+2) by the choice of N. Each squaring doubles
// the relative error and adds u: after s squarings at most 2^s (1.2u + u)
// < 2^27 u. Total, with r's error: below 2^27 u + 2^22 u < 2^28 u =
// 2^(29-P).
Mp mp_exp(const Mp& t, int n) {
    const int P = 64 * n;
    const int s = 24;
    const Mp ln2 = mp_ln2(n);
    const double td = mp_round(t, n);
    const double kd = td * 1.4426950408889634;  // t / ln2, to within a few ulps
    const i64 k = static_cast<i64>(kd >= 0 ? kd + 0.5 : kd - 0.5);
    const std::uint32_t ak = static_cast<std::uint32_t>(k >= 0 ? k : -k);
    Mp kln2 = mp_mul_u32(ln2, ak, n);
    if (k < 0) kln2 = mp_neg(kln2);
    const Mp r = mp_scale2(mp_sub(t, kln2, n), -s);
    // Degree N with |r'|^(N+1) <= 2^-(s+1)(N+1) <= 2^-(P+2).
    int N = 1;
    while ((N + 1) * (s + 1) < P + 2) ++N;
    const Mp one = mp_from_u64(1, n);
    Mp p = one;
    for (int j = N; j >= 1; --j) {
        p = mp_add(one, mp_div_u32(mp_mul(r, p, n), static_cast<std::uint32_t>(j), n), n);
    }
    for (int j = 0; j < s; ++j) p = mp_mul(p, p, n);
    return mp_scale2(p, k);
}

// 2 atanh(num/den) = ln((den + num)/(den - num)), for |num/den| <= 0.2 with num and den exact.
// The reciprocal of den is off by at most 5u, so s = num/den by 6u.
// atanh(s)/s = sum_j z^j/(2j+1), z = s^2 <= 0.04 (off by 13u): the j-th
// term is off by at most 14j u + 2u, weighted by z^j, which sums to below
// 3u; the J <= P/4.6 additions add at most J u; the tail after the last
// term is below 2^-(P+2). So the result is off by at most (J + 12) u < P u
// relative (and by at most 30u + J u < P/4 u when |s| <= 1/46, J <= P/11,
// as in the table's reduction).
Mp mp_atanh2(const Mp& num, const Mp& den, int n) {
    const int P = 64 * n;
    if (num.zero) return mp_zero();
    const Mp s = mp_mul(num, mp_recip(den, n), n);
    const Mp z = mp_mul(s, s, n);
    const Mp one = mp_from_u64(1, n);
    Mp power = one;
    Mp sum = one;
    for (std::uint32_t j = 1;; ++j) {
        power = mp_mul(power, z, n);
        const Mp term = mp_div_u32(power, 2 * j + 1, n);
        sum = mp_add(sum, term, n);
        if (term.e < -(P + 4)) break;
    }
    return mp_scale2(mp_mul(s, sum, n), 1);
}

// ln x for finite x > 0, x != 1 (x = mant 2^e2 exactly, mant < 2^53).
//
// Reduction: x = 2^E m with m in [0.75, 1.5), both exact.
// Up to kTableLimbs: c = j/16 is the sixteenth nearest m (|m - c| <= 1/32)
// and ln m = ln c + 2 atanh((m-c)/(m+c)), |s| <= 1/46, from the table's
// ln c (off by 2u). For c != 1, |ln c| >= 0.06 and |2 atanh(s)| <= 0.032,
// so ln m has ln c's sign and |ln m| >= 0.49 |ln c|: the two relative errors
// (2u and P/4 u) grow at most 3.1 times: ln m is off by at most P u.
// Beyond the table: ln m = 2 atanh((m-1)/(m+1)), |s| <= 0.2, off by P u.
// m - c, m + c, m - 1 and m + 1 are exact (at most 55 bits).
// If E != 0, ln x = E ln2 + ln m with |E ln2| >= 0.69 > |ln m| / 0.6, so
// |ln x| >= 0.4 |E ln2| and >= 0.4 |ln m|: the relative errors (P u of ln2
// at most, P u of ln m) grow at most 2.5 times: ln x is off by at most
// 5 P u + u < 2^15 u for P <= 2^12.
Mp mp_log(u64 mant, int e2, int n) {
    // x = mant 2^e2 = 0.M * 2^(bitlen + e2); m = x / 2^E in [0.75, 1.5).
    Mp m = mp_from_u64(mant, n);  // 0.M * 2^bitlen
    i64 E = m.e + e2;             // x = 0.M 2^E, 0.M in [1/2, 1)
    m.e = 0;                      // m = 0.M in [0.5, 1)
    if (m.m[n - 1] < (u64{3} << 62)) {
        m.e = 1;  // 0.M < 0.75: m = 2 * 0.M in [1, 1.5)
        E -= 1;
    }
    Mp lnm;
    if (n <= kTableLimbs) {
        // 16 m = m's top 64 bits / 2^(60 - m.e), rounded to the nearest integer.
        const u64 top = m.m[n - 1];
        const int shift = 60 - static_cast<int>(m.e);
        const u64 j = (top >> shift) + ((top >> (shift - 1)) & 1);
        const Mp c = mp_scale2(mp_from_u64(j, n), -4);
        const Mp part = mp_atanh2(mp_sub(m, c, n), mp_add(m, c, n), n);
        lnm = mp_add(mp_from_constant(kLnSixteenths[j - 12], n), part, n);
    } else {
        const Mp one = mp_from_u64(1, n);
        lnm = mp_atanh2(mp_sub(m, one, n), mp_add(m, one, n), n);
    }
    if (E == 0) return lnm;
    const std::uint32_t aE = static_cast<std::uint32_t>(E >= 0 ? E : -E);
    Mp eln2 = mp_mul_u32(mp_ln2(n), aE, n);
    if (E < 0) eln2 = mp_neg(eln2);
    return mp_add(eln2, lnm, n);
}

// The parts of a finite nonzero double: |x| = mant 2^e2 with mant odd.
void odd_parts(double x, u64& mant, int& e2) {
    binary_parts(x, mant, e2);
    while ((mant & 1) == 0) {
        mant >>= 1;
        ++e2;
    }
}

bool is_integer(double y) {  // finite y
    u64 mant;
    int e2;
    if (y == 0) return true;
    odd_parts(y, mant, e2);
    return e2 >= 0;
}

bool is_odd_integer(double y) {  // finite y
    u64 mant;
    int e2;
    if (y == 0) return false;
    odd_parts(y, mant, e2);
    return e2 == 0;
}

int bit_length(u64 v) { return v == 0 ? 0 : 64 - leading_zeros(v); }

// a^k if it has at most 54 bits (a odd >= 3, k >= 1), else 0. A value with
// more than 54 significant bits is neither a double nor a midpoint between
// two doubles.
u64 small_power(u64 a, u64 k) {
    u64 r = 1;
    for (u64 i = 0; i < k; ++i) {
        if (bit_length(r) + bit_length(a) - 1 > 54) return 0;  // product > 2^54
        r *= a;                                                // fits: < 2^55
        if (bit_length(r) > 54) return 0;
    }
    return r;
}

// The integer square root of v if v is a perfect square, else 0.
u64 exact_sqrt(u64 v) {
    u64 lo = 0, hi = u64{1} << 32;  // root in [lo, hi)
    while (hi - lo > 1) {
        const u64 mid = lo + (hi - lo) / 2;
        if (mid * mid <= v) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo * lo == v ? lo : 0;
}

// The double nearest to c 2^K (c < 2^55), exactly.
double round_dyadic(u64 c, i64 K) {
    Mp r = mp_from_u64(c, 2);
    r.e += K;
    return mp_round(r, 2);
}

// The decision for pow's exact and midpoint cases, for x = mx 2^ex > 0 (mx
// odd), x != 1, and y = ny 2^ky (ny odd) finite nonzero. x^y can be a
// double, or the midpoint of two, only if it is a dyadic rational of at most
// 54 significant bits. With y = ny/2^k (k = -ky > 0), x^y is rational only
// if x is a 2^k-th power of a dyadic rational: mx = a^(2^k) and 2^k | ex;
// then x^y = a^ny 2^(ex ny / 2^k), dyadic only if a = 1 or ny > 0. For an
// integer y, x^y = mx^y 2^(ex y) is dyadic only if mx = 1 or y > 0. Every
// other x^y is irrational, or a rational with a denominator not a power of
// two, or an odd numerator of more than 54 bits: never a double nor a
// midpoint. Returns true with the result when exact.
bool pow_exact(u64 mx, int ex, u64 ny_abs, bool ny_neg, int ky, double& out) {
    if (mx == 1) {
        // x = 2^ex, ex != 0: x^y = 2^(ex y), exact when ex y is an integer.
        i64 K;
        if (ky >= 0) {
            // |ex y| >= |y| >= 2^ky: beyond 2^12 the result overflows or vanishes.
            if (ky >= 12 || ny_abs >= (u64{1} << (12 - ky))) {
                const bool positive = (ex > 0) != ny_neg;
                out = positive ? round_dyadic(1, 4096) : round_dyadic(1, -4096);
                return true;
            }
            K = static_cast<i64>(ex) * static_cast<i64>(ny_abs << ky);
        } else {
            const int k = -ky;
            if (k > 11) return false;  // 0 < |ex| <= 1074 < 2^11
            const i64 step = i64{1} << k;
            if (ex % step != 0) return false;
            const i64 exq = ex / step;
            if (ny_abs >= (u64{1} << 13)) {  // |ex y| = |exq| ny >= 2^13
                const bool positive = (exq > 0) != ny_neg;
                out = positive ? round_dyadic(1, 4096) : round_dyadic(1, -4096);
                return true;
            }
            K = exq * static_cast<i64>(ny_abs);
        }
        if (ny_neg) K = -K;
        out = round_dyadic(1, K);
        return true;
    }
    if (ny_neg) return false;  // 1/(odd^|y|): denominator not a power of two
    if (ky >= 0) {
        if (ky >= 6) return false;  // y >= 64: mx^y >= 3^64 > 2^54
        const u64 y = ny_abs << ky;
        const u64 c = small_power(mx, y);
        if (c == 0) return false;
        out = round_dyadic(c, static_cast<i64>(ex) * static_cast<i64>(y));
        return true;
    }
    const int k = -ky;
    if (k > 5) return false;  // a >= 3 with a^(2^k) <= 2^53 needs 2^k <= 33
    const int step = 1 << k;
    if (ex % step != 0) return false;
    u64 a = mx;
    for (int i = 0; i < k; ++i) {
        a = exact_sqrt(a);
        if (a == 0) return false;
    }
    if (ny_abs > 64) return false;
    const u64 c = small_power(a, ny_abs);
    if (c == 0) return false;
    out = round_dyadic(c, static_cast<i64>(ex / step) * static_cast<i64>(ny_abs));
    return true;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_nan(double x) { return x != x; }
bool is_inf(double x) { return x == kInf || x == -kInf; }

// The first working precision: as asked, within the limits.
int first_precision(int limbs) {
    return limbs < kFirstLimbs ? kFirstLimbs : limbs > kLastLimbs ? kLastLimbs : limbs;
}

// One pass's end, for an approximation r of n limbs (P = 64n bits) within
// 2^(kSlackBits-P) of the exact value, relative (the claim each caller's
// proved bound stays under): true with out set when r decides the rounding
// (both ends of its error interval round to the same double), or when n is
// the last working precision, which returns r's own rounding rather than
// loop; false when the caller should start again at 2n limbs.
bool rounding_settled(const Mp& r, int n, double& out) {
    if (mp_decide(r, n, out)) return true;
    if (2 * n > kLastLimbs) {
        out = mp_round(r, n);
        return true;
    }
    return false;
}

}  // namespace

double accurate_exp(double x) { return accurate_exp_from(x, kFirstLimbs); }
double accurate_log(double x) { return accurate_log_from(x, kFirstLimbs); }
double accurate_pow(double x, double y) { return accurate_pow_from(x, y, kFirstLimbs); }

double accurate_exp_from(double x, int first_limbs) {
    if (is_nan(x)) return x + x;
    if (x == kInf) return x;
    if (x == -kInf) return 0.0;
    if (x == 0) return 1.0;  // the only argument with a rational e^x
    // e^710 > 2^1024.3 overflows; e^-746 < 2^-1076.2 is below half the least
    // subnormal and rounds to zero. In between, the rounding decides.
    if (x > 710.0) return kInf;
    if (x < -746.0) return 0.0;
    for (int n = first_precision(first_limbs);; n *= 2) {
        double out;
        if (rounding_settled(mp_exp(mp_from_double(x, n), n), n, out)) return out;
    }
}

double accurate_log_from(double x, int first_limbs) {
    if (is_nan(x)) return x + x;
    if (x == 0) return -kInf;
    if (x < 0) return kNaN;
    if (x == kInf) return x;
    if (x == 1.0) return 0.0;  // the only argument with a rational ln x
    u64 mant;
    int e2;
    binary_parts(x, mant, e2);
    for (int n = first_precision(first_limbs);; n *= 2) {
        double out;
        if (rounding_settled(mp_log(mant, e2, n), n, out)) return out;
    }
}

double accurate_pow_from(double x, double y, int first_limbs) {
    if (y == 0) return 1.0;
    if (x == 1.0) return 1.0;
    if (is_nan(x) || is_nan(y)) return x + y;
    const double inf = kInf;
    if (is_inf(y)) {
        const double ax = x < 0 ? -x : x;
        if (ax == 1.0) return 1.0;
        return (ax < 1.0) == (y < 0) ? inf : 0.0;
    }
    const bool y_int = is_integer(y);
    const bool y_odd = is_odd_integer(y);
    if (x == 0) {
        // pow(±0, y): ±inf or ±0 for odd integers y, keeping the zero's sign.
        const bool neg_zero = sign_bit(x);
        if (y < 0) return y_odd && neg_zero ? -inf : inf;
        return y_odd && neg_zero ? -0.0 : 0.0;
    }
    if (is_inf(x)) {
        if (x > 0) return y < 0 ? 0.0 : inf;
        if (y < 0) return y_odd ? -0.0 : 0.0;
        return y_odd ? -inf : inf;
    }
    if (x < 0 && !y_int) return kNaN;
    const bool negate = x < 0 && y_odd;
    const double ax = x < 0 ? -x : x;
    if (ax == 1.0) return negate ? -1.0 : 1.0;  // (-1)^y for an integer y

    u64 mx, ny;
    int ex, ky;
    odd_parts(ax, mx, ex);
    odd_parts(y, ny, ky);
    double out;
    if (pow_exact(mx, ex, ny, y < 0, ky, out)) return negate ? -out : out;

    u64 mant;
    int e2;
    binary_parts(ax, mant, e2);
    // x^y = e^t, t = y ln|x|. ln|x| is off by at most 5 P u relative, the
    // product adds u, so t is off by at most (5P + 2) u |t|. Where |t| > 712
    // or < -748 the result overflows or vanishes whatever that error (e^710
    // and e^-746 are already beyond the double range). Otherwise t's absolute
    // error is below 2^10 (5P+2) u < 2^25 u for P <= 2^12, which e^t turns
    // into the same relative error, on top of e^t's own 2^28 u: below 2^29 u
    // = 2^(30-P), under the claimed 2^(kSlackBits-P).
    for (int n = first_precision(first_limbs);; n *= 2) {
        const Mp t = mp_mul(mp_from_double(y, n), mp_log(mant, e2, n), n);
        const double td = mp_round(t, n);
        if (td > 712.0) return negate ? -inf : inf;
        if (td < -748.0) return negate ? -0.0 : 0.0;
        if (rounding_settled(mp_exp(t, n), n, out)) return negate ? -out : out;
    }
}

double contraction_probe(double a, double b, double c) { return a * b + c; }

}  // namespace orrery::math
