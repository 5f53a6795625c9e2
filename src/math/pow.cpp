// cr_pow: the general path (log kernel, product, exponential kernel, rounding
// test) and the paths of the exponents the model fixes, each ending in the
// same kind of rounding test. What a test cannot decide, and every special
// argument (a base that is not a positive normal number, a zero, infinite or
// NaN exponent, a result that would overflow or be subnormal), goes to the
// accurate path, which also decides the exact and halfway cases: a result
// that is a double or the midpoint of two never passes a test on an interval
// around an approximation, except that an exact result inside it does.
#include <cmath>
#include <cstdint>

#include "math/accurate.h"
#include "math/correctly_rounded.h"
#include "math/fast_core.h"

namespace orrery::math::detail {

namespace {

bool positive_normal(double x) {
    // Biased exponent 1..2046 and the sign clear.
    return bits_of(x) - 0x0010000000000000u < 0x7fe0000000000000u;
}

}  // namespace

// x^y = e^(y ln x). The log kernel gives ln x = hi + lo within err_log
// (absolute); y (hi + lo) = t_hi + t_lo with two_prod(y, hi) exact and the
// roundings of y lo and of its addition below 2^-103 |t|: |t error| <=
// |y| err_log + 2^-103 |t_hi| (1 + 2^-50) =: err_t. Then e^(t + d) =
// e^t (1 + d'), |d'| <= err_t (1 + 2^-40) while err_t < 2^-40, and the
// exponential kernel adds its relative EXP_REL_ERR: the total relative error
// is below (EXP_REL_ERR + err_t)(1 + 2^-39). |t_hi| < 708 keeps the result
// normal (and excludes the overflows and NaNs of two_prod for a huge y).
double cr_pow_general(double x, double y) {
    if (!positive_normal(x)) return accurate_pow(x, y);
    std::uint64_t yb = bits_of(y) & 0x7fffffffffffffffu;
    if (yb == 0 || yb >= 0x7ff0000000000000u) return accurate_pow(x, y);
    fast::LogResult l = fast::log_kernel(x);
    DoubleDouble p = two_prod(y, l.hi);
    DoubleDouble t = fast_two_sum(p.hi, p.lo + y * l.lo);
    double abs_t = t.hi < 0 ? -t.hi : t.hi;
    if (!(abs_t < 708.0)) return accurate_pow(x, y);
    fast::ExpResult e = fast::exp_kernel(t.hi, t.lo);
    double abs_y = y < 0 ? -y : y;
    double err_t = abs_y * l.err + 0x1p-102 * abs_t;
    double err = (fast::EXP_REL_ERR + err_t) * 1.001 * e.hi;
    if (rounds_to_hi(e.hi, e.lo, err)) return e.hi * fast::power_of_two(e.scale);
    return accurate_pow(x, y);
}

// x^0.25. r = sqrt(sqrt(x)) is within 1.5 * 2^-53 of t = x^(1/4),
// relatively (two correctly rounded square roots: (1 + 2^-53)^(1/2)
// (1 + 2^-53)). The correction comes from d = x - r^4, computed almost
// exactly: r^2 = a_hi + a_lo and a_hi^2 = c_hi + c_lo exactly, so r^4 =
// c_hi + c_lo + 2 a_hi a_lo + a_lo^2; x - c_hi is exact (c_hi lies within a
// factor 2 of x: Sterbenz); the other roundings and the a_lo^2 left out
// (< 2^-106 x) give |d error| < 2^-102 x. With u = d / r^4 (|u| < 2^-50.4),
// t = r (1 + u)^(1/4) = r (1 + u/4 - 3u^2/32 ...): the second-order term is
// below 2^-104 r, taking d/x for u costs |u/4| 2^-50.4 r < 2^-102.8 r, the
// error of d 2^-104 r, the two roundings of r d / (4x) 2^-104.4 r. So
// |t - (r + corr)| < 2^-101 r, and the test allows 2^-98 of the sum.
// x in [2^-900, 2^900] keeps every partial product normal; the rest goes to
// the accurate path.
double cr_pow_quarter(double x) {
    if (!(x >= 0x1p-900 && x <= 0x1p900)) {
        // A body of no mass has no reach: +0 and -0 both give +0, as pow does,
        // without the accurate path.
        if (x == 0) return 0.0;
        return accurate_pow(x, 0.25);
    }
    double r = std::sqrt(std::sqrt(x));
    DoubleDouble a = two_square(r);
    DoubleDouble c = two_square(a.hi);
    double d = (x - c.hi) - (c.lo + 2 * (a.hi * a.lo));
    double corr = r * (d / (4 * x));
    DoubleDouble s = fast_two_sum(r, corr);
    if (rounds_to_hi(s.hi, s.lo, 0x1p-98 * s.hi)) return s.hi;
    return accurate_pow(x, 0.25);
}

// x^0.125. r = sqrt(sqrt(sqrt(x))) is within 1.9 * 2^-53 of t = x^(1/8).
// r^8 as above, one squaring further: r^2 = a_hi + a_lo, a_hi^2 = c_hi +
// c_lo, r^4 = c_hi + c2 with c2 = c_lo + 2 a_hi a_lo (within 2^-104 r^4),
// c_hi^2 = f_hi + f_lo, r^8 = f_hi + f_lo + 2 c_hi c2 + c2^2 (c2 < 2^-51.4
// r^4, so c2^2 < 2^-102.8 x, left out); x - f_hi exact (Sterbenz). |d error| < 2^-101 x. u = d / r^8, |u| < 2^-49;
// t = r (1 + u/8 - 7u^2/128 ...): second order 2^-102.2 r, d/x for u costs
// 2^-101 r, d's error 2^-104 r, the roundings 2^-104 r: |t - (r + corr)| <
// 2^-100 r; the test allows 2^-98.
double cr_pow_eighth(double x) {
    if (!(x >= 0x1p-900 && x <= 0x1p900)) return accurate_pow(x, 0.125);
    double r = std::sqrt(std::sqrt(std::sqrt(x)));
    DoubleDouble a = two_square(r);
    DoubleDouble c = two_square(a.hi);
    double c2 = c.lo + 2 * (a.hi * a.lo);
    DoubleDouble f = two_square(c.hi);
    double d = (x - f.hi) - (f.lo + 2 * (c.hi * c2));
    double corr = r * (d / (8 * x));
    DoubleDouble s = fast_two_sum(r, corr);
    if (rounds_to_hi(s.hi, s.lo, 0x1p-98 * s.hi)) return s.hi;
    return accurate_pow(x, 0.125);
}

// x^-0.75. r = 1 / (sqrt(x) sqrt(sqrt(x))) is within 4.5 * 2^-53 of
// t = x^(-3/4) (four roundings, one of them halved by a square root).
// z = r^4 x^3 would be 1 for r = t; t = r z^(-1/4). z is built as
// (r^2 x)^2 x: r^2 = a_hi + a_lo exactly; w = r^2 x = w1 + w2 with
// two_prod(a_hi, x) exact and a_lo x rounded (within 2^-104 w); w^2 = y_hi +
// y2, y2 = y_lo + 2 w1 w2 (w2^2 left out; within 2^-102 w^2 with w's own
// error); z = y_hi x + y2 x with two_prod(y_hi, x) = zz exact, and v = z - 1
// = (zz_hi - 1) + (zz_lo + y2 x), zz_hi - 1 exact (Sterbenz). |v| < 2^-48.8,
// |v error| < 2^-100.5. t = r (1 + v)^(-1/4) = r (1 - v/4 + 5v^2/32 - ...):
// the third-order term is below 2^-147 r; v's error gives 2^-102.5 r, the
// roundings of corr 2^-103 r: |t - (r + corr)| < 2^-101.5 r; the test
// allows 2^-98. x in [2^-600, 2^600] keeps the partial products normal and
// away from the splitting's overflow.
double cr_pow_minus_three_quarters(double x) {
    if (!(x >= 0x1p-600 && x <= 0x1p600)) return accurate_pow(x, -0.75);
    double s = std::sqrt(x);
    double r = 1 / (s * std::sqrt(s));
    DoubleDouble a = two_square(r);
    DoubleDouble g = two_prod(a.hi, x);
    DoubleDouble w = fast_two_sum(g.hi, g.lo + a.lo * x);
    DoubleDouble y = two_square(w.hi);
    double y2 = y.lo + 2 * (w.hi * w.lo);
    DoubleDouble zz = two_prod(y.hi, x);
    double v = (zz.hi - 1) + (zz.lo + y2 * x);
    double corr = r * (v * (-0.25 + 0.15625 * v));
    DoubleDouble out = fast_two_sum(r, corr);
    if (rounds_to_hi(out.hi, out.lo, 0x1p-98 * out.hi)) return out.hi;
    return accurate_pow(x, -0.75);
}

// x^0.3333333333333333. That exponent is not 1/3 but 1/3 - delta with
// delta = 2^-54/3 exactly, so x^y = cbrt(x) e^(-delta ln x): a cube root
// corrected exactly, times a factor that moves the result by up to 2^-47.9
// relatively (an ulp or two over the model's bases, some thirty ulps at the
// ends of the range) and needs ln x only to about 2^-43.
//
// Cube root. r: an initial guess from the bits (the biased exponent divided
// by 3, the bias put back), two of Halley's steps and one of Newton's, in
// double (within about 2^-50.4 of the cube root); its accuracy is not relied
// on, the guard below checks it. r^2 = a_hi + a_lo and a_hi r = c_hi + c_lo
// exactly, so r^3 = c_hi + c_lo + a_lo r. The guard asks |d| <= 2^-48 x for
// the computed residual d = (x - c_hi) - (c_lo + a_lo r). If c_hi were
// outside [x/2, 2x], |x - c_hi| >= max(x, c_hi)/2 and the guard would fail;
// inside it x - c_hi is exact (Sterbenz), and the roundings of a_lo r, of
// c_lo + a_lo r and of the last subtraction leave |d error| < 2^-100.8 x.
// With u = d / r^3 (|u| < 2^-47.99) and w = u/3, cbrt x = r (1 + u)^(1/3)
// = r (1 + w - w^2 + 5w^3/3 ...), the third-order term below 2^-148 r.
// c_hi is within 2^-52 of r^3, so d / c_hi is within 2^-98.98 of u with its
// division's rounding; the product by fl(1/3) brings w within 0.93 * 2^-100;
// w (1 - w) rounds twice (0.34 * 2^-100), the product by r once (0.17 *
// 2^-100): |cbrt x - (r + corr)| < 2^-99.48 r, |corr| < 2^-49.5 r.
//
// Factor. x = 2^e m as in the log kernel (same tables): ln x = e' ln2 +
// LOG[i] + log1p(r1), r1 = m c - 1 (|r1| <= 2^-8; m c rounds by 2^-53, the
// subtraction is exact), log1p to r1^5 (truncation |r1|^6/6 < 2^-50.6). For
// x in [2^-300, 2^300] (|ln x| < 208, |e'| <= 301): e' fl(ln2) is within
// 2^-45.8 of e' ln2 and rounds by 2^-45.3, each of the two additions by
// 2^-45.3, the rest 2^-50: L is within eta = 2^-43 of ln x. f = fl(DELTA L)
// (DELTA = fl(delta), within 2^-54 relatively) is within delta eta +
// 2^-52.4 delta |ln x| < 2^-98.6 + 2^-100.3 < 2^-98.1 of delta ln x, which
// is below 2^-47.88. t = f (f/2 - 1) is e^-f - 1 within f^3/6 (< 2^-146)
// and two roundings (2^-52 |t| < 2^-99.9): |t - (e^(-delta ln x) - 1)| <
// 2^-97.7.
//
// Assembly: x^y = (r + corr + eA)(1 + T); computed as r + lo, lo = corr +
// fl(r + corr) t: the errors are eA (2^-99.48 r), (r + corr)(T - t)
// (2^-97.7 r), the rounding of r + corr times t and of the product (each
// 2^-100.9 r), of the addition to corr (2^-100.5 r): below 2^-96.9 r in
// all, and the result is at least r (1 - 2^-47). The test allows 2^-96.
// Bases outside [2^-300, 2^300], and the rare one the guard or the test
// turns away, take the general path, which gives the same value.
namespace {

// The cube root r + corr of x in [2^-300, 2^300] as the comment of
// cr_pow_third proves it, with r^2 = a.hi + a.lo exactly; false when the
// guard turns x away.
[[gnu::always_inline]] inline bool cube_root(double x, double& r, double& corr, DoubleDouble& a) {
    std::uint64_t b = bits_of(x);
    r = double_of(b / 3 + 0x2a9f800000000000u);
    double r3 = r * r * r;
    r = r * ((r3 + 2 * x) / (2 * r3 + x));
    r3 = r * r * r;
    r = r * ((r3 + 2 * x) / (2 * r3 + x));
    r = r - (r * r * r - x) / (3 * (r * r));
    a = two_square(r);
    DoubleDouble c = two_prod(a.hi, r);
    double d = (x - c.hi) - (c.lo + a.lo * r);
    double abs_d = d < 0 ? -d : d;
    if (!(abs_d <= 0x1p-48 * x)) return false;
    double w = (d / c.hi) * 0x1.5555555555555p-2;
    corr = r * (w * (1.0 - w));
    return true;
}

// ln x within 2^-43 for x in [2^-300, 2^300], as cr_pow_third's comment
// proves it.
[[gnu::always_inline]] inline double log_roughly(double x) {
    std::uint64_t b = bits_of(x);
    std::uint64_t fraction = b & 0x000fffffffffffffu;
    int i = static_cast<int>(fraction >> 44);
    double m = double_of(fraction | 0x3ff0000000000000u);
    int e1 = static_cast<int>(b >> 52) - 1023 + (i >= tables::HALVED_FROM ? 1 : 0);
    double r1 = m * tables::INV[i] - 1.0;
    double p = r1 + r1 * r1 * (-0.5 + r1 * (0x1.5555555555555p-2 + r1 * (-0.25 + r1 * 0x1.999999999999ap-3)));
    return (static_cast<double>(e1) * 0x1.62e42fefa39efp-1 + tables::LOG[i][0]) + p;
}

}  // namespace

double cr_pow_third(double x) {
    if (!(x >= 0x1p-300 && x <= 0x1p300)) return cr_pow_general(x, 0.3333333333333333);
    double r, corr;
    DoubleDouble a;
    if (!cube_root(x, r, corr, a)) return cr_pow_general(x, 0.3333333333333333);
    double f = 0x1.5555555555555p-56 * log_roughly(x);
    double t = f * (0.5 * f - 1.0);
    double lo = corr + (r + corr) * t;
    DoubleDouble s = fast_two_sum(r, lo);
    if (rounds_to_hi(s.hi, s.lo, 0x1p-96 * s.hi)) return s.hi;
    return cr_pow_general(x, 0.3333333333333333);
}

// x^0.6666666666666666 = x^(2/3 - 2 delta) = (cbrt x)^2 e^(-2 delta ln x),
// from the same cube root and logarithm as x^0.3333333333333333 (for x in
// [2^-300, 2^300]; the bounds below are relative to R = r^2). (r + corr)^2
// = a_hi + a_lo + 2 r corr + corr^2 with r^2 = a_hi + a_lo exact: the
// products r corr and corr^2 round by 2^-102.5 R and 2^-152 R, the two
// additions (|a_lo| <= 2^-53 R, |2 r corr| < 2^-48.5 R) by 2^-101.4 R
// each; (cbrt x)^2 differs from (r + corr)^2 by 2 (r + corr) eA + eA^2 <
// 2^-98.47 R: a_hi + q, q the computed low part, is within 2^-98.05 R of
// (cbrt x)^2. f2 = fl(2 fl(delta)) ln x is within 2 (2^-98.1) = 2^-97.1 of
// 2 delta ln x (below 2^-46.88), t2 = f2 (f2/2 - 1) within 2^-52 |t2| <
// 2^-98.88 more (and f2^3/6 < 2^-140) of e^(-2 delta ln x) - 1: 2^-96.73
// in all. Assembly as there: lo = q + fl(a_hi + q) t2; the roundings of
// a_hi + q and of the product give 2^-99.87 R each, the addition to q
// 2^-99.45 R (|lo| < 2^-46.45 R): a_hi + lo is within (2.41 + 0.97 + 0.55
// + 0.37) 2^-98 < 2^-95.89 of x^y relative to R, and a_hi + lo >= R (1 -
// 2^-46). The test allows 2^-95.
double cr_pow_two_thirds(double x) {
    if (!(x >= 0x1p-300 && x <= 0x1p300)) return cr_pow_general(x, 0.6666666666666666);
    double r, corr;
    DoubleDouble a;
    if (!cube_root(x, r, corr, a)) return cr_pow_general(x, 0.6666666666666666);
    double q = a.lo + (2 * (r * corr) + corr * corr);
    double f = 0x1.5555555555555p-55 * log_roughly(x);
    double t = f * (0.5 * f - 1.0);
    double lo = q + (a.hi + q) * t;
    DoubleDouble s = fast_two_sum(a.hi, lo);
    if (rounds_to_hi(s.hi, s.lo, 0x1p-95 * s.hi)) return s.hi;
    return cr_pow_general(x, 0.6666666666666666);
}

// x^3 for |x| in [2^-300, 2^300] (the result and every partial product
// normal): x^2 = a_hi + a_lo exactly, a_hi x = c_hi + c_lo exactly, so
// x^3 = c_hi + c_lo + a_lo x exactly; a_lo x rounds by at most 2^-106 |x^3|
// and c_lo + a_lo x by 2^-104 |x^3|, and the fast_two_sum is exact:
// |error| < 2^-103 |x^3|. An odd power keeps the sign: computed on |x|.
double cr_pow_cube(double x) {
    double ax = std::fabs(x);
    if (!(ax >= 0x1p-300 && ax <= 0x1p300)) return accurate_pow(x, 3.0);
    DoubleDouble a = two_square(ax);
    DoubleDouble c = two_prod(a.hi, ax);
    DoubleDouble s = fast_two_sum(c.hi, c.lo + a.lo * ax);
    if (rounds_to_hi(s.hi, s.lo, 0x1p-101 * s.hi)) return x < 0 ? -s.hi : s.hi;
    return accurate_pow(x, 3.0);
}

// x^5 for |x| in [2^-180, 2^180]: x^2 = a_hi + a_lo exactly; x^4 = c_hi + c2
// with a_hi^2 = c_hi + c_lo exactly and c2 = c_lo + 2 a_hi a_lo (a_lo^2
// left out, < 2^-106 x^4; roundings < 2^-104 x^4): within 2^-103 x^4;
// x^5 = c_hi x + c2 x with two_prod(c_hi, x) = f exact and c2 x rounded:
// |error| < 2^-102 |x^5|.
double cr_pow_fifth_power(double x) {
    double ax = std::fabs(x);
    if (!(ax >= 0x1p-180 && ax <= 0x1p180)) return accurate_pow(x, 5.0);
    DoubleDouble a = two_square(ax);
    DoubleDouble c = two_square(a.hi);
    double c2 = c.lo + 2 * (a.hi * a.lo);
    DoubleDouble f = two_prod(c.hi, ax);
    DoubleDouble s = fast_two_sum(f.hi, f.lo + c2 * ax);
    if (rounds_to_hi(s.hi, s.lo, 0x1p-100 * s.hi)) return x < 0 ? -s.hi : s.hi;
    return accurate_pow(x, 5.0);
}

}  // namespace orrery::math::detail
