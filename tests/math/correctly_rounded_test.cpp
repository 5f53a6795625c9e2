// The special values of exp, log and pow after C99 Annex F, known without
// an oracle, on the public functions and on the accurate path called
// directly: each path must give them bit for bit, signs of zero included.
// These run on every target the tests are built for, cross builds included.
#include <gtest/gtest.h>

#include "math/function_sets.h"
#include "math/special_values.h"
#include "support/doubles.h"

namespace orrery::testing {
namespace {

TEST(SpecialValues, FollowTheCLibraryOnEveryPath) {
    for (const MathFunctions& f : {public_functions(), accurate_path()}) {
        for (const UnaryCase& c : kExpSpecialValues) {
            EXPECT_TRUE(same_double(c.expected, f.exp(c.x))) << f.name << ": exp(" << hex(c.x) << ")";
        }
        for (const UnaryCase& c : kLogSpecialValues) {
            EXPECT_TRUE(same_double(c.expected, f.log(c.x))) << f.name << ": log(" << hex(c.x) << ")";
        }
        for (const BinaryCase& c : kPowSpecialValues) {
            EXPECT_TRUE(same_double(c.expected, f.pow(c.x, c.y)))
                << f.name << ": pow(" << hex(c.x) << ", " << hex(c.y) << ")";
        }
    }
}

}  // namespace
}  // namespace orrery::testing
