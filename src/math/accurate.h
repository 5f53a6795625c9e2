// The accurate path of the correctly rounded pow, exp and log: slow (tens of
// microseconds), but right for every double argument. The fast paths fall
// back to these when their own error bound cannot decide the rounding; the
// tests also call them directly, so that this rarely taken path is checked
// against MPFR on every argument they try.
//
// Each function returns the exact mathematical result rounded to the nearest
// double, ties to even, with the C library's conventions (C99 Annex F) for
// NaN, zeros, infinities, overflow and underflow (subnormal results are
// rounded once, from the exact value). They use only integer arithmetic,
// so every platform gives the same bits. Pure functions: thread-safe, no
// state, no allocation, no exceptions.
#pragma once

namespace orrery::math {

// e^x.
double accurate_exp(double x);

// The natural logarithm of x: NaN for x < 0, -inf for x = ±0.
double accurate_log(double x);

// x^y, with pow's conventions: pow(x, ±0) = 1 and pow(1, y) = 1 even for a
// NaN, pow(-1, ±inf) = 1, a negative x only with an integer y.
double accurate_pow(double x, double y);

// The same, with the first attempt at first_limbs 64-bit limbs of working
// precision instead of 4 (256 bits), doubling from there up to 64 limbs:
// for the tests, which so reach the precisions that only the rarest
// arguments need. Any first_limbs gives the same result; values outside
// 4..64 are taken as the nearest of those.
double accurate_exp_from(double x, int first_limbs);
double accurate_log_from(double x, int first_limbs);
double accurate_pow_from(double x, double y, int first_limbs);

// a*b + c in double, evaluated as written (a rounded product, then a rounded
// sum). It exists for the test that proves the library is compiled without
// floating-point contraction: fused into one multiply-add, the result would
// differ for some operands.
double contraction_probe(double a, double b, double c);

}  // namespace orrery::math
