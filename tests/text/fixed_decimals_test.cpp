// Numbers rounded to a few decimals, for people and for the coordinates of
// drawings: the same text in every locale and build, never "-0".
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "text/fixed_decimals.h"

namespace orrery::testing {
namespace {

TEST(FixedDecimals, NumbersIgnoreTheLocaleAndNeverShowMinusZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int decimals;
        const char* svg;
        const char* fixed;
    };
    const Case cases[] = {
        {12.0, 1, "12", "12.0"},
        {12.25, 1, "12.2", "12.2"},
        {-0.04, 1, "0", "0.0"},
        {-0.0, 2, "0", "0.00"},
        {-3.5, 1, "-3.5", "-3.5"},
        {1e-9, 3, "0", "0.000"},
        {1234567.891, 2, "1234567.89", "1234567.89"},
        {nan, 1, "0", "n/a"},
        {inf, 1, "0", "n/a"},
        {-inf, 2, "0", "n/a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(svg_num(c.v, c.decimals), c.svg) << c.v;
        EXPECT_EQ(fixed(c.v, c.decimals), c.fixed) << c.v;
    }
    // Small masses keep three significant digits; large ones their decimals.
    EXPECT_EQ(fixed_significant(385.659, 3, 3), "385.659");
    EXPECT_EQ(fixed_significant(0.000436712, 3, 3), "0.000437");
    EXPECT_EQ(fixed_significant(2.105e-06, 3, 3), "0.00000211");
    EXPECT_EQ(fixed_significant(0.0, 3, 3), "0.000");
    EXPECT_EQ(fixed_significant(nan, 3, 3), "n/a");
}

}  // namespace
}  // namespace orrery::testing
