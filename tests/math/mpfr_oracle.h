// The correctly rounded exp, log and pow of doubles according to MPFR, the
// oracle the tests compare the library's functions with bit for bit.
#pragma once

namespace orrery::testing {

// e^x, ln x and x^y rounded to the nearest double (ties to even), with
// IEEE 754 double's exponent range: gradual underflow rounds subnormal
// results once from the exact value, overflow gives infinity. Special
// values follow C99 Annex F, as MPFR's do. Not thread-safe: MPFR's exponent
// range is set around each call.
double mpfr_exp_rn(double x);
double mpfr_log_rn(double x);
double mpfr_pow_rn(double x, double y);

}  // namespace orrery::testing
