// The rates reweighted by Kroupa's (2001) initial mass function: the
// integral against a numerical one of the function as the paper writes it,
// the weighted figures against the same weights applied system by system,
// and the intervals' coverage by resampling the model's own systems.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/orrery.h>
#include <orrery/rates.h>
#include <orrery/stats.h>

namespace orrery::testing {
namespace {

// Kroupa (2001), eq. 2, as the paper gives it: alpha 0.3 below 0.08 solar
// masses, 1.3 to 0.5, 2.3 above, continuous.
double kroupa(double m) {
    if (m < 0.08) return std::pow(m, -0.3);
    if (m < 0.5) return 0.08 * std::pow(m, -1.3);
    return 0.04 * std::pow(m, -2.3);
}

double simpson(double a, double b) {
    const int n = 200000;
    const double h = (b - a) / n;
    long double sum = kroupa(a) + kroupa(b);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0L : 2.0L) * kroupa(a + i * h);
    return double(sum * h / 3.0L);
}

TEST(KroupaWeights, IntegralIsTheFunctionsOwnAcrossItsBreaks) {
    struct Case {
        double from, to;
    };
    for (const Case& c : std::vector<Case>{{0.6, 1.3}, {0.1, 3.0}, {0.05, 0.6}, {0.45, 0.55}, {1.0, 1.05}}) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        const double want = simpson(c.from, c.to);
        EXPECT_NEAR(kroupa_imf_integral(c.from, c.to), want, 1e-9 * want);
    }
    EXPECT_EQ(kroupa_imf_integral(1.0, 1.0), 0.0);
    EXPECT_EQ(kroupa_imf_integral(1.2, 1.0), 0.0);
}

// A system as the weighting sees it: its star's mass and its matching
// planets.
struct Sys {
    double star_mass;
    std::uint32_t matches;
};

int band_of(double m) { return int(std::floor(m / SystemStats::STAR_BAND)); }

// The rates of each band of star mass that holds a system, as RatesTable
// gives them.
std::vector<CriteriaRates> bands_of(const std::vector<Sys>& systems) {
    struct Counts {
        std::uint64_t n = 0, k = 0, events = 0, squares = 0;
    };
    std::map<int, Counts> by_band;
    for (const Sys& s : systems) {
        Counts& c = by_band[band_of(s.star_mass)];
        ++c.n;
        c.k += s.matches > 0;
        c.events += s.matches;
        c.squares += std::uint64_t(s.matches) * s.matches;
    }
    std::vector<CriteriaRates> bands;
    for (const auto& [b, c] : by_band)
        bands.push_back(
            rates_of(b * SystemStats::STAR_BAND, (b + 1) * SystemStats::STAR_BAND, c.n, c.k, c.events, c.squares));
    return bands;
}

