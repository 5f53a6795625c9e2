// cr_exp: the exponential kernel (fast_core.h) and a rounding test; what the
// test cannot decide, and every argument outside (-708, 708) or not a number,
// goes to the accurate path.
#include "math/accurate.h"
#include "math/correctly_rounded.h"
#include "math/fast_core.h"

namespace orrery::math {

double cr_exp(double x) {
    // Inside (-708, 708) the result lies in (2^-1021.4, 2^1021.5): normal,
    // so the rounding decided on the kernel's unscaled result in [0.99, 2.01)
    // is the rounding of the result, and scaling by 2^scale is exact.
    if (!(x < 708.0 && x > -708.0)) return accurate_exp(x);
    fast::ExpResult e = fast::exp_kernel(x, 0.0);
    // |error| <= EXP_REL_ERR * |hi + lo| <= EXP_REL_ERR * 1.000001 |hi|.
    if (rounds_to_hi(e.hi, e.lo, fast::EXP_REL_ERR * 1.001 * e.hi)) return e.hi * fast::power_of_two(e.scale);
    return accurate_exp(x);
}

}  // namespace orrery::math
