// The sets of exp, log and pow that the math tests hold to the same checks:
// the public functions, and the accurate path called directly so that every
// call goes down the path the public ones take only rarely.
#pragma once

#include <functional>
#include <string>

#include "math/accurate.h"
#include "math/correctly_rounded.h"

namespace orrery::testing {

// The functions under test, and a name for the failure messages.
struct MathFunctions {
    std::string name;
    std::function<double(double)> exp;
    std::function<double(double)> log;
    std::function<double(double, double)> pow;
};

// cr_exp, cr_log and cr_pow: fast paths, fixed-exponent paths and their
// fallback.
inline MathFunctions public_functions() {
    return {"cr_*", [](double x) { return math::cr_exp(x); }, [](double x) { return math::cr_log(x); },
            [](double x, double y) { return math::cr_pow(x, y); }};
}

// The accurate path from its first working precision.
inline MathFunctions accurate_path() {
    return {"accurate path", math::accurate_exp, math::accurate_log, math::accurate_pow};
}

// The accurate path started at a higher working precision, which otherwise
// only the rarest arguments reach.
inline MathFunctions accurate_path_from(int limbs) {
    return {"accurate path from " + std::to_string(limbs) + " limbs",
            [limbs](double x) { return math::accurate_exp_from(x, limbs); },
            [limbs](double x) { return math::accurate_log_from(x, limbs); },
            [limbs](double x, double y) { return math::accurate_pow_from(x, y, limbs); }};
}

}  // namespace orrery::testing
