// cr_pow: the general path (log kernel, product, exponential kernel, rounding
// test) and the paths of the exponents the model fixes, each ending in the
// same kind of rounding test. What a test cannot decide, and every special
// argument (a base that is not a positive normal number, a zero, infinite or
// NaN exponent, a result that would overflow or be subnormal), goes to the
// accurate path, which also decides the exact and halfway cases: a result
// that is a double or the midpoint of two never passes a test on an interval
// around an approximation, except that an exact result inside it does.
#include <cmath>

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
