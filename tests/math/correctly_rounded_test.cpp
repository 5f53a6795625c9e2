// The public correctly rounded exp, log and pow (fast paths, their
// fixed-exponent paths and the fallback to the accurate path), against
// MPFR bit for bit on the same groups of arguments as the accurate path,
// with more random arguments since they are fast; the special values too.
//
// ORRERY_MATH_ARGUMENTS sets the number of random arguments per kind
// (default 10000); scripts/math-accuracy runs millions.
#include <gtest/gtest.h>

#include "math/correctly_rounded.h"
#include "math/mpfr_checks.h"
#include "math/special_values.h"
#include "support/doubles.h"

namespace orrery::testing {
namespace {

MathFunctions correctly_rounded() {
    return {"cr_*", [](double x) { return math::cr_exp(x); }, [](double x) { return math::cr_log(x); },
            [](double x, double y) { return math::cr_pow(x, y); }};
}

TEST(CorrectlyRoundedSpecialValues, FollowTheCLibrary) {
    for (const UnaryCase& c : kExpSpecialValues) {
        EXPECT_TRUE(same_double(c.expected, math::cr_exp(c.x))) << "cr_exp(" << hex(c.x) << ")";
    }
    for (const UnaryCase& c : kLogSpecialValues) {
        EXPECT_TRUE(same_double(c.expected, math::cr_log(c.x))) << "cr_log(" << hex(c.x) << ")";
    }
    for (const BinaryCase& c : kPowSpecialValues) {
        EXPECT_TRUE(same_double(c.expected, math::cr_pow(c.x, c.y)))
            << "cr_pow(" << hex(c.x) << ", " << hex(c.y) << ")";
    }
}

TEST(CorrectlyRoundedVsMpfr, PublishedHardCases) {
    MpfrChecker check(correctly_rounded());
    check_hard_cases(check);
}

TEST(CorrectlyRoundedVsMpfr, OverflowAndUnderflowBorders) {
    MpfrChecker check(correctly_rounded());
    check_borders(check);
}

TEST(CorrectlyRoundedVsMpfr, PowExactAndMidpointFamilies) {
    MpfrChecker check(correctly_rounded());
    check_pow_families(check);
}

TEST(CorrectlyRoundedVsMpfr, RandomArguments) {
    MpfrChecker check(correctly_rounded());
    check_random(check, random_count(10000), 4242);
}

}  // namespace
}  // namespace orrery::testing
