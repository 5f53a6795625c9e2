// Whether the intervals of planets per system hold what they promise, tested
// the way a researcher would: draw many samples from a population of the
// model's own systems, whose mean is known exactly, and count how often each
// sample's 95% interval holds that mean.
//
// The model's counts are not Poisson. Around heavy stars a system gives all
// its planets to a criterion or none (variance 10 times the mean); a
// system's gas giants spread evenly (variance below the mean). The interval
// from the sample's spread covers 93-97% for both, where the Poisson score
// interval covers half as often for clustered matches.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/orrery.h>
#include <orrery/rates.h>

namespace orrery::testing {
namespace {

// Per system, the count of its planets that a criterion takes.
struct CriterionCounts {
    const char* name;
    // The most the coverage may reach: 0.97, but a rare match in a small
    // sample (about 40 matches in 500 systems) counts in steps that keep it
    // a little above 95%, as the share's Wilson interval does.
    double highest;
    std::function<std::uint32_t(const System&)> count;
    std::vector<std::uint32_t> per_system;
};

struct Coverage {
    double spread = 0.0;   // per_system_with_interval
    double poisson = 0.0;  // rate_with_interval
};

// `draws` samples of `size` systems, drawn with replacement from the
// population: the share of samples whose interval holds its mean.
Coverage coverage_of(const std::vector<std::uint32_t>& population, int draws, std::uint64_t size,
                     std::mt19937_64& random) {
    double total = 0.0;
    for (std::uint32_t x : population) total += x;
    const double mean = total / double(population.size());
    int spread = 0, poisson = 0;
    for (int d = 0; d < draws; ++d) {
        std::uint64_t events = 0, squares = 0, with_events = 0;
        for (std::uint64_t i = 0; i < size; ++i) {
            const std::uint64_t x = population[random() % population.size()];
            events += x;
            squares += x * x;
            with_events += x > 0;
        }
        const Estimate e = per_system_with_interval(events, squares, size, with_events);
        spread += e.low <= mean && mean <= e.high;
        const Estimate p = rate_with_interval(events, size);
        poisson += p.low <= mean && mean <= p.high;
    }
    return {double(spread) / draws, double(poisson) / draws};
}

TEST(PerSystemInterval, CoversTheMeanOfTheModelsOwnSystemsWhateverTheirSpread) {
    std::vector<CriterionCounts> criteria = {
        {"every planet of a star of 1.2 solar masses or more", 0.97,
         [](const System& s) { return s.star.mass_ratio >= 1.2 ? std::uint32_t(s.planets.size()) : 0u; }},
        {"rocky planets within 2 AU of a star of 1.1 solar masses or more", 0.97,
         [](const System& s) {
             std::uint32_t n = 0;
             if (s.star.mass_ratio >= 1.1)
                 for (const Planet& p : s.planets) n += !p.is_gas_giant && p.distance <= 2.0;
             return n;
         }},
        {"gas giants", 0.97,
         [](const System& s) {
             std::uint32_t n = 0;
             for (const Planet& p : s.planets) n += p.is_gas_giant != 0;
             return n;
         }},
        {"Earth-like planets (find's defaults)", 0.975,
         [](const System& s) {
             std::uint32_t n = 0;
             for (const Planet& p : s.planets) n += meets(p, s.star, Criteria{});
             return n;
         }},
    };
    Generator generator;
    System system;
    for (std::uint32_t seed = 1; seed <= 20000; ++seed) {
        generator.generate(seed, system);
        for (CriterionCounts& c : criteria) c.per_system.push_back(c.count(system));
    }
    std::mt19937_64 random(20261214);
    for (const CriterionCounts& c : criteria) {
        for (std::uint64_t size : {500u, 4000u}) {
            SCOPED_TRACE(std::string(c.name) + ", samples of " + std::to_string(size) + " systems");
            const Coverage got = coverage_of(c.per_system, 1500, size, random);
            // 1500 samples: the share is known to about +-0.006.
            EXPECT_GE(got.spread, 0.93);
            EXPECT_LE(got.spread, c.highest);
            std::printf("%s, %llu systems: covers %.3f (Poisson score %.3f)\n", c.name, (unsigned long long)size,
                        got.spread, got.poisson);
        }
    }
    // The fault the spread mends: clustered matches fool the Poisson interval.
    std::mt19937_64 again(7);
    EXPECT_LT(coverage_of(criteria[0].per_system, 1500, 4000, again).poisson, 0.8);
}

// Small and degenerate samples: the interval holds its mean, stays at or
// above 0, and with no match at all is the share's Wilson interval, as the
// Poisson interval is nearly.
TEST(PerSystemInterval, SmallSamplesKeepTheirFloor) {
    struct Case {
        std::uint64_t events, squares, systems, with_events;
    };
    for (const Case& c : {Case{0, 0, 1, 0}, Case{0, 0, 500, 0}, Case{1, 1, 3, 1}, Case{5, 25, 10, 1},
                          Case{6, 6, 6, 6}, Case{12, 24, 6, 6}, Case{3, 9, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.events) + " in " + std::to_string(c.systems) + " systems");
        const Estimate e = per_system_with_interval(c.events, c.squares, c.systems, c.with_events);
        const Estimate share = share_with_interval(c.with_events, c.systems);
        const double cluster = c.with_events ? double(c.events) / double(c.with_events) : 1.0;
        EXPECT_EQ(e.value, double(c.events) / double(c.systems));
        EXPECT_GE(e.low, 0.0);
        EXPECT_LE(e.low, e.value);
        EXPECT_GE(e.high, e.value);
        // Never inside the floor.
        EXPECT_LE(e.low, share.low * cluster);
        EXPECT_GE(e.high, share.high * cluster);
        if (c.events == 0) {
            EXPECT_EQ(e.low, 0.0);
            EXPECT_EQ(e.high, share.high);
        } else {
            EXPECT_GT(e.low, 0.0) << "a count seen at all has a mean above 0";
        }
    }
    // Every system the same: no spread, and the floor alone gives the width.
    const Estimate even = per_system_with_interval(12, 24, 6, 6);
    EXPECT_EQ(even.low, share_with_interval(6, 6).low * 2.0);
    const Estimate none = per_system_with_interval(0, 0, 0, 0);
    EXPECT_TRUE(std::isnan(none.value) && std::isnan(none.low) && std::isnan(none.high));
}

}  // namespace
}  // namespace orrery::testing
