#include "math/mpfr_checks.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "math/mpfr_oracle.h"
#include "support/doubles.h"

namespace orrery::testing {
namespace {

// The double k ulps from x (same sign, no crossing of zero).
double ulps_away(double x, std::int64_t k) {
    return double_from_bits(static_cast<std::uint64_t>(static_cast<std::int64_t>(double_bits(x)) + k));
}

}  // namespace

MpfrChecker::MpfrChecker(MathFunctions functions) : f_(std::move(functions)) {}

MpfrChecker::~MpfrChecker() { EXPECT_EQ(failures_, 0) << f_.name << ": mismatches with MPFR"; }

void MpfrChecker::exp(double x) { report(mpfr_exp_rn(x), f_.exp(x), "exp(" + hex(x) + ")"); }

void MpfrChecker::log(double x) { report(mpfr_log_rn(x), f_.log(x), "log(" + hex(x) + ")"); }

void MpfrChecker::pow(double x, double y) {
    report(mpfr_pow_rn(x, y), f_.pow(x, y), "pow(" + hex(x) + ", " + hex(y) + ")");
}

void MpfrChecker::report(double expected, double actual, const std::string& call) {
    const ::testing::AssertionResult same = same_double(expected, actual);
    if (same) return;
    if (++failures_ <= 10) ADD_FAILURE() << f_.name << ": " << call << ": " << same.message();
}

int random_count(int default_count) {
    const char* text = std::getenv("ORRERY_MATH_ARGUMENTS");
    if (text == nullptr || *text == '\0') return default_count;
    return std::atoi(text);
}

void check_hard_cases(MpfrChecker& check) {
    // Results extremely close to a midpoint: exp's need about 113 bits,
    // log's about 118; the last log breaks a fast-path bound that is too
    // tight.
    for (double x : {0x1.9e9cbbfd6080bp-31, 0x1.d77fd13d27fffp-11, -0x1.290ea09e36479p-3, -0x1.e8bdbfcd9144ep+3,
                     -0x1.02393d5976769p+1}) {
        check.exp(x);
    }
    for (double x : {0x1.62a88613629b6p+678, 0x1.8670de0b68cadp+656, 0x1.71f7c59ede8ep+125}) check.log(x);
}

void check_borders(MpfrChecker& check) {
    // Where e^x crosses 2^1024, 2^-1022, 2^-1074, 2^-1075 and 1.5 2^-1074
    // (the C library's log only says where to look), and around 0.
    const double exp_borders[] = {std::log(0x1.fffffffffffffp+1023), std::log(0x1p-1022), std::log(0x1p-1074),
                                  std::log(0x1p-1074) - std::log(2.0), std::log(0x1p-1074) + std::log(1.5)};
    for (double b : exp_borders) {
        for (std::int64_t k = -40; k <= 40; ++k) check.exp(ulps_away(b, k));
    }
    for (std::uint64_t k = 1; k <= 40; ++k) {
        check.exp(double_from_bits(k));
        check.exp(-double_from_bits(k));
        check.exp(std::ldexp(static_cast<double>(k), -60));
        check.exp(-std::ldexp(static_cast<double>(k), -60));
    }
    for (std::int64_t k = -40; k <= 40; ++k) {
        if (k != 0) check.log(ulps_away(1.0, k));
        check.log(double_from_bits(static_cast<std::uint64_t>(k + 41)));  // subnormals
        check.log(ulps_away(0x1p-1022, k));
        check.log(ulps_away(0x1.fffffffffffffp+1023, -(k + 40)));
    }
    // x^y near 2^1024, 2^-1022, 2^-1074, 2^-1075 and 2^-1074.5.
    for (double x : {3.0, 0.7, 1.0000001, 10.0, 0x1.8p-3}) {
        for (double target : {1024.0, -1022.0, -1074.0, -1075.0, -1074.5}) {
            const double y = target / std::log2(x);
            for (std::int64_t k = -20; k <= 20; ++k) check.pow(x, ulps_away(y, k));
        }
    }
}

void check_pow_families(MpfrChecker& check) {
    std::mt19937_64 rng(24);
    // x = k^root 2^(root m) for odd k, y = power/root: x^y = k^power
    // 2^(power m), exact when k^power has at most 53 bits (and the result
    // is normal, or on the subnormal grid), a midpoint with 54, neither
    // beyond.
    struct Family {
        double y;
        int root;
        std::uint64_t k_to;  // k^root stays below 2^53
    };
    const Family families[] = {{2.0, 1, 1u << 27},  {3.0, 1, 1u << 19},  {5.0, 1, 1u << 11},  {0.5, 2, 1u << 26},
                               {0.25, 4, 1u << 13}, {1.5, 2, 1u << 26},  {-1.0, 1, 1u << 26}, {-2.0, 1, 1u << 26},
                               {0.75, 4, 1u << 13}, {2.5, 2, 1u << 26},  {-0.5, 2, 1u << 26}, {-0.75, 4, 1u << 13},
                               {0.125, 8, 1u << 6}};
    for (const Family& f : families) {
        for (int i = 0; i < 300; ++i) {
            // Half of them near the top of k's range, where the results
            // have 53 to 55 bits.
            std::uint64_t k = (i % 2 == 0) ? f.k_to - 1 - 2 * (rng() % (f.k_to / 8)) : 1 + 2 * (rng() % (f.k_to / 2));
            k |= 1;
            double x = 1.0;
            for (int r = 0; r < f.root; ++r) x *= static_cast<double>(k);  // exact: below 2^53
            const int max_m = static_cast<int>(1100 / (std::abs(f.y) * f.root));
            const int shift = f.root * (static_cast<int>(rng() % static_cast<std::uint64_t>(2 * max_m + 1)) - max_m);
            if (shift < -1074 || shift > 960) continue;
            x = std::ldexp(x, shift);
            check.pow(x, f.y);
            check.pow(-x, f.y);
        }
    }
    // Constructed midpoints: odd results of exactly 54 bits, and the
    // halves of the subnormal grid.
    const double midpoints[][2] = {
        {134217727.0, 2.0},                    // (2^27-1)^2 = 2^54 - 2^28 + 1
        {134217725.0, 2.0},
        {94906267.0, 2.0},                     // the least odd k with a 54-bit square
        {262143.0, 3.0},                       // (2^18-1)^3
        {68718952449.0, 1.5},                  // ((2^18-1)^2)^1.5 = (2^18-1)^3
        {1701.0, 5.0},                         // 1701^5 has 54 bits
        {std::ldexp(1001.0, -215), 5.0},       // 1001^5 2^-1075: halfway between two subnormals
        {std::ldexp(1.0, -215), 5.0},          // 2^-1075: halfway between 0 and the least subnormal
        {std::ldexp(3.0, -215), 5.0},          // 243 2^-1075
        {std::ldexp(134217727.0, -540), 2.0},  // subnormal, between grid points
        {std::ldexp(262143.0, -372), 3.0},
        {std::ldexp(134217727.0, 485), 2.0},   // just below overflow
        {std::ldexp(134217727.0, 486), 2.0},   // beyond it
    };
    for (const auto& c : midpoints) {
        check.pow(c[0], c[1]);
        check.pow(-c[0], c[1]);
    }
    // Powers of two to dyadic exponents: 2^(e y), exact when e y is an
    // integer.
    for (int i = 0; i < 400; ++i) {
        const double x = std::ldexp(1.0, static_cast<int>(rng() % 2098) - 1074);
        const double y = std::ldexp(static_cast<double>(static_cast<std::int64_t>(rng() % 4001) - 2000),
                                    -static_cast<int>(rng() % 12));
        check.pow(x, y);
    }
}

void check_random(MpfrChecker& check, int count, unsigned long long seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> exp_range(-50.0, 5.0), exp_domain(-746.0, 710.0), log_range(1e-6, 1e6),
        near_one(-1e-6, 1e-6), pow_x(1e-12, 1e12), pow_y(-10.0, 10.0), small_y(-5.0, 5.0), wide_y(-800.0, 800.0),
        near_one_x(-1e-3, 1e-3);
    const double model_exponents[] = {0.25, 0.3333333333333333, 0.2,  0.125, 0.077, -0.75, 0.6666666666666666,
                                      1.3333333333333333, 3.0, 5.0};
    for (int i = 0; i < count; ++i) {
        check.exp(double_from_bits(rng()));
        check.exp(exp_range(rng));
        check.exp(exp_domain(rng));
        check.log(double_from_bits(rng()));
        check.log(double_from_bits(rng() >> 1));
        check.log(log_range(rng));
        check.log(1.0 + near_one(rng));
        const double x = pow_x(rng);
        check.pow(x, model_exponents[i % 10]);
        check.pow(x, pow_y(rng));
        check.pow(double_from_bits(rng()), double_from_bits(rng()));
        check.pow(double_from_bits(rng() >> 1), small_y(rng));
        // Near 1 with a large exponent: the logarithm is tiny, and its
        // relative error is what counts.
        check.pow(ulps_away(1.0, static_cast<std::int64_t>(rng() % 2000000) - 1000000), wide_y(rng) * 1e10);
        check.pow(1.0 + near_one_x(rng), wide_y(rng));
    }
}

}  // namespace orrery::testing
