#pragma once
// The two kernels the fast paths share: ln x as a double-double with an
// absolute error bound, and e^t for a double-double t with a relative error
// bound. cr_log and cr_exp are a kernel and a rounding test; the general
// cr_pow is both kernels in a row. Bounds are stated as u = 2^-k and follow
// from |rounding error of one operation| <= 2^-53 |result| (round to
// nearest), the exactness of the double-double primitives, and the facts
// about the tables that scripts/math-tables checks as it prints them.
//
// Pure functions, thread-safe.

#include <cstdint>

#include "math/double_double.h"
#include "math/tables.h"

namespace orrery::math::fast {

// The log kernel's result: ln x = hi + lo + d with |d| <= err.
struct LogResult {
    double hi;
    double lo;
    double err;
};

// ln x for a positive normal x (2^-1022 <= x < 2^1024; the caller checks).
//
// Reduction: x = 2^e m with m in [1, 2); i = the top 8 bits of m's fraction;
// c = INV[i] approximates 1/m with 12 significant bits, so
//   ln x = e' ln2 + LOG[i] + log1p(r),  r = m c - 1,  |r| <= 2^-8,
// with e' = e, or e + 1 from interval 106 on (LOG[i] then holds -ln(2c)).
// r is exact: m = m_hi + m_lo with m_hi = m's top 26 bits, so m_hi c (38
// bits) and m_lo c (39 bits) are exact, and a = m_hi c - 1 is a multiple of
// 2^-37 below 2^-8 in magnitude, also exact; two_sum(a, m_lo c) gives
// r = rh + rl exactly, |rl| <= 2^-53 |rh| + ... <= 2^-61.
//
// log1p(r) = r - r^2/2 + r^3/3 - ... - r^8/8 + tail, |tail| <= |r|^9/9/(1-|r|)
// <= 2^-67 |r|. rh^2 = s1 + s2 exactly (two_square); the r^2 term is
// (s1 + s2)/2 + rh rl, leaving out rl^2/2 (< 2^-122). q = rh^3 (1/3 - rh/4 +
// ... - rh^5/8) in double: |q| <= 2^-16 |r| / 3 (1.01) and its evaluation
// (rh^3 rounded twice, six coefficients rounded once, Horner roundings
// dominated by the last addition to 1/3) is within 4 * 2^-53 |q| <=
// 2^-69 |r|; using rh for r in it leaves out at most |r|^2 |rl| (< 2^-77 |r|).
// (u1, u2) = fast_two_sum(rh, -s1/2) is exact (|s1/2| <= 2^-9 |rh|); the low
// part lo1 = u2 + (rl - s2/2 - rh rl + q) adds five terms each below
// 2^-15 |r| with five roundings of at most 2^-53 * 2^-14 |r|: 2^-65 |r|.
// Total for log1p: (2^-67 + 2^-69 + 2^-77 + 2^-65) |r| < 2^-64.5 |r|.
//
// Assembly: e' LN2_HI is exact (LN2_HI has 42 bits, |e'| <= 1024);
// fast_two_sum(e' LN2_HI, LOG_hi) is exact (e' LN2_HI is 0 or above 0.69 in
// magnitude, |LOG_hi| < 0.35); two_sum with u1 is exact. The low parts
// (v2, w2, e' LN2_LO, LOG_lo, lo1): v2 and w2 are below 2^-53 (0.7|e'| +
// 0.35) and the additions round by at most 4 * 2^-105 (0.7|e'| + 0.35 +
// 2^-16), e' LN2_LO's product by 2^-97 |e'|. LN2_HI + LN2_LO is within
// 2^-97 of ln 2, so e' times it within 2^-97 |e'|; LOG[i] within 2^-106 of
// its value, below 0.35. When e' = 0 and i = 0 (x in [1, 1 + 2^-8)), v and
// these terms are 0 and ln x = rh + lo1 alone; otherwise |ln x| > 2^-9.1
// (the intervals next to 1 are the first and the last, whose logarithms
// are at least 2^-9 away from 0), so the constant terms are below
// 2^-94 |hi|. So
//   err = 2^-64 |rh| + 2^-95 |e'| + 2^-93 |hi|,
// rounded up generously: relative to ln x near 1 it is 2^-64, and the
// figure is computed in double from exact powers of two and |rh|, |e'|,
// |hi|, whose own roundings are far inside the margin.
[[gnu::always_inline]] inline LogResult log_kernel(double x) {
    using namespace tables;
    std::uint64_t b = bits_of(x);
    int e = static_cast<int>(b >> 52) - 1023;
    std::uint64_t fraction = b & 0x000fffffffffffffu;
    int i = static_cast<int>(fraction >> 44);
    double m = double_of(fraction | 0x3ff0000000000000u);
    double m_hi = double_of((fraction | 0x3ff0000000000000u) & ~std::uint64_t{0x7ffffff});
    double m_lo = m - m_hi;
    double c = INV[i];
    int e1 = e + (i >= HALVED_FROM ? 1 : 0);
    DoubleDouble r = two_sum(m_hi * c - 1.0, m_lo * c);
    double rh = r.hi, rl = r.lo;

    DoubleDouble s = two_square(rh);
    double q = s.hi * rh *
               (0x1.5555555555555p-2 +
                rh * (-0.25 + rh * (0x1.999999999999ap-3 +
                                    rh * (-0x1.5555555555555p-3 + rh * (0x1.2492492492492p-3 + rh * -0.125)))));
    DoubleDouble u = fast_two_sum(rh, -0.5 * s.hi);
    double lo1 = u.lo + (((rl - 0.5 * s.lo) - rh * rl) + q);

    double ed = static_cast<double>(e1);
    DoubleDouble v = fast_two_sum(ed * LN2_HI, LOG[i][0]);
    DoubleDouble w = two_sum(v.hi, u.hi);
    double lo = (((v.lo + w.lo) + ed * LN2_LO) + LOG[i][1]) + lo1;
    DoubleDouble out = fast_two_sum(w.hi, lo);
    double abs_rh = rh < 0 ? -rh : rh;
    double abs_hi = out.hi < 0 ? -out.hi : out.hi;
    double abs_e = ed < 0 ? -ed : ed;
    return {out.hi, out.lo, 0x1p-64 * abs_rh + 0x1p-95 * abs_e + 0x1p-93 * abs_hi};
}

// The exponential kernel's result: e^t = (hi + lo) 2^scale (1 + d) with
// |d| <= EXP_REL_ERR, hi in [0.99, 2.01).
struct ExpResult {
    double hi;
    double lo;
    int scale;
};

// Relative error bound of exp_kernel, before the error of t itself.
inline constexpr double EXP_REL_ERR = 0x1p-72;

// e^(th + tl) for |th| < 708 and |tl| <= 2^-52 |th| (or th, tl both tiny).
//
// Reduction: k = th 512/ln2 rounded to an integer (|k| < 708 * 738.7 <
// 2^19), j = k mod 512, t = k ln2/512 + r, e^t = 2^(k div 512) 2^(j/512) e^r.
// th - k STEP_HI is exact: k STEP_HI has at most 19 + 34 = 53 bits, and for
// k != 0 th lies within a factor 2 of it (Sterbenz). tl - k STEP_LO rounds
// twice, by at most 2^-77 together (k STEP_LO < 2^-25); STEP_HI + STEP_LO is
// within 2^-98 of ln2/512, so k times it within 2^-79. r = rh + rl
// (two_sum, exact for the rounded parts), |r| <= ln2/1024 (1 + 2^-30) +
// 2^-44 < 2^-10.5, |rl| <= 2^-63.
//
// e^r - 1 = r + r^2/2 + ... + r^6/720 + tail, |tail| <= |r|^7/5040 * 1.01
// < 2^-85. Computed as rh + plo, plo = (rl + rh rl) + q with q = rh^2 (1/2 +
// rh/6 + rh^2/24 + rh^3/120 + rh^4/720) in double: |q| < 2^-22, and its
// evaluation (rh^2 rounded, the last addition to 1/2 rounded, the product
// rounded; the inner terms are below 2^-13 of it) is within 3.1 * 2^-53 |q|
// < 2^-73.3. Left out: rl^2/2 and the cross terms rl rh^2/2 and beyond
// (< 2^-83). The additions of plo round by at most 2^-75 + 2^-100.
//
// Assembly with T = 2^(j/512) = T_hi + T_lo (within 2^-106 T):
// T (1 + rh + plo) = T_hi + T_hi rh + [T_hi plo + T_lo (1 + rh + plo)];
// T_hi rh = z1 + z2 exactly (Dekker's product with T_hi's halves from the
// table), T_hi + z1 = h1 + h2 exactly (fast_two_sum, |z1| < T_hi); the low
// part's terms are below 2^-52 T except T_hi plo (< 2^-22 T): its product
// and the two additions after it round by at most 3 * 2^-75 T, the other
// operations by 2^-100 T. The last
// fast_two_sum is exact.
//
// Total relative to T: 2^-77 + 2^-79 + 2^-85 + 2^-73.3 + 2^-83 + 2^-75 +
// 3 * 2^-75 + 2^-106 < 2^-72.3; the result is at least T (1 - 2^-10.5),
// so relative to it below 2^-72.29 < EXP_REL_ERR = 2^-72.
[[gnu::always_inline]] inline ExpResult exp_kernel(double th, double tl) {
    using namespace tables;
    constexpr double shifter = 0x1.8p52;
    double kd = th * INV_STEP + shifter;
    kd -= shifter;
    std::int64_t k = static_cast<std::int64_t>(kd);
    int j = static_cast<int>(k & 511);
    int scale = static_cast<int>(k >> 9);  // floor division: k = 512 scale + j
    DoubleDouble r = two_sum(th - kd * STEP_HI, tl - kd * STEP_LO);
    double rh = r.hi, rl = r.lo;

    double q = (rh * rh) *
               (0.5 + rh * (0x1.5555555555555p-3 +
                            rh * (0x1.5555555555555p-5 + rh * (0x1.1111111111111p-7 + rh * 0x1.6c16c16c16c17p-10))));
    double plo = (rl + rh * rl) + q;

    const double* t = EXP2[j];
    // Dekker's product T_hi rh with T_hi's halves t[2], t[3] from the table.
    double z1 = t[0] * rh;
    DoubleDouble rs = split(rh);
    double z2 = ((t[2] * rs.hi - z1) + t[2] * rs.lo + t[3] * rs.hi) + t[3] * rs.lo;
    DoubleDouble h = fast_two_sum(t[0], z1);
    double lo = ((h.lo + z2) + t[0] * plo) + (t[1] + t[1] * (rh + plo));
    DoubleDouble out = fast_two_sum(h.hi, lo);
    return {out.hi, out.lo, scale};
}

// 2^n as a double, for -1022 <= n <= 1023.
inline double power_of_two(int n) { return double_of(static_cast<std::uint64_t>(n + 1023) << 52); }

}  // namespace orrery::math::fast
