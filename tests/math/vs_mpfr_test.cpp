// exp, log and pow against MPFR bit for bit, on the groups of arguments in
// mpfr_checks.cpp, for each set of functions in the table below: the public
// functions (fast paths, their fixed-exponent paths and the fallback to the
// accurate path) and the accurate path called directly, so that every call
// goes down it. The public functions take more random arguments, since they
// are fast. Each higher working precision of the accurate path is checked
// by starting there: they serve only the rarest arguments.
//
// ORRERY_MATH_ARGUMENTS sets the number of random arguments per kind (the
// defaults are in the table); scripts/math-accuracy runs millions.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "math/function_sets.h"
#include "math/mpfr_checks.h"

namespace orrery::testing {
namespace {

struct FunctionSet {
    const char* label;  // the tests' names end with it
    MathFunctions (*functions)();
    int random_arguments;  // per kind, unless ORRERY_MATH_ARGUMENTS is set
    unsigned long long seed;
};

void PrintTo(const FunctionSet& set, std::ostream* os) { *os << set.label; }

const FunctionSet kFunctionSets[] = {
    {"PublicFunctions", public_functions, 10000, 4242},
    {"AccuratePath", accurate_path, 2000, 20241213},
};

class VsMpfr : public ::testing::TestWithParam<FunctionSet> {};

TEST_P(VsMpfr, PublishedHardCases) {
    MpfrChecker check(GetParam().functions());
    check_hard_cases(check);
}

TEST_P(VsMpfr, OverflowAndUnderflowBorders) {
    MpfrChecker check(GetParam().functions());
    check_borders(check);
}

TEST_P(VsMpfr, PowExactAndMidpointFamilies) {
    MpfrChecker check(GetParam().functions());
    check_pow_families(check);
}

TEST_P(VsMpfr, RandomArguments) {
    MpfrChecker check(GetParam().functions());
    check_random(check, random_count(GetParam().random_arguments), GetParam().seed);
}

INSTANTIATE_TEST_SUITE_P(ExpLogPow, VsMpfr, ::testing::ValuesIn(kFunctionSets),
                         [](const ::testing::TestParamInfo<FunctionSet>& info) {
                             return std::string(info.param.label);
                         });

// The accurate path from each higher working precision: the published hard
// cases, and fewer random arguments, as a call there costs up to tens of
// milliseconds.
TEST(AccurateVsMpfr, EveryWorkingPrecision) {
    for (int limbs : {8, 16, 32, 64}) {
        MpfrChecker check(accurate_path_from(limbs));
        check_hard_cases(check);
        check_random(check, limbs == 8 ? 60 : limbs == 16 ? 8 : 1, static_cast<unsigned long long>(limbs));
    }
}

}  // namespace
}  // namespace orrery::testing
