#pragma once
// Correctly rounded exponential, logarithm and power: the exact mathematical
// result rounded to the nearest double, ties to even. A correctly rounded
// value depends on nothing but the arguments, so every platform, compiler, C
// library and optimisation level gives the same bits; the model calls these
// instead of the C library's pow, exp and log so that a seed's system is the
// same to the last bit everywhere.
//
// Special values follow the C library's conventions (NaN, zeros, infinities,
// overflow, underflow, negative bases with integer exponents).
//
// All functions are pure and thread-safe: no state, no allocation, no
// exceptions, no floating-point environment read or written beyond the
// default rounding to nearest that they assume.
//
// Each one has a fast path in double-double arithmetic with a proven error
// bound and a rounding test; the rare argument the test cannot decide, and
// the special ones, go to the multiprecision accurate path (accurate.h).
// docs/math.md describes the method and the bounds.

namespace orrery::math {

// e^x, correctly rounded.
double cr_exp(double x);

// ln x, correctly rounded: NaN for x < 0, -inf for x = ±0.
double cr_log(double x);

namespace detail {

// x^y for any y, correctly rounded: the general path.
double cr_pow_general(double x, double y);

// x^y for the exponents the model uses many times per system, each correctly
// rounded and equal bit for bit to cr_pow_general(x, y) for the same y
// (they are only faster ways to the same value).
double cr_pow_quarter(double x);               // y = 0.25
double cr_pow_third(double x);                 // y = 0.3333333333333333
double cr_pow_two_thirds(double x);            // y = 0.6666666666666666
double cr_pow_eighth(double x);                // y = 0.125
double cr_pow_minus_three_quarters(double x);  // y = -0.75
double cr_pow_cube(double x);                  // y = 3
double cr_pow_fifth_power(double x);           // y = 5

}  // namespace detail

// x^y, correctly rounded. Inline so that a constant exponent at the call site
// picks its own path at compile time: the comparisons below then fold away.
// Exponents the model fixes but that have no path of their own
// (1.3333333333333333, 0.2, 0.077) take the general path, which is fast for
// every exponent.
inline double cr_pow(double x, double y) {
    if (y == 0.25) return detail::cr_pow_quarter(x);
    if (y == 0.3333333333333333) return detail::cr_pow_third(x);
    if (y == 0.6666666666666666) return detail::cr_pow_two_thirds(x);
    if (y == 0.125) return detail::cr_pow_eighth(x);
    if (y == -0.75) return detail::cr_pow_minus_three_quarters(x);
    if (y == 3.0) return detail::cr_pow_cube(x);
    if (y == 5.0) return detail::cr_pow_fifth_power(x);
    return detail::cr_pow_general(x, y);
}

}  // namespace orrery::math
