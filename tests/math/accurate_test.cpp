// The accurate path's exact results, known without an oracle: pow's exact
// and midpoint cases worked out by integer arithmetic; and the build's lack
// of contraction. These run on every target the tests are built for, cross
// builds included (MPFR, the oracle of vs_mpfr_test.cpp, exists only on the
// host); the special values of every path are in correctly_rounded_test.cpp.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "math/accurate.h"
#include "support/doubles.h"

namespace orrery::testing {
namespace {

using math::accurate_pow;

constexpr double kInf = std::numeric_limits<double>::infinity();

double two_to(int e) {  // 2^e for a normal result
    return double_from_bits(static_cast<std::uint64_t>(1023 + e) << 52);
}

// Exponents whose correctly rounded power is one IEEE operation, itself
// correctly rounded: x^2 = x*x, x^-1 = 1/x, x^0.5 = sqrt(x), x^1 = x. Over
// bit patterns of every magnitude these take in exact squares, midpoints
// (x = odd k in (2^26.5, 2^27): k^2 has 54 bits), overflow and gradual
// underflow.
TEST(AccuratePowExact, ExponentsOfOneOperation) {
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 3000; ++i) {
        const double x = double_from_bits(next() >> 1);  // positive, any exponent
        if (x != x || x == kInf) continue;
        const double odd = static_cast<double>((next() & ((std::uint64_t{1} << 26) - 1)) | (std::uint64_t{1} << 26) | 1u);
        const double k = odd * two_to(static_cast<int>(next() % 2000) - 1000);  // squares from 2^-1946 to 2^2054
        for (double b : {x, -x, k, -k}) {
            EXPECT_TRUE(same_double(b * b, accurate_pow(b, 2.0))) << "pow(" << hex(b) << ", 2)";
            EXPECT_TRUE(same_double(1.0 / b, accurate_pow(b, -1.0))) << "pow(" << hex(b) << ", -1)";
            EXPECT_TRUE(same_double(b, accurate_pow(b, 1.0))) << "pow(" << hex(b) << ", 1)";
        }
        for (double b : {x, k}) {
            EXPECT_TRUE(same_double(std::sqrt(b), accurate_pow(b, 0.5))) << "pow(" << hex(b) << ", 0.5)";
        }
    }
}

// Odd k and a power of two: k^n 2^(n e) for integer results below 2^64,
// whose conversion to double is correctly rounded. The ranges of k cross
// from exact results (at most 53 bits) through midpoints (54 bits) to
// results that are neither, for the exponents the model fixes (3 and 5)
// and fractional ones whose root is exact (x = k^2 with 0.5 and 1.5, x = k^4
// with 0.25 and 0.75).
TEST(AccuratePowExact, OddIntegersAndTheirRoots) {
    struct Family {
        double y;
        int root;   // x = k^root
        int power;  // x^y = k^power
        std::uint64_t k_from, k_to;
    };
    const Family families[] = {
        {3.0, 1, 3, 1, 1u << 21},
        {5.0, 1, 5, 1, 7131},          // 7131^5 < 2^64
        {0.5, 2, 1, 1, 1u << 26},
        {1.5, 2, 3, 1, (1u << 21)},    // k^2 <= 2^53 and k^3 < 2^64
        {0.25, 4, 1, 1, 1u << 13},
        {0.75, 4, 3, 1, 1u << 13},
        {-1.0, 1, -1, 1, 1},           // only 1: 1/k is exact for no other odd k
    };
    auto ipow = [](std::uint64_t k, int n) {
        std::uint64_t r = 1;
        for (int i = 0; i < n; ++i) r *= k;
        return r;
    };
    for (const Family& f : families) {
        // Every odd k near the ends, and a sample between (every result
        // size, the 54-bit midpoints included).
        for (std::uint64_t k = f.k_from; k <= f.k_to; k += (k < 1024 || f.k_to - k < 1024) ? 2 : 2 * (k / 256) + 2) {
            // x = k^root 2^e and x^y = k^power 2^(e power / root), normal.
            for (int e : {0, -200, 160, -52}) {
                const double x = static_cast<double>(ipow(k, f.root)) * two_to(e);
                const double scale = two_to(e / f.root * f.power);
                const double expected = f.power >= 0 ? static_cast<double>(ipow(k, f.power)) * scale
                                                     : scale / static_cast<double>(k);
                EXPECT_TRUE(same_double(expected, accurate_pow(x, f.y))) << "pow(" << hex(x) << ", " << hex(f.y) << ")";
            }
        }
    }
}

// A build that fused a*b + c into one multiply-add would change results of
// the model's formulas, which are evaluated as written. 1 + 2^-30 times
// 1 - 2^-30 is 1 - 2^-60: rounded, 1, so a*b - 1 is 0; fused, -2^-60. The
// operands pass through volatiles and the sum is the library's, compiled
// with the library's flags, so neither side can be folded. (Only targets
// with a fused multiply-add instruction can show a fault: aarch64 among
// those the tests run on, x86-64 only when built for FMA.)
TEST(AccurateBuild, NoFloatingPointContraction) {
    volatile double a = 1.0 + 0x1p-30;
    volatile double b = 1.0 - 0x1p-30;
    volatile double c = -1.0;
    EXPECT_TRUE(same_double(0.0, math::contraction_probe(a, b, c)));
    const double product = a * b;
    EXPECT_TRUE(same_double(0.0, product + c));
}

}  // namespace
}  // namespace orrery::testing
