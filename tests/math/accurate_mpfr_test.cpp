// The accurate path of exp, log and pow, called directly so that every
// call goes down it, against MPFR bit for bit (the groups of arguments are
// in mpfr_checks.cpp). Each working precision is checked by starting there:
// the higher ones serve only the rarest arguments.
//
// ORRERY_MATH_ARGUMENTS sets the number of random arguments per kind
// (default 2000); scripts/math-accuracy runs millions.
#include <gtest/gtest.h>

#include "math/accurate.h"
#include "math/mpfr_checks.h"

namespace orrery::testing {
namespace {

MathFunctions accurate_from(int limbs) {
    return {"accurate path from " + std::to_string(limbs) + " limbs",
            [limbs](double x) { return math::accurate_exp_from(x, limbs); },
            [limbs](double x) { return math::accurate_log_from(x, limbs); },
            [limbs](double x, double y) { return math::accurate_pow_from(x, y, limbs); }};
}

MathFunctions accurate() {
    return {"accurate path", math::accurate_exp, math::accurate_log, math::accurate_pow};
}

TEST(AccurateVsMpfr, PublishedHardCases) {
    for (int limbs : {4, 8, 16, 32, 64}) {
        MpfrChecker check(accurate_from(limbs));
        check_hard_cases(check);
    }
}

TEST(AccurateVsMpfr, OverflowAndUnderflowBorders) {
    MpfrChecker check(accurate());
    check_borders(check);
}

TEST(AccurateVsMpfr, PowExactAndMidpointFamilies) {
    MpfrChecker check(accurate());
    check_pow_families(check);
}

TEST(AccurateVsMpfr, RandomArguments) {
    MpfrChecker check(accurate());
    check_random(check, random_count(2000), 20241213);
}

// Each higher working precision, reached directly: fewer arguments, as a
// call there costs up to tens of milliseconds.
TEST(AccurateVsMpfr, EveryWorkingPrecision) {
    for (int limbs : {8, 16, 32, 64}) {
        MpfrChecker check(accurate_from(limbs));
        check_random(check, limbs == 8 ? 60 : limbs == 16 ? 8 : 1, static_cast<unsigned long long>(limbs));
    }
}

}  // namespace
}  // namespace orrery::testing
