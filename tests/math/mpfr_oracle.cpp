#include "math/mpfr_oracle.h"

#include <mpfr.h>

namespace orrery::testing {
namespace {

// Runs an MPFR function at double's precision and exponent range. MPFR
// rounds once to 53 bits in an unbounded exponent range; with the range cut
// to double's (emin -1073: the least subnormal 2^-1074 is 0.1 * 2^-1073) and
// mpfr_subnormalize, a result below 2^-1022 is rounded again to the
// subnormal grid, from the ternary value, so that it is the nearest
// subnormal to the exact value, not to the 53-bit one.
template <typename F>
double with_double_range(F f) {
    const mpfr_exp_t old_emin = mpfr_get_emin();
    const mpfr_exp_t old_emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t r;
    mpfr_init2(r, 53);
    int t = f(r);
    t = mpfr_check_range(r, t, MPFR_RNDN);
    mpfr_subnormalize(r, t, MPFR_RNDN);
    const double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    mpfr_set_emin(old_emin);
    mpfr_set_emax(old_emax);
    return d;
}

}  // namespace

double mpfr_exp_rn(double x) {
    return with_double_range([x](mpfr_t r) {
        mpfr_t a;
        mpfr_init2(a, 53);
        mpfr_set_d(a, x, MPFR_RNDN);
        const int t = mpfr_exp(r, a, MPFR_RNDN);
        mpfr_clear(a);
        return t;
    });
}

double mpfr_log_rn(double x) {
    return with_double_range([x](mpfr_t r) {
        mpfr_t a;
        mpfr_init2(a, 53);
        mpfr_set_d(a, x, MPFR_RNDN);
        const int t = mpfr_log(r, a, MPFR_RNDN);
        mpfr_clear(a);
        return t;
    });
}

double mpfr_pow_rn(double x, double y) {
    return with_double_range([x, y](mpfr_t r) {
        mpfr_t a, b;
        mpfr_init2(a, 53);
        mpfr_init2(b, 53);
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_set_d(b, y, MPFR_RNDN);
        const int t = mpfr_pow(r, a, b, MPFR_RNDN);
        mpfr_clear(a);
        mpfr_clear(b);
        return t;
    });
}

}  // namespace orrery::testing