TEST(KroupaWeights, AreTheSystemsOwnWeightsSummedBandByBand) {
    // Matches that grow with the star's mass, as many of the model's do, in
    // uneven bands.
    std::mt19937_64 random(7);
    std::vector<Sys> systems;
    for (int i = 0; i < 3000; ++i) {
        const double m = 0.6 + 0.7 * double(random() % 100000) / 100000.0;
        const std::uint32_t matches = (random() % 1000) < (m - 0.5) * 500 ? std::uint32_t(1 + random() % 4) : 0;
        systems.push_back({m, matches});
    }
    double lightest = HUGE_VAL, heaviest = -HUGE_VAL;
    for (const Sys& s : systems) {
        lightest = std::min(lightest, s.star_mass);
        heaviest = std::max(heaviest, s.star_mass);
    }
    // Each system weighed on its own: its band's part of the function over
    // the range, shared among the band's systems.
    std::map<int, std::uint64_t> in_band;
    for (const Sys& s : systems) ++in_band[band_of(s.star_mass)];
    double total_part = 0.0;
    std::map<int, double> part;
    for (const auto& [b, n] : in_band) {
        part[b] = simpson(std::max(b * SystemStats::STAR_BAND, lightest),
                          std::min((b + 1) * SystemStats::STAR_BAND, heaviest));
        total_part += part[b];
    }
    double sw = 0, share = 0, mean = 0;
    for (const Sys& s : systems) {
        const int b = band_of(s.star_mass);
        const double w = part[b] / total_part / double(in_band[b]);
        sw += w;
        share += w * (s.matches > 0);
        mean += w * s.matches;
    }
    // The variances of a stratified sample, from each band's systems.
    double share_variance = 0, mean_variance = 0;
    for (const auto& [b, n] : in_band) {
        double k = 0, sum = 0;
        for (const Sys& s : systems)
            if (band_of(s.star_mass) == b) k += s.matches > 0, sum += s.matches;
        const double p = k / double(n), m = sum / double(n);
        double squares = 0;
        for (const Sys& s : systems)
            if (band_of(s.star_mass) == b) squares += (s.matches - m) * (s.matches - m);
        const double P = part[b] / total_part;
        share_variance += P * P * p * (1 - p) / double(n - 1);
        mean_variance += P * P * squares / double(n - 1) / double(n);
    }
    const double n_eff = share * (1 - share) / share_variance;
    const WeightedRates got = kroupa_weighted_rates(bands_of(systems), lightest, heaviest);
    EXPECT_NEAR(sw, 1.0, 1e-12);
    EXPECT_NEAR(got.effective_systems, n_eff, 1e-6 * n_eff);
    EXPECT_NEAR(got.share.value, share, 1e-7);
    EXPECT_NEAR(got.per_system.value, mean, 1e-7);
    const double wilson_centre = (share + Z_95 * Z_95 / (2 * n_eff)) / (1 + Z_95 * Z_95 / n_eff);
    EXPECT_NEAR((got.share.low + got.share.high) / 2, wilson_centre, 1e-7);
    const double cluster = mean / share;
    EXPECT_NEAR(got.per_system.high, std::max(mean + Z_95 * std::sqrt(mean_variance), got.share.high * cluster),
                1e-7);
    EXPECT_LT(got.share.low, got.share.value);
    EXPECT_GT(got.share.high, got.share.value);
    // Light stars weigh more: the weighted figures fall below the plain ones
    // for matches that favour heavy stars, and fewer systems tell as much.
    std::uint64_t k = 0;
    for (const Sys& s : systems) k += s.matches > 0;
    EXPECT_LT(got.share.value, double(k) / double(systems.size()));

    // Without systems: NaN.
    const WeightedRates none = kroupa_weighted_rates({}, HUGE_VAL, -HUGE_VAL);
    EXPECT_TRUE(std::isnan(none.share.value));
    EXPECT_TRUE(std::isnan(none.per_system.value));
}

// SystemStats gives the weighted rates of its own bands and range.
TEST(KroupaWeights, SystemStatsWeighsItsOwnBands) {
    Generator gen;
    System sys;
    SystemStats st;
    Criteria c = Criteria::none();
    c.star_mass = Interval{1.0, HUGE_VAL};
    double lightest = HUGE_VAL, heaviest = -HUGE_VAL;
    for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
        gen.generate(seed, sys);
        st.add(sample_system(sys, c));
        lightest = std::min(lightest, sys.star.mass_ratio);
        heaviest = std::max(heaviest, sys.star.mass_ratio);
    }
    const RatesTable t = st.rates();
    const WeightedRates want = kroupa_weighted_rates(t.by_star_mass, lightest, heaviest);
    EXPECT_EQ(t.kroupa.share.value, want.share.value);
    EXPECT_EQ(t.kroupa.per_system.high, want.per_system.high);
    EXPECT_EQ(t.kroupa.effective_systems, want.effective_systems);
    // Only stars of a solar mass or more match, and Kroupa's function puts
    // fewer stars there than the model's uniform draw.
    EXPECT_LT(t.kroupa.share.value, t.overall.share.value);
}

