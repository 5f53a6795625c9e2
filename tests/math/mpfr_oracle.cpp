#include "math/mpfr_oracle.h"

#include <mpfr.h>

namespace orrery::testing {
namespace {

// A double as an MPFR number of 53 bits: exact.
class ExactDouble {
public:
    explicit ExactDouble(double d) {
        mpfr_init2(v_, 53);
        mpfr_set_d(v_, d, MPFR_RNDN);
    }
    ~ExactDouble() { mpfr_clear(v_); }
    ExactDouble(const ExactDouble&) = delete;
    ExactDouble& operator=(const ExactDouble&) = delete;
    operator mpfr_srcptr() const { return v_; }

private:
    mpfr_t v_;
};

template <typename>
using Operand = mpfr_srcptr;

// MPFR's f of the doubles args, at double's precision and exponent range.
// MPFR rounds once to 53 bits in an unbounded exponent range; with the
// range cut to double's (emin -1073: the least subnormal 2^-1074 is
// 0.1 * 2^-1073) and mpfr_subnormalize, a result below 2^-1022 is rounded
// again to the subnormal grid, from the ternary value, so that it is the
// nearest subnormal to the exact value, not to the 53-bit one.
template <typename... Doubles>
double rounded_to_double(int (*f)(mpfr_ptr, Operand<Doubles>..., mpfr_rnd_t), Doubles... args) {
    const mpfr_exp_t old_emin = mpfr_get_emin();
    const mpfr_exp_t old_emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t r;
    mpfr_init2(r, 53);
    int t = f(r, ExactDouble(args)..., MPFR_RNDN);
    t = mpfr_check_range(r, t, MPFR_RNDN);
    mpfr_subnormalize(r, t, MPFR_RNDN);
    const double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    mpfr_set_emin(old_emin);
    mpfr_set_emax(old_emax);
    return d;
}

}  // namespace

double mpfr_exp_rn(double x) { return rounded_to_double(mpfr_exp, x); }
double mpfr_log_rn(double x) { return rounded_to_double(mpfr_log, x); }
double mpfr_pow_rn(double x, double y) { return rounded_to_double(mpfr_pow, x, y); }

}  // namespace orrery::testing
