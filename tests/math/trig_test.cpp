// The library's sine and cosine without an oracle, so also in cross builds:
// the edges of the domain, signs, and the identities that a wrong quadrant
// or a wrong coefficient breaks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/trig.h"

namespace orrery::math {
namespace {

TEST(Trig, OutsideTheDomainIsNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double x :
         {std::nan(""), inf, -inf, std::nextafter(TRIG_LIMIT, inf), -std::nextafter(TRIG_LIMIT, inf), 1e300}) {
        EXPECT_TRUE(std::isnan(sine(x))) << x;
        EXPECT_TRUE(std::isnan(cosine(x))) << x;
    }
    EXPECT_FALSE(std::isnan(sine(TRIG_LIMIT)));
    EXPECT_FALSE(std::isnan(cosine(-TRIG_LIMIT)));
}

TEST(Trig, ZeroKeepsItsSign) {
    EXPECT_EQ(sine(0.0), 0.0);
    EXPECT_FALSE(std::signbit(sine(0.0)));
    EXPECT_TRUE(std::signbit(sine(-0.0)));
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(cosine(-0.0), 1.0);
}

// Every quadrant, both signs: sine is odd, cosine even, to the bit (the
// reduction of -x is the negation of x's); sin^2 + cos^2 = 1 within a few
// rounding errors, and the values agree with the C library's to well within
// their shared accuracy (the oracle's test holds the exact bound).
TEST(Trig, SymmetriesAndQuadrants) {
    for (int k = -2000; k <= 2000; ++k) {
        const double x = k * 0.0123456789 + 0.001;
        const SineCosine p = sine_cosine(x), m = sine_cosine(-x);
        EXPECT_EQ(m.sin, -p.sin) << x;
        EXPECT_EQ(m.cos, p.cos) << x;
        EXPECT_NEAR(p.sin * p.sin + p.cos * p.cos, 1.0, 4e-16) << x;
        EXPECT_NEAR(p.sin, std::sin(x), 3e-16) << x;
        EXPECT_NEAR(p.cos, std::cos(x), 3e-16) << x;
    }
}

// Values known exactly in decimal: sin(pi/6) = 1/2, cos(pi/3) = 1/2,
// sin(pi/2) = 1, cos(pi) = -1 (at the nearest doubles to the angles).
TEST(Trig, KnownAngles) {
    EXPECT_NEAR(sine(PI / 6), 0.5, 1.2e-16);
    EXPECT_NEAR(cosine(PI / 3), 0.5, 1.2e-16);
    EXPECT_EQ(sine(PI / 2), 1.0);
    EXPECT_EQ(cosine(PI), -1.0);
    EXPECT_NEAR(sine(PI), 1.2246467991473532e-16, 1e-31);
}

}  // namespace
}  // namespace orrery::math
