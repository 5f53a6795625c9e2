// cr_log: the log kernel (fast_core.h) and a rounding test; what the test
// cannot decide, and every argument that is not a positive normal number,
// goes to the accurate path.
#include "math/accurate.h"
#include "math/correctly_rounded.h"
#include "math/fast_core.h"

namespace orrery::math {

double cr_log(double x) {
    std::uint64_t b = bits_of(x);
    // Positive normal and finite: the biased exponent is 1..2046 and the
    // sign is clear.
    if (b - 0x0010000000000000u >= 0x7fe0000000000000u) return accurate_log(x);
    if (x == 1.0) return 0.0;
    // Otherwise |ln x| >= ln(1 + 2^-52) > 2^-53: the result is normal.
    fast::LogResult l = fast::log_kernel(x);
    // The bound err covers the kernel; 1.001 covers the roundings of err.
    if (rounds_to_hi(l.hi, l.lo, l.err * 1.001)) return l.hi;
    return accurate_log(x);
}

}  // namespace orrery::math
