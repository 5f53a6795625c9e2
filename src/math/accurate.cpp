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
// relative. The proved bounds below stay under 2^(32-P) (the largest, pow's,
// about 2^31 u), so the claim has a margin of 2^16.
constexpr int kSlackBits = 48;

// 64x64 -> 128-bit product. The portable branch splits into 32-bit halves;
// compilers with a 128-bit integer (GCC and Clang on every target the
// project builds) use it. Both give the same bits.
inline void mul64(u64 a, u64 b, u64& hi, u64& lo) {
#if defined(__SIZEOF_INT128__) && !defined(ORRERY_MATH_PORTABLE_MUL)
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  hi = static_cast<u64>(p >> 64);
  lo = static_cast<u64>(p);
#else
  const u64 a0 = a & 0xffffffffu, a1 = a >> 32;
  const u64 b0 = b & 0xffffffffu, b1 = b >> 32;
  const u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u64 mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  lo = (mid << 32) | (p00 & 0xffffffffu);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
#endif
}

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
  std::memset(r.m, 0, sizeof r.m);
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

// x exactly (finite x).
Mp mp_from_double(double x, int n) {
  u64 bits;
  std::memcpy(&bits, &x, sizeof bits);
  const bool neg = (bits >> 63) != 0;
  const int be = static_cast<int>((bits >> 52) & 0x7ff);
  u64 mant = bits & ((u64{1} << 52) - 1);
  int e2;  // x = mant * 2^e2
  if (be == 0) {
    e2 = -1074;
  } else {
    mant |= u64{1} << 52;
    e2 = be - 1075;
  }
  Mp r = mp_from_u64(mant, n);
  if (!r.zero) r.e += e2;
  r.neg = neg;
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
  u64 x[kMaxLimbs + 2] = {};
  u64 y[kMaxLimbs + 2] = {};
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
  u64 p[2 * kMaxLimbs] = {};
  for (int i = 0; i < n; ++i) {
    u64 carry = 0;
    for (int j = 0; j < n; ++j) {
      u64 hi, lo;
      mul64(a.m[i], b.m[j], hi, lo);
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
  u64 p[kMaxLimbs + 1] = {};
  u64 carry = 0;
  for (int i = 0; i < n; ++i) {
    u64 hi, lo;
    mul64(a.m[i], v, hi, lo);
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
  u64 q[kMaxLimbs + 1] = {};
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

// ln 2 = 2 atanh(1/3) = 2 sum_{j>=0} 3^-(2j+1) / (2j+1), summed until the
// term is below 2^-(P+4) (the tail after it is below an eighth of it).
// The term 3^-(2j+1) is j+1 divisions by 3 and 9, each of relative error u,
// so a term is off by at most (j+2)u and the sum of positive terms by at
// most (J+2)u plus J additions of u each: below 2(J+2)u with J <= P/3.1
// terms, that is below P u.
Mp mp_ln2(int n) {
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
// Errors: ln2 is off by at most P u relative, times |k| <= 1077 and ln2,
// plus the rounding of k ln2 and of the difference: r is off by at most
// 2^20 u absolute when P <= 2^12 (2^10 P u in general). r' = r 2^-s is
// exact scaling; |r'| < 2^-25. The Taylor polynomial of degree N in Horner's
// form p <- 1 + (r'/k) p keeps p within 2^-24 of 1, so each step's product
// and quotient errors shrink by |r'| before the sum adds its own u: the
// polynomial is off by at most 1.1u plus the truncated tail, below
// |r'|^(N+1)/(N+1)! <= 2^-(P+2) by the choice of N. Each squaring doubles
// the relative error and adds u: after s squarings at most 2^s (1.2u + u)
// < 2^27 u. Total, with r's error: below 2^27 u + 2^21 u (P <= 2^12) <
// 2^28 u = 2^(29-P).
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

// ln x for finite x > 0, x != 1 (x = mant 2^e2 exactly, mant < 2^53).
//
// Reduction: x = 2^E m with m in [0.75, 1.5), both exact. ln m = 2 atanh(s)
// with s = (m-1)/(m+1), |s| <= 0.2: m-1 and m+1 are exact, the reciprocal is
// off by at most 5u, so s by 6u. atanh(s)/s = sum_j z^j/(2j+1), z = s^2 <=
// 0.04 (off by 13u): the j-th term is off by at most 14j u + 2u, weighted by
// z^j, which sums to below 3u; the J <= P/4.6 additions add at most J u; the
// tail after the last term is below 2^-(P+2). So 2 atanh(s) is off by at
// most (J + 12) u < P u relative.
// If E != 0, ln x = E ln2 + ln m with |E ln2| >= 0.69 > |ln m| / 0.6, so
// |ln x| >= 0.4 |E ln2| and >= 0.4 |ln m|: the relative errors P u of ln2 and
// of ln m grow at most 2.5 times: ln x is off by at most 3 P u + u < 2^14 u
// for P <= 2^12 (at most 4 P u in general).
Mp mp_log(u64 mant, int e2, int n) {
  const int P = 64 * n;
  // x = mant 2^e2 = 0.M * 2^(bitlen + e2); m = x / 2^E in [0.75, 1.5).
  Mp m = mp_from_u64(mant, n);  // 0.M * 2^bitlen
  i64 E = m.e + e2;             // x = 0.M 2^E, 0.M in [1/2, 1)
  m.e = 0;                      // m = 0.M in [0.5, 1)
  if (m.m[n - 1] < (u64{3} << 62)) {
    m.e = 1;  // 0.M < 0.75: m = 2 * 0.M in [1, 1.5)
    E -= 1;
  }
  const Mp one = mp_from_u64(1, n);
  const Mp num = mp_sub(m, one, n);
  Mp lnm = mp_zero();
  if (!num.zero) {
    const Mp den = mp_add(m, one, n);
    const Mp s = mp_mul(num, mp_recip(den, n), n);
    const Mp z = mp_mul(s, s, n);
    Mp power = one;
    Mp sum = one;
    for (std::uint32_t j = 1;; ++j) {
      power = mp_mul(power, z, n);
      const Mp term = mp_div_u32(power, 2 * j + 1, n);
      sum = mp_add(sum, term, n);
      if (term.e < -(P + 4)) break;
    }
    lnm = mp_scale2(mp_mul(s, sum, n), 1);
  }
  if (E == 0) return lnm;
  const std::uint32_t aE = static_cast<std::uint32_t>(E >= 0 ? E : -E);
  Mp eln2 = mp_mul_u32(mp_ln2(n), aE, n);
  if (E < 0) eln2 = mp_neg(eln2);
  return mp_add(eln2, lnm, n);
}

// The parts of a finite nonzero double: |x| = mant 2^e2 with mant odd.
void odd_parts(double x, u64& mant, int& e2) {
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
bool sign_bit(double x) {
  u64 bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits >> 63) != 0;
}

}  // namespace

double accurate_exp(double x) {
  if (is_nan(x)) return x + x;
  if (x == kInf) return x;
  if (x == -kInf) return 0.0;
  if (x == 0) return 1.0;  // the only argument with a rational e^x
  // e^710 > 2^1024.3 overflows; e^-746 < 2^-1076.2 is below half the least
  // subnormal and rounds to zero. In between, the rounding decides.
  if (x > 710.0) return kInf;
  if (x < -746.0) return 0.0;
  for (int n = kFirstLimbs;; n *= 2) {
    const Mp r = mp_exp(mp_from_double(x, n), n);
    double out;
    if (mp_decide(r, n, out)) return out;
    if (n == kLastLimbs) return mp_round(r, n);
  }
}

double accurate_log(double x) {
  if (is_nan(x)) return x + x;
  if (x == 0) return -kInf;
  if (x < 0) return kNaN;
  if (x == kInf) return x;
  if (x == 1.0) return 0.0;  // the only argument with a rational ln x
  u64 bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int be = static_cast<int>((bits >> 52) & 0x7ff);
  u64 mant = bits & ((u64{1} << 52) - 1);
  int e2 = -1074;
  if (be != 0) {
    mant |= u64{1} << 52;
    e2 = be - 1075;
  }
  for (int n = kFirstLimbs;; n *= 2) {
    const Mp r = mp_log(mant, e2, n);
    double out;
    if (mp_decide(r, n, out)) return out;
    if (n == kLastLimbs) return mp_round(r, n);
  }
}

double accurate_pow(double x, double y) {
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

  u64 mx, ny;
  int ex, ky;
  odd_parts(ax, mx, ex);
  odd_parts(y, ny, ky);
  double out;
  if (pow_exact(mx, ex, ny, y < 0, ky, out)) return negate ? -out : out;

  u64 bits;
  std::memcpy(&bits, &ax, sizeof bits);
  const int be = static_cast<int>((bits >> 52) & 0x7ff);
  u64 mant = bits & ((u64{1} << 52) - 1);
  int e2 = -1074;
  if (be != 0) {
    mant |= u64{1} << 52;
    e2 = be - 1075;
  }
  // x^y = e^t, t = y ln|x|. ln|x| is off by at most 4 P u relative, the
  // product adds u, so t is off by at most (4P + 1) u |t|. Where |t| > 712
  // or < -748 the result overflows or vanishes whatever that error (e^710
  // and e^-746 are already beyond the double range). Otherwise t's absolute
  // error is below 2^10 (4P+1) u <= 2^24 u for P <= 2^12, which e^t turns
  // into the same relative error, on top of e^t's own 2^28 u: below 2^29 u
  // = 2^(30-P), under the claimed 2^(kSlackBits-P).
  for (int n = kFirstLimbs;; n *= 2) {
    const Mp t = mp_mul(mp_from_double(y, n), mp_log(mant, e2, n), n);
    const double td = mp_round(t, n);
    if (td > 712.0) return negate ? -inf : inf;
    if (td < -748.0) return negate ? -0.0 : 0.0;
    const Mp r = mp_exp(t, n);
    if (mp_decide(r, n, out)) return negate ? -out : out;
    if (n == kLastLimbs) {
      out = mp_round(r, n);
      return negate ? -out : out;
    }
  }
}

double contraction_probe(double a, double b, double c) { return a * b + c; }

}  // namespace orrery::math
