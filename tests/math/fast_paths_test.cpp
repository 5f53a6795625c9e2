// The fast paths of cr_exp, cr_log and cr_pow against MPFR where they are
// most likely to be wrong: arguments whose results lie next to a rounding
// boundary (the midpoint between two doubles), where the rounding test must
// send them on; the exponents the model fixes, each through its own path and
// equal to the general path's result; the exact powers those paths meet; and
// the two kernels' errors against the bounds their comments prove, so that a
// bound too tight shows here before it shows as a rare wrong result.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "math/correctly_rounded.h"
#include "math/double_double.h"
#include "math/fast_core.h"
#include "math/mpfr_oracle.h"
#include "support/doubles.h"

namespace orrery::testing {
namespace {

// The exponents the model fixes, each with the range of bases it meets in
// the model and a wider one.
struct FixedExponent {
    double y;
    double model_lo, model_hi;
};

constexpr FixedExponent kFixedExponents[] = {
    {0.25, 1e-12, 1e6},   {0.3333333333333333, 1e-6, 1e4}, {0.2, 1e-3, 1e4},
    {0.125, 1e-3, 1e8},   {0.077, 1e-10, 1.0},            {-0.75, 1e-4, 1e4},
    {0.6666666666666666, 1e-6, 1e4}, {1.3333333333333333, 1e-3, 1e4}, {3.0, 1e-3, 1e6},
    {5.0, 1e-3, 1.0},
};

double log_uniform(std::mt19937_64& g, double lo, double hi) {
    std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
    return std::exp(u(g));
}

// cr_pow with the exponent as a constant at the call site, so that the
// inline dispatch picks the fixed path as it does in the model.
double pow_fixed(double x, double y) {
    if (y == 0.25) return math::cr_pow(x, 0.25);
    if (y == 0.3333333333333333) return math::cr_pow(x, 0.3333333333333333);
    if (y == 0.2) return math::cr_pow(x, 0.2);
    if (y == 0.125) return math::cr_pow(x, 0.125);
    if (y == 0.077) return math::cr_pow(x, 0.077);
    if (y == -0.75) return math::cr_pow(x, -0.75);
    if (y == 0.6666666666666666) return math::cr_pow(x, 0.6666666666666666);
    if (y == 1.3333333333333333) return math::cr_pow(x, 1.3333333333333333);
    if (y == 3.0) return math::cr_pow(x, 3.0);
    if (y == 5.0) return math::cr_pow(x, 5.0);
    return math::cr_pow(x, y);
}

// The doubles around the argument x0 whose result under f lies nearest to
// the midpoint above the double m: x0 is that midpoint mapped back through
// the inverse function (given as an MPFR operation on 200 bits), and the
// arguments are x0 rounded and its neighbours two ulps either way.
template <class Inverse>
std::vector<double> near_midpoint(double m, Inverse inverse) {
    mpfr_t mid, x;
    mpfr_init2(mid, 200);
    mpfr_init2(x, 200);
    mpfr_set_d(mid, m, MPFR_RNDN);
    mpfr_set_d(x, std::nextafter(m, INFINITY), MPFR_RNDN);
    mpfr_add(mid, mid, x, MPFR_RNDN);
    mpfr_div_2ui(mid, mid, 1, MPFR_RNDN);
    inverse(x, mid);
    double x0 = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(mid);
    mpfr_clear(x);
    std::vector<double> out;
    double lo = x0;
    for (int i = 0; i < 2; ++i) lo = std::nextafter(lo, -INFINITY);
    for (int i = 0; i < 5; ++i, lo = std::nextafter(lo, INFINITY)) out.push_back(lo);
    return out;
}

// The doubles around the base whose y-th power is the midpoint above m:
// x = mid^(1/y).
std::vector<double> near_pow_midpoint(double m, double y) {
    return near_midpoint(m, [y](mpfr_t x, const mpfr_t mid) {
        mpfr_t inv;
        mpfr_init2(inv, 200);
        mpfr_set_d(inv, y, MPFR_RNDN);
        mpfr_ui_div(inv, 1, inv, MPFR_RNDN);
        mpfr_pow(x, mid, inv, MPFR_RNDN);
        mpfr_clear(inv);
    });
}

TEST(FastPathsNearMidpoints, EveryFixedExponentAndTheGeneralPath) {
    std::mt19937_64 g(20261213);
    const double exponents[] = {0.25, 0.3333333333333333, 0.2, 0.125, 0.077, -0.75, 0.6666666666666666,
                                1.3333333333333333, 3.0, 5.0, 2.5, -1.7};
    for (double y : exponents) {
        int mismatches = 0;
        for (int i = 0; i < 300; ++i) {
            // A result m in the model's range; the base whose power is the
            // midpoint above it: x = mid^(1/y).
            double m = log_uniform(g, 1e-3, 1e3);
            for (double x : near_pow_midpoint(m, y)) {
                double want = mpfr_pow_rn(x, y);
                if (!same_double(want, pow_fixed(x, y))) {
                    if (++mismatches <= 5) ADD_FAILURE() << "cr_pow(" << hex(x) << ", " << y << ")";
                }
                if (!same_double(want, math::detail::cr_pow_general(x, y))) {
                    if (++mismatches <= 5) ADD_FAILURE() << "cr_pow_general(" << hex(x) << ", " << y << ")";
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "exponent " << y;
    }
}

TEST(FastPathsNearMidpoints, ExpAndLog) {
    std::mt19937_64 g(7);
    int mismatches = 0;
    for (int i = 0; i < 1000; ++i) {
        double m = log_uniform(g, 1e-300, 1e300);
        for (double x : near_midpoint(m, [](mpfr_t x, const mpfr_t mid) { mpfr_log(x, mid, MPFR_RNDN); })) {
            if (!same_double(mpfr_exp_rn(x), math::cr_exp(x)) && ++mismatches <= 5) {
                ADD_FAILURE() << "cr_exp(" << hex(x) << ")";
            }
        }
        double l = std::uniform_real_distribution<double>(-700, 700)(g);
        for (double x : near_midpoint(l, [](mpfr_t x, const mpfr_t mid) { mpfr_exp(x, mid, MPFR_RNDN); })) {
            if (!same_double(mpfr_log_rn(x), math::cr_log(x)) && ++mismatches <= 5) {
                ADD_FAILURE() << "cr_log(" << hex(x) << ")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(FixedExponents, MatchMpfrAndTheGeneralPathOnRandomBases) {
    std::mt19937_64 g(42);
    for (const FixedExponent& e : kFixedExponents) {
        int mismatches = 0;
        for (int i = 0; i < 10000; ++i) {
            double x = i % 2 ? log_uniform(g, e.model_lo, e.model_hi) : log_uniform(g, 1e-250, 1e250);
            if (e.y == 5.0 && i % 2 == 0) x = log_uniform(g, 1e-60, 1e60);
            if (e.y == 3.0 && i % 4 == 0) x = -x;  // odd powers keep the sign
            if (e.y == 5.0 && i % 4 == 0) x = -x;
            double want = mpfr_pow_rn(x, e.y);
            double fixed = pow_fixed(x, e.y);
            if ((!same_double(want, fixed) || !same_double(want, math::detail::cr_pow_general(x, e.y))) &&
                ++mismatches <= 5) {
                ADD_FAILURE() << "cr_pow(" << hex(x) << ", " << e.y << ") = " << hex(fixed) << ", want "
                              << hex(want);
            }
        }
        EXPECT_EQ(mismatches, 0) << "exponent " << e.y;
    }
}

TEST(FixedExponents, ExactPowersAndMidpointsOfTheirOwnPaths) {
    int mismatches = 0;
    auto check = [&](double x, double y) {
        double want = mpfr_pow_rn(x, y);
        if (!same_double(want, pow_fixed(x, y)) && ++mismatches <= 10) {
            ADD_FAILURE() << "cr_pow(" << hex(x) << ", " << y << ") = " << hex(pow_fixed(x, y)) << ", want "
                          << hex(want);
        }
    };
    for (int k = 1; k < 20000; k += 1) {
        double d = k;
        check(d, 3.0);                     // exact up to k^3 < 2^53, beyond: rounded, some halfway
        check(d, 5.0);
        check(d * d * d * d, 0.25);        // k exactly while k^4 is exact
        check(d * d * d * d, -0.75);       // 1/k^3
        if (k < 90) check(d * d * d * d * d * d * d * d, 0.125);
        check(std::ldexp(d, -20), 3.0);    // scaled, and with k of 18 bits x^3 can be a midpoint
        check(std::ldexp(1.0 + d * 0x1p-17, 3), 3.0);
        check(std::ldexp(1.0 + d * 0x1p-11, -5), 5.0);
    }
    // Powers of two through every path: exact results.
    for (int e = -200; e <= 200; e += 4) {
        for (const FixedExponent& f : kFixedExponents) check(std::ldexp(1.0, e), f.y);
    }
    // Zero bases, the only special case the model meets (a body of no mass).
    EXPECT_TRUE(same_double(0.0, math::cr_pow(0.0, 0.25)));
    EXPECT_TRUE(same_double(0.0, math::cr_pow(-0.0, 0.25)));
    EXPECT_EQ(mismatches, 0);
}

// The cube-root paths of 0.3333333333333333 (1/3 - 2^-54/3) and
// 0.6666666666666666 (2/3 - 2^-53/3): their factor x^(-2^-54/3) or
// x^(-2^-53/3) moves results by up to tens of ulps at the ends of their
// range, so a slip in that factor, in the cube root's correction or in its
// square shows as a wrong last bit near a midpoint. Results next to
// midpoints over the paths' whole range [2^-300, 2^300] and beyond it, bases
// next to exact cubes (where the root alone would be a double and only the
// factor decides), the borders of the range, and the arguments the paths
// hand on.
TEST(CubeRootPaths, MatchMpfrNearMidpointsExactCubesAndBorders) {
    for (double y : {0.3333333333333333, 0.6666666666666666}) {
        int mismatches = 0;
        auto check = [&](double x) {
            double want = mpfr_pow_rn(x, y);
            double got = pow_fixed(x, y);
            if ((!same_double(want, got) || !same_double(want, math::detail::cr_pow_general(x, y))) &&
                ++mismatches <= 10) {
                ADD_FAILURE() << "cr_pow(" << hex(x) << ", " << y << ") = " << hex(got) << ", want "
                              << hex(want);
            }
        };
        std::mt19937_64 g(31);
        for (int i = 0; i < 3000; ++i) {
            // Results whose bases span the paths' range (2^-300..2^300) and a
            // little past it.
            double m = log_uniform(g, 0x1p-102, 0x1p102);
            if (y > 0.5) m = m * m;
            for (double x : near_pow_midpoint(m, y)) check(x);
        }
        for (int k = 1; k < 4000; ++k) {
            double c = k;
            double cube = c * c * c;  // exact: below 2^53
            for (double x : {cube, std::nextafter(cube, 0.0), std::nextafter(cube, INFINITY),
                             std::ldexp(cube, -297), std::ldexp(cube, 240)}) {
                check(x);
            }
        }
        for (double edge : {0x1p-300, 0x1p300, 1.0, 0x1p-1022, 0x1p1023, 0x1.fffffffffffffp1023}) {
            double x = edge;
            for (int i = 0; i < 3; ++i) x = std::nextafter(x, 0.0);
            for (int i = 0; i < 7; ++i, x = std::nextafter(x, INFINITY)) check(x);
        }
        EXPECT_EQ(mismatches, 0) << "exponent " << y;
        // Bases that are not positive normal numbers: the paths hand them on
        // and they come back as pow's special values, the general path's.
        const double specials[] = {0.0, -0.0, -1.0, -8.0, 0x1p-1074, 0x1p-1030, INFINITY, -INFINITY, NAN};
        for (double x : specials) {
            EXPECT_TRUE(same_double(mpfr_pow_rn(x, y), pow_fixed(x, y))) << hex(x) << " ^ " << y;
            EXPECT_TRUE(same_double(math::detail::cr_pow_general(x, y), pow_fixed(x, y))) << hex(x) << " ^ " << y;
        }
    }
}

// The kernels' errors, measured with MPFR at 300 bits, stay within the
// bounds the rounding tests use. Arguments over the whole range of each
// kernel and near its reduction's borders.
TEST(FastPathKernels, StayWithinTheirProvedBounds) {
    mpfr_t a, b, c;
    mpfr_inits2(300, a, b, c, static_cast<mpfr_ptr>(nullptr));
    std::mt19937_64 g(99);
    double worst_exp = 0, worst_log = 0;
    for (int i = 0; i < 200000; ++i) {
        double t = std::uniform_real_distribution<double>(-707.9, 707.9)(g);
        if (i % 2) t = std::ldexp(t, -(i % 40));
        math::fast::ExpResult e = math::fast::exp_kernel(t, 0.0);
        mpfr_set_d(a, t, MPFR_RNDN);
        mpfr_exp(b, a, MPFR_RNDN);
        mpfr_mul_2si(b, b, -e.scale, MPFR_RNDN);
        mpfr_set_d(c, e.hi, MPFR_RNDN);
        mpfr_add_d(c, c, e.lo, MPFR_RNDN);
        mpfr_sub(c, c, b, MPFR_RNDN);
        mpfr_div(c, c, b, MPFR_RNDN);
        worst_exp = std::max(worst_exp, std::fabs(mpfr_get_d(c, MPFR_RNDU)) / math::fast::EXP_REL_ERR);

        double x = std::exp(std::uniform_real_distribution<double>(-700, 700)(g));
        if (i % 3 == 0) x = 1 + std::ldexp(std::uniform_real_distribution<double>(-1, 1)(g), -(i % 30) - 1);
        math::fast::LogResult l = math::fast::log_kernel(x);
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_log(b, a, MPFR_RNDN);
        mpfr_set_d(c, l.hi, MPFR_RNDN);
        mpfr_add_d(c, c, l.lo, MPFR_RNDN);
        mpfr_sub(c, c, b, MPFR_RNDN);
        worst_log = std::max(worst_log, std::fabs(mpfr_get_d(c, MPFR_RNDU)) / l.err);
    }
    mpfr_clears(a, b, c, static_cast<mpfr_ptr>(nullptr));
    EXPECT_LE(worst_exp, 1.0);
    EXPECT_LE(worst_log, 1.0);
}

// The rounding test on constructed pairs: a value just inside half an ulp
// rounds to hi, one at or beyond it does not pass, and below a power of two
// the gap is half as wide.
TEST(RoundingTest, DecidesOnlyStrictlyInsideTheRoundingInterval) {
    const double h = 0x1p-53;  // half an ulp of 1.5
    EXPECT_TRUE(math::rounds_to_hi(1.5, h * 0.75, h * 0.2));
    EXPECT_FALSE(math::rounds_to_hi(1.5, h * 0.75, h * 0.25));
    EXPECT_FALSE(math::rounds_to_hi(1.5, -h, 0.0));  // a tie is never decided here
    // Below a power of two the doubles are twice as dense: the test then
    // asks for the narrower half-gap on both sides.
    EXPECT_TRUE(math::rounds_to_hi(1.0, h * 0.4, 0.0));
    EXPECT_TRUE(math::rounds_to_hi(1.0, -h * 0.4, 0.0));
    EXPECT_FALSE(math::rounds_to_hi(1.0, -h * 0.6, 0.0));
    EXPECT_TRUE(math::rounds_to_hi(-1.5, -h * 0.75, h * 0.2));
}

}  // namespace
}  // namespace orrery::testing
