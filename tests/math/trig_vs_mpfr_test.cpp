// The library's sine and cosine against MPFR: the largest error, in units in
// the last place of the exact value, over random arguments of the ranges the
// orbits use and of the whole domain, and near multiples of pi/2 where the
// reduction cancels most.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "math/trig.h"

namespace orrery::math {
namespace {

// |computed - exact| in ulps of the exact value (the double spacing at its
// magnitude), the exact value from MPFR at 200 bits.
double ulps_off(double computed, double x, int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
    mpfr_t a, exact, diff;
    mpfr_inits2(200, a, exact, diff, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, x, MPFR_RNDN);
    f(exact, a, MPFR_RNDN);
    mpfr_sub_d(diff, exact, computed, MPFR_RNDN);
    const double e = mpfr_get_d(exact, MPFR_RNDN);
    const double ulp = std::nextafter(std::fabs(e), INFINITY) - std::fabs(e);
    const double off = std::fabs(mpfr_get_d(diff, MPFR_RNDN)) / ulp;
    mpfr_clears(a, exact, diff, static_cast<mpfr_ptr>(nullptr));
    return off;
}

struct Range {
    const char* name;
    double lo, hi;
};

// The worst error over each range, printed for docs/math.md, held to the
// bound the documentation gives.
TEST(Trig, WithinOneUlpOfMpfr) {
    const Range ranges[] = {
        {"quarter turn", -0.7853981633974483, 0.7853981633974483},
        {"one turn either way", -6.283185307179586, 6.283185307179586},
        {"small", -1e-6, 1e-6},
        {"whole domain", -TRIG_LIMIT, TRIG_LIMIT},
    };
    std::mt19937_64 gen(20261214);
    for (const Range& r : ranges) {
        std::uniform_real_distribution<double> pick(r.lo, r.hi);
        double worst_sin = 0, worst_cos = 0;
        for (int k = 0; k < 200000; ++k) {
            const double x = pick(gen);
            const SineCosine sc = sine_cosine(x);
            worst_sin = std::max(worst_sin, ulps_off(sc.sin, x, mpfr_sin));
            worst_cos = std::max(worst_cos, ulps_off(sc.cos, x, mpfr_cos));
        }
        std::printf("%-20s sin %.3f ulp, cos %.3f ulp\n", r.name, worst_sin, worst_cos);
        EXPECT_LT(worst_sin, 1.0) << r.name;
        EXPECT_LT(worst_cos, 1.0) << r.name;
    }
}

// Next to k pi/2 the remainder is tiny and the reduction's three-part pi/2
// must carry it; the doubles nearest each multiple, and their neighbours.
TEST(Trig, NearMultiplesOfAQuarterTurn) {
    double worst = 0;
    for (int k = -4096; k <= 4096; ++k) {
        double x = k * 1.5707963267948966;
        for (int step = 0; step < 5; ++step, x = std::nextafter(x, INFINITY)) {
            if (x == 0) continue;
            const SineCosine sc = sine_cosine(x);
            worst = std::max({worst, ulps_off(sc.sin, x, mpfr_sin), ulps_off(sc.cos, x, mpfr_cos)});
        }
    }
    std::printf("near k pi/2, |k| <= 4096: %.3f ulp\n", worst);
    EXPECT_LT(worst, 1.0);
}

}  // namespace
}  // namespace orrery::math