// Samples drawn with replacement from a population of the model's systems,
// whose weighted figures are known exactly: how often each sample's 95%
// intervals hold them.
TEST(KroupaWeights, IntervalsCoverThePopulationsWeightedRates) {
    Generator gen;
    System sys;
    struct Question {
        const char* name;
        // Whether the bands show a spread of the share: where each answers
        // all or nothing the interval falls back on Kish's effective size,
        // which holds the share always (and the floor of the mean with it).
        bool share_sampled;
        // The most the coverage may reach: 0.97, but a rarer match counts
        // in steps that keep it a little above 95%, as in the unweighted
        // intervals' test.
        double highest;
        std::function<std::uint32_t(const System&)> count;
        std::vector<Sys> population;
    };
    std::vector<Question> questions = {
        {"every planet of a star >= 1.2 solar masses",
         false,
         0.97,
         [](const System& s) { return s.star.mass_ratio >= 1.2 ? std::uint32_t(s.planets.size()) : 0u; },
         {}},
        {"gas giants (every system has one)",
         false,
         0.97,
         [](const System& s) {
             std::uint32_t n = 0;
             for (const Planet& p : s.planets) n += p.is_gas_giant != 0;
             return n;
         },
         {}},
        {"gas giants within 2 AU",
         true,
         0.97,
         [](const System& s) {
             std::uint32_t n = 0;
             for (const Planet& p : s.planets) n += p.is_gas_giant && p.distance <= 2.0;
             return n;
         },
         {}},
        {"rocky planets from -50 to 50 C",
         true,
         0.97,
         [](const System& s) {
             std::uint32_t n = 0;
             for (const Planet& p : s.planets)
                 n += !p.is_gas_giant && p.surface_temp - 273.0 >= -50.0 && p.surface_temp - 273.0 <= 50.0;
             return n;
         },
         {}},
        {"Earth-like (find's defaults)",
         true,
         0.975,
         [](const System& s) {
             std::uint32_t n = 0;
             for (const Planet& p : s.planets) n += meets(p, s.star, Criteria::earth_like());
             return n;
         },
         {}},
        {"rocky planets within 2 AU (every system has one)",
         false,
         0.97,
         [](const System& s) {
             std::uint32_t n = 0;
             for (const Planet& p : s.planets) n += !p.is_gas_giant && p.distance <= 2.0;
             return n;
         },
         {}},
    };
    for (std::uint32_t seed = 1; seed <= 20000; ++seed) {
        gen.generate(seed, sys);
        for (Question& q : questions) q.population.push_back({sys.star.mass_ratio, q.count(sys)});
    }
    std::mt19937_64 random(2001);
    for (Question& q : questions) {
        SCOPED_TRACE(q.name);
        double lightest = HUGE_VAL, heaviest = -HUGE_VAL;
        for (const Sys& s : q.population) {
            lightest = std::min(lightest, s.star_mass);
            heaviest = std::max(heaviest, s.star_mass);
        }
        const WeightedRates truth = kroupa_weighted_rates(bands_of(q.population), lightest, heaviest);
        const int draws = 2000;
        const std::size_t size = 4000;
        int share_in = 0, mean_in = 0;
        std::vector<Sys> sample(size);
        for (int d = 0; d < draws; ++d) {
            double lo = HUGE_VAL, hi = -HUGE_VAL;
            for (Sys& s : sample) {
                s = q.population[random() % q.population.size()];
                lo = std::min(lo, s.star_mass);
                hi = std::max(hi, s.star_mass);
            }
            const WeightedRates w = kroupa_weighted_rates(bands_of(sample), lo, hi);
            share_in += w.share.low <= truth.share.value && truth.share.value <= w.share.high;
            mean_in += w.per_system.low <= truth.per_system.value && truth.per_system.value <= w.per_system.high;
        }
        const double share_cover = double(share_in) / draws, mean_cover = double(mean_in) / draws;
        std::printf("  %-50s share %.3f, per system %.3f\n", q.name, share_cover, mean_cover);
        EXPECT_GE(share_cover, 0.93);
        EXPECT_GE(mean_cover, 0.93);
        if (q.share_sampled) {
            EXPECT_LE(share_cover, q.highest);
            EXPECT_LE(mean_cover, q.highest);
        }
    }
}

}  // namespace
}  // namespace orrery::testing
