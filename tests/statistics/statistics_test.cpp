// The statistics of many systems checked against the systems themselves: the
// summary counts what was added, the quantiles take the nearest rank within
// their stated precision, the JSON holds every histogram, and a system's
// sample travels as bytes intact.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orrery.h>
#include <orrery/stats.h>

#include "support/golden.h"
#include "support/system_samples.h"
#include "text/fixed_decimals.h"

namespace orrery::testing {
namespace {

// Three systems with hand-made planets, so every figure in the summary can be worked out by hand:
// planet counts of 2, 0 and 5 give 7 planets, a mean of 7/3 printed as 2.33 and a median of 2, and
// gas giants of 1, 0 and 2 give a mean of 1.00.
TEST(Statistics, SummaryCountsWhatWasAdded) {
    // The fields go distance, mass, temperature, gas-giant flag, as the medians below show. The
    // giant's temperature is NaN, the marker a gas giant carries in a sample, so it stays out of
    // the rocky temperature quantiles.
    const PlanetSample rock{0.52, 1.3, 15.02, false}, giant{5.0, 300.0, std::nan(""), true};
    SystemStats st;
    // The helper takes the seed, the star's mass, whether the system matches, and its planets.
    // Only seed 12 matches, which the summary reports as 1 of 3 with one matching planet.
    st.add(sample(10, 0.7, false, {rock, giant}));
    st.add(sample(11, 0.9, false, {}));
    st.add(sample(12, 1.2, true, {rock, rock, rock, giant, giant}));
    // Four of the seven planets are the rock: it is the median of each.
    const double median_mass = st.planet_mass_quantiles().median, median_distance = st.distance_quantiles().median,
                 median_temperature = st.rocky_temperature_quantiles().median;
    // The quantiles come from bins, not from the values kept one by one. So mass and distance are
    // checked to a relative 0.12% and the temperature to 0.05 C, and the expected summary is built
    // from the medians got, not the exact ones.
    EXPECT_NEAR(median_mass, 1.3, 1.3 * 0.0012);
    EXPECT_NEAR(median_distance, 0.52, 0.52 * 0.0012);
    EXPECT_NEAR(median_temperature, 15.02, 0.05);
    // The bands are 0.05 solar masses wide, so stars of 0.7, 0.9 and 1.2 land in three bands of
    // one system each. A band with 0 of 1 gets the Wilson interval up to 79.35%, and one with 1 of
    // 1 gets 20.65% to 100%. The single matching system holds one match, so the per-system low,
    // 0.0615, equals the share's Wilson low.
    EXPECT_EQ(st.summary("10..12"),
              "seeds 10..12: 3 systems, 7 planets (4 rocky, 3 gas giants)\n"
              "planets per system: mean 2.33, median 2, min 0, max 5\n"
              "gas giants per system: mean 1.00, min 0, max 2\n"
              "medians: planet mass " + fixed_significant(median_mass, 3, 3) + " Earth masses, distance " +
                  fixed(median_distance, 3) + " AU, rocky surface temperature " + fixed(median_temperature, 1) +
                  " C\n"
                  "systems with an Earth-like planet (find's defaults): 1 of 3 (33.33%)\n"
                  "  95% interval of the share (Wilson score): 6.15% to 79.23%\n"
                  "matching planets: 1, per system 0.3333 [0.0615, 0.9867] (95% interval, from the systems' spread)\n"
                  // One system a band: the heaviest band's part of Kroupa's function, 0.1599, and Kish's
                  // effective size of three unequal weights.
                  "weighted by Kroupa's (2001) initial mass function: share 15.99% [1.39% to 71.99%], matching "
                  "planets per system 0.1599 [0.0139, 0.7199] (95% intervals, 2 effective systems)\n"
                  "by star mass (solar masses): systems, share with a match [95% interval], matching planets per "
                  "system "
                  "[95% interval]\n"
                  "  0.70-0.75: 1, 0.00% [0.00% to 79.35%], 0.0000 [0.0000, 0.7935]\n"
                  "  0.90-0.95: 1, 0.00% [0.00% to 79.35%], 0.0000 [0.0000, 0.7935]\n"
                  "  1.20-1.25: 1, 100.00% [20.65% to 100.00%], 1.0000 [0.2065, 1.0000]\n");

    // One of a kind reads as one.
    SystemStats one;
    // One system holding only a giant: the words must be singular, and with no rocky planet the
    // rocky temperature reads n/a.
    one.add(sample(5, 1.0, false, {giant}));
    // Only the first line of the summary is compared, cut at its first newline.
    EXPECT_EQ(one.summary("5..5").substr(0, one.summary("5..5").find('\n')),
              "seeds 5..5: 1 system, 1 planet (0 rocky, 1 gas giant)");
    EXPECT_NE(one.summary("5..5").find("rocky surface temperature n/a C"), std::string::npos) << one.summary("5..5");

    // Other criteria are named as find's options.
    Criteria giants = Criteria::none();
    // A gas giant closer than 1 AU, with no lower bound on distance; the summary writes the open
    // end as an empty field, ":1".
    giants.kind = PlanetKind::gas_giant;
    giants.distance_au = Interval{-HUGE_VAL, 1.0};
    // The giant sits at 5 AU, outside this range, yet the line still reads 1 of 3. The count comes
    // from the match each sample carries, and the criteria only set the wording.
    EXPECT_NE(st.summary("10..12", giants).find("systems with a planet that meets --no-defaults --kind gas-giant "
                                                 "--distance :1: 1 of 3 (33.33%)\n"),
              std::string::npos)
        << st.summary("10..12", giants);
}

// A rare match in a long run keeps its digits: fixed decimals would print
// "9 of 200000 (0.00%)" and an interval "0.00% to 0.01%".
TEST(Statistics, RareMatchesArePrintedWithTheirSignificantDigits) {
    const PlanetSample rock{1.0, 1.0, 15.0, false};
    SystemStats st;
    // Seeds 7, 20007, ..., 160007 match, 9 of them, since 180007 is cut off by the bound. That
    // gives 9/200000 = 0.0045%, which two fixed decimals would print as 0.00%.
    for (std::uint32_t seed = 0; seed < 200000; ++seed)
        st.add(sample(seed, 1.0, seed % 20000 == 7 && seed < 180000, {rock}));
    const std::string summary = st.summary("0..199999");
    // Three significant digits are kept: 0.00450%, that is five decimals for this share.
    EXPECT_NE(summary.find("9 of 200000 (0.00450%)\n"), std::string::npos) << summary;
    const Estimate share = share_with_interval(9, 200000);
    EXPECT_NE(summary.find("(Wilson score): " + fixed(100.0 * share.low, 5) + "% to " + fixed(100.0 * share.high, 5) +
                           "%\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("per system 0.0000450 ["), std::string::npos) << summary;
    // Common figures keep the two decimals they always had.
    SystemStats common;
    // Seeds 0, 13, ..., 1989 are the multiples of 13 below 2000, 154 of them, and 154/2000 prints
    // as 7.70% with two decimals.
    for (std::uint32_t seed = 0; seed < 2000; ++seed) common.add(sample(seed, 1.0, seed % 13 == 0, {rock}));
    EXPECT_NE(common.summary("0..1999").find("154 of 2000 (7.70%)\n"), std::string::npos)
        << common.summary("0..1999");
}

// The intervals against values published for them: the Wilson score
// interval as Newcombe (1998, Statistics in Medicine 17, 857-872) tabulates
// it, and the score interval of a Poisson count by its defining equation,
// (K - n r)^2 = z^2 n r at both ends.
TEST(Rates, IntervalsAreThePublishedOnes) {
    struct Share {
        std::uint64_t k, n;
        // The published bounds have four decimals, so the check allows half of the last one,
        // 0.00005.
        double low, high;  // to four decimals
    };
    const Share shares[] = {
        {81, 263, 0.2553, 0.3662}, {15, 148, 0.0624, 0.1605}, {0, 20, 0.0, 0.1611},
        {1, 29, 0.0061, 0.1718},   {5, 10, 0.2366, 0.7634},   {10, 10, 0.7225, 1.0},
    };
    for (const Share& c : shares) {
        SCOPED_TRACE(std::to_string(c.k) + " of " + std::to_string(c.n));
        const Estimate e = share_with_interval(c.k, c.n);
        EXPECT_EQ(e.value, double(c.k) / double(c.n));
        EXPECT_NEAR(e.low, c.low, 0.00005);
        EXPECT_NEAR(e.high, c.high, 0.00005);
    }
    // At the ends of the range, 0 hits and all hits, the bounds must be exactly 0 and 1, not
    // merely near them.
    EXPECT_EQ(share_with_interval(0, 20).low, 0.0);
    EXPECT_EQ(share_with_interval(10, 10).high, 1.0);

    const double z2 = Z_95 * Z_95;
    struct Count {
        std::uint64_t k, n;
    };
    // The cases include a rate above 1 (40 events in 10 systems), which a count allows, unlike a
    // share.
    for (const Count& c : {Count{0, 7}, Count{1, 3}, Count{12, 1000}, Count{1229541, 16777216}, Count{40, 10}}) {
        SCOPED_TRACE(std::to_string(c.k) + " in " + std::to_string(c.n));
        const Estimate e = rate_with_interval(c.k, c.n);
        const double n = double(c.n), k = double(c.k);
        EXPECT_EQ(e.value, k / n);
        EXPECT_LE(e.low, e.value);
        EXPECT_GE(e.high, e.value);
        // Each end must solve the score equation. The tolerance grows as (k + z²)², so large
        // counts are judged relative to their size.
        for (double end : {e.low, e.high}) {
            const double counted = n * end;
            EXPECT_NEAR((k - counted) * (k - counted), z2 * counted, 1e-9 * (k + z2) * (k + z2));
        }
        // With no events the equation reads (n r)² = z² n r, whose roots are 0 and z²/n, the two
        // ends expected.
        if (c.k == 0) {
            EXPECT_EQ(e.low, 0.0);
            EXPECT_NEAR(e.high, z2 / n, 1e-15);
        }
    }
    // With zero trials there is nothing to estimate, so value and both ends are NaN.
    for (const Estimate& e : {share_with_interval(0, 0), rate_with_interval(0, 0)})
        EXPECT_TRUE(std::isnan(e.value) && std::isnan(e.low) && std::isnan(e.high));
    // More hits than trials is refused, not turned into a share above 1.
    for (const auto& [hits, trials] : {std::pair<std::uint64_t, std::uint64_t>{11, 10}, {2, 1}, {UINT64_MAX, 1}})
        EXPECT_THROW(share_with_interval(hits, trials), std::invalid_argument) << hits << " of " << trials;
}

// The rates count what the systems hold: overall and per band of star mass,
// against the planets met one by one, with criteria that several planets of
// a system can meet.
TEST(Rates, CountTheMatchesOfRealSystemsPerStarMassBand) {
    // Warm rocky planets: a system can hold several, so the count per system is tested beyond a
    // yes or no.
    Criteria warm = Criteria::none();
    warm.temp_c = Interval{-50.0, 50.0};
    warm.kind = PlanetKind::rocky;
    SystemStats st;
    // Keyed by floor(mass × 20), the 0.05 band index. std::map iterates in ascending order, which
    // the comparison below relies on to match the table's band order.
    std::map<int, std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>> bands;  // systems, with a match, matches
    std::uint64_t with_match = 0, matches = 0, several = 0;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        const System s = make_system(seed);
        st.add(sample_system(s, warm));
        std::uint64_t m = 0;
        for (const Planet& p : s.planets) m += meets(p, s.star, warm);
        // The first use of a band creates it with zero counts.
        auto& [n, w, k] = bands[static_cast<int>(std::floor(s.star.mass_ratio * 20.0))];
        ++n, w += m > 0, k += m;
        with_match += m > 0, matches += m, several += m > 1;
    }
    ASSERT_GT(several, 0u) << "no system with two matches: the count per system goes untested";
    const RatesTable t = st.rates();
    EXPECT_EQ(t.overall.systems, 400u);
    EXPECT_EQ(t.overall.matching_systems, with_match);
    EXPECT_EQ(t.overall.matching_planets, matches);
    EXPECT_EQ(st.matching_planets(), matches);
    EXPECT_EQ(t.overall.per_system.value, double(matches) / 400.0);
    // Equal sizes mean the table lists only bands that hold at least one system.
    ASSERT_EQ(t.by_star_mass.size(), bands.size());
    std::size_t i = 0;
    for (const auto& [band, counts] : bands) {
        const CriteriaRates& r = t.by_star_mass[i++];
        SCOPED_TRACE(r.star_mass_from);
        // The edges come from floating products, so they are compared within rounding.
        EXPECT_NEAR(r.star_mass_from, band * 0.05, 1e-12);
        EXPECT_NEAR(r.star_mass_to, (band + 1) * 0.05, 1e-12);
        EXPECT_EQ(r.systems, std::get<0>(counts));
        EXPECT_EQ(r.matching_systems, std::get<1>(counts));
        EXPECT_EQ(r.matching_planets, std::get<2>(counts));
        const Estimate share = share_with_interval(std::get<1>(counts), std::get<0>(counts));
        EXPECT_EQ(r.share.low, share.low);
        EXPECT_EQ(r.share.high, share.high);
    }
    // Kept through bytes and merges: the rates of two halves put together.
    SystemStats first, second;
    // The same 400 systems split into two halves; each half is sent through bytes, and they are
    // merged in reverse order. The merge must give JSON identical to the stats built in one pass.
    for (std::uint32_t seed = 1; seed <= 400; ++seed)
        (seed <= 200 ? first : second).add(sample_system(make_system(seed), warm));
    SystemStats merged = SystemStats::deserialise(second.serialise());
    merged.merge(SystemStats::deserialise(first.serialise()));
    EXPECT_EQ(merged.to_json("1..400", warm), st.to_json("1..400", warm));
}

// Nearest rank: the p-quantile is the value of rank ceil(p * n).
TEST(Statistics, QuantilesTakeTheNearestRank) {
    struct Case {
        std::vector<unsigned> planet_counts;
        double p10, median, p90;
    };
    // Worked ranks: for n = 10, p10 takes rank ceil(1) = 1, the median rank 5 and p90 rank 9. For
    // {4, 1, 3, 2}, the median takes rank ceil(2) = 2, the lower middle, and p90 takes rank
    // ceil(3.6) = 4. For {3, 3, 3, 12}, p90 is also rank 4, so 12.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 5, 9},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 1, 5, 9},  // order of adding does not matter
        {{4, 1, 3, 2}, 1, 2, 4},                     // even count: the lower middle
        {{7}, 7, 7, 7},
        {{3, 3, 3, 12}, 3, 3, 12},
    };
    for (const Case& c : cases) {
        SystemStats st;
        std::uint32_t seed = 0;
        // Each system gets n identical planets, so its planet count is the value whose quantiles
        // are read.
        for (unsigned n : c.planet_counts) st.add(sample(seed++, 1.0, false, std::vector<PlanetSample>(n, {1, 1, 1, false})));
        const Quantiles q = st.planets_per_system_quantiles();
        EXPECT_EQ(q.count, c.planet_counts.size());
        EXPECT_EQ(q.p10, c.p10);
        EXPECT_EQ(q.median, c.median);
        EXPECT_EQ(q.p90, c.p90);
    }
    // Stats with nothing added report a count of 0 and a NaN median, not a zero.
    const Quantiles none = SystemStats().planet_mass_quantiles();
    EXPECT_EQ(none.count, 0u);
    EXPECT_TRUE(std::isnan(none.median));
}

// Over real systems, each quantile lies within its stated precision of the
// exact order statistic of every value.
TEST(Statistics, QuantilesOfRealSystemsWithinTheirPrecision) {
    SystemStats st;
    std::vector<double> counts, masses, distances, temperatures;
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        // Sampled with no matching planets; only the shapes of the values matter here.
        const SystemSample s = sampled(make_system(seed), 0);
        st.add(s);
        counts.push_back(double(s.planets.size()));
        for (const PlanetSample& p : s.planets) {
            masses.push_back(p.earth_masses);
            distances.push_back(p.distance);
            if (!p.gas_giant) temperatures.push_back(p.surface_temp_c);
        }
    }
    // Takes the vector by value, so sorting leaves the collected values as they were. The integer
    // ceiling (size × pct + 99) / 100 is the nearest rank, at least 1: 600 values at 10% give rank
    // 60.
    auto exact = [](std::vector<double> v, unsigned pct) {
        std::sort(v.begin(), v.end());
        const std::size_t rank = std::max<std::size_t>(1, (v.size() * pct + 99) / 100);
        return v[rank - 1];
    };
    // Mass and distance bins are spaced by a factor of ten per QUANTILE_BINS_PER_DECADE bins. A
    // value is held to within half a bin, a ratio of 10^(0.5 / bins) either way, and the 1e-12
    // absorbs rounding.
    const double factor = std::pow(10.0, 0.5 / SystemStats::QUANTILE_BINS_PER_DECADE) * (1 + 1e-12);
    struct Check {
        const char* what;
        Quantiles q;
        const std::vector<double>* values;
        bool relative;
        double tolerance;
    };
    const Check checks[] = {
        {"planets per system", st.planets_per_system_quantiles(), &counts, false, 0.0},
        {"planet mass", st.planet_mass_quantiles(), &masses, true, factor},
        {"distance", st.distance_quantiles(), &distances, true, factor},
        {"rocky surface temperature", st.rocky_temperature_quantiles(), &temperatures, false,
         SystemStats::QUANTILE_TEMP_BIN / 2 + 1e-9},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.q.count, c.values->size());
        const std::pair<double, unsigned> got[] = {{c.q.p10, 10}, {c.q.median, 50}, {c.q.p90, 90}};
        for (auto [value, pct] : got) {
            const double want = exact(*c.values, pct);
            // The ratio is checked both ways, since a binned value may lie above or below the
            // exact one.
            if (c.relative) {
                EXPECT_LE(value / want, c.tolerance) << pct << "%: " << value << " for " << want;
                EXPECT_GE(value / want, 1 / c.tolerance) << pct << "%: " << value << " for " << want;
            } else {
                EXPECT_NEAR(value, want, c.tolerance) << pct << "%";
            }
        }
    }
}

// The JSON holds what the summary says, every histogram as edges and counts
// that add up to what was added, and the quantiles.
TEST(Statistics, JsonHoldsSummaryHistogramsAndQuantiles) {
    SystemStats st;
    std::uint64_t meeting = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const System s = make_system(seed);
        // The default criteria are counted independently from the planets, to check the JSON's
        // count of meeting systems.
        const bool met = any_planet_meets(s, Criteria{});
        meeting += met;
        st.add(sample_system(s, Criteria{}));
    }
    const nlohmann::json j = nlohmann::json::parse(st.to_json("1..300"));
    EXPECT_EQ(j.at("seeds"), "1..300");
    const nlohmann::json& sum = j.at("summary");
    EXPECT_EQ(sum.at("systems"), 300u);
    EXPECT_EQ(sum.at("planets"), st.planets());
    EXPECT_EQ(sum.at("gas_giants"), st.gas_giants());
    EXPECT_EQ(sum.at("rocky"), st.planets() - st.gas_giants());
    EXPECT_EQ(sum.at("planets_per_system").at("min"), st.min_planets());
    EXPECT_EQ(sum.at("planets_per_system").at("max"), st.max_planets());
    EXPECT_DOUBLE_EQ(sum.at("planets_per_system").at("mean").get<double>(), double(st.planets()) / 300.0);
    // With no criteria passed, the JSON's criteria field is an empty string.
    EXPECT_EQ(sum.at("criteria"), "");
    EXPECT_EQ(sum.at("systems_meeting_criteria"), meeting);

    // Both histograms take one entry per system, so their counts must add to 300.
    const std::pair<const char*, std::uint64_t> totals[] = {
        {"planets_per_system", 300},
        {"star_mass", 300},
    };
    for (auto [name, total] : totals) {
        std::uint64_t n = 0;
        for (auto c : j.at("histograms").at(name).at("counts")) n += c.get<std::uint64_t>();
        EXPECT_EQ(n, total) << name;
    }
    std::uint64_t by_distance = 0, by_mass = 0;
    // Distance and mass are each split by kind, and the two halves together must hold every planet
    // once.
    for (const char* name : {"distance_rocky", "distance_gas_giant"})
        for (auto c : j.at("histograms").at(name).at("counts")) by_distance += c.get<std::uint64_t>();
    for (const char* name : {"planet_mass_rocky", "planet_mass_gas_giant"})
        for (auto c : j.at("histograms").at(name).at("counts")) by_mass += c.get<std::uint64_t>();
    EXPECT_EQ(by_distance, st.planets());
    EXPECT_EQ(by_mass, st.planets());
    std::uint64_t rocky_counted = 0;
    // Only rocky planets enter the temperature histogram.
    for (auto c : j.at("histograms").at("rocky_surface_temperature").at("counts")) rocky_counted += c.get<std::uint64_t>();
    EXPECT_EQ(rocky_counted, st.planets() - st.gas_giants());

    // Every histogram must have one edge more than bins, edges rising strictly, and a named unit.
    for (const auto& [name, h] : j.at("histograms").items()) {
        SCOPED_TRACE(name);
        const auto& edges = h.at("edges");
        ASSERT_EQ(edges.size(), h.at("counts").size() + 1);
        for (std::size_t i = 1; i < edges.size(); ++i) EXPECT_LT(edges[i - 1].get<double>(), edges[i].get<double>());
        EXPECT_FALSE(h.at("unit").get<std::string>().empty());
    }
    // The planets-per-system bins are whole counts: edge n opens the bin of n.
    const auto& per_system = j.at("histograms").at("planets_per_system");
    // Whole-count bins: edge n opens the bin of n, so the last edge is max + 1, closing the bin of
    // the largest count.
    EXPECT_EQ(per_system.at("edges").front().get<double>(), double(st.min_planets()));
    EXPECT_EQ(per_system.at("edges").back().get<double>(), double(st.max_planets() + 1));

    const std::pair<const char*, Quantiles> quantiles[] = {
        {"planets_per_system", st.planets_per_system_quantiles()},
        {"planet_mass", st.planet_mass_quantiles()},
        {"distance", st.distance_quantiles()},
        {"rocky_surface_temperature", st.rocky_temperature_quantiles()},
    };
    for (const auto& [name, q] : quantiles) {
        SCOPED_TRACE(name);
        const nlohmann::json& jq = j.at("quantiles").at(name);
        EXPECT_EQ(jq.at("count"), q.count);
        // The JSON's quantiles must be exactly the accessors', not recomputed or rounded.
        EXPECT_EQ(jq.at("p10").get<double>(), q.p10);
        EXPECT_EQ(jq.at("median").get<double>(), q.median);
        EXPECT_EQ(jq.at("p90").get<double>(), q.p90);
        EXPECT_FALSE(jq.at("precision").get<std::string>().empty());
    }
}

TEST(Statistics, SampleKeepsGasGiantMarkersOutAndTravelsIntact) {
    const System s = make_system(42);
    // Sampled with two matching planets; read back below, the sample is Earth-like with two
    // matches.
    const SystemSample a = sampled(System{42, s.star, s.planets}, 2);
    ASSERT_EQ(a.planets.size(), s.planets.size());
    for (std::size_t i = 0; i < s.planets.size(); ++i) {
        const Planet& p = s.planets[i];
        EXPECT_EQ(a.planets[i].gas_giant, p.is_gas_giant != 0);
        if (p.is_gas_giant)
            EXPECT_TRUE(std::isnan(a.planets[i].surface_temp_c)) << "a marker, not a temperature";
        else
            EXPECT_EQ(a.planets[i].surface_temp_c, p.surface_temp - 273.0);
    }
    const SystemSample b = decode_sample(encode_sample(a));
    EXPECT_EQ(b.seed, 42u);
    EXPECT_EQ(b.star_mass, a.star_mass);
    EXPECT_TRUE(b.earth_like);
    EXPECT_EQ(b.matching_planets, 2u);
    ASSERT_EQ(b.planets.size(), a.planets.size());
    for (std::size_t i = 0; i < a.planets.size(); ++i) {
        EXPECT_EQ(b.planets[i].distance, a.planets[i].distance);
        EXPECT_EQ(b.planets[i].earth_masses, a.planets[i].earth_masses);
        // NaN never equals itself, so the gas giant's marker is compared by isnan.
        EXPECT_EQ(std::isnan(b.planets[i].surface_temp_c), std::isnan(a.planets[i].surface_temp_c));
        EXPECT_EQ(b.planets[i].gas_giant, a.planets[i].gas_giant);
    }
    std::string bytes = encode_sample(a);
    // Bytes cut short by one must throw, not decode a partial sample.
    EXPECT_THROW(decode_sample(std::string_view(bytes).substr(0, bytes.size() - 1)), std::runtime_error);
}

// A SystemStats is a plain value although its counts live behind a pointer: a
// copy holds counts of its own, a move takes them along, and a value that
// was moved from takes a new one.
TEST(Statistics, CopiesHoldTheirOwnCountsAndMovesTakeThemAlong) {
    // Moves must not throw, as the static_assert requires at compile time.
    static_assert(std::is_nothrow_move_constructible_v<SystemStats> && std::is_nothrow_move_assignable_v<SystemStats>);
    SystemStats a;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) a.add(sampled(make_system(seed), seed % 3 == 0 ? 1 : 0));
    const std::string bytes = a.serialise(), json = a.to_json("1..30");

    SystemStats copy = a;
    EXPECT_EQ(copy.serialise(), bytes);
    EXPECT_EQ(copy.to_json("1..30"), json);
    // Growing the copy must leave the original's bytes and JSON as they were.
    copy.add(sampled(make_system(31), 0));
    EXPECT_EQ(a.serialise(), bytes) << "adding to a copy changed the original";
    EXPECT_EQ(a.to_json("1..30"), json);
    const std::string grown = copy.serialise();
    EXPECT_NE(grown, bytes);

    SystemStats assigned;
    assigned.add(sampled(make_system(99), 0));
    assigned = a;
    EXPECT_EQ(assigned.serialise(), bytes);
    const SystemStats& same = assigned;
    // Self-assignment through a reference must keep the counts.
    assigned = same;
    EXPECT_EQ(assigned.serialise(), bytes) << "assigned to itself";

    SystemStats moved = std::move(copy);
    EXPECT_EQ(moved.serialise(), grown);
    SystemStats moved_again;
    moved_again = std::move(moved);
    EXPECT_EQ(moved_again.serialise(), grown);
    // The moved-from copy and moved are reassigned and must work again as full values.
    copy = a;
    moved = a;
    EXPECT_EQ(copy.serialise(), bytes);
    EXPECT_EQ(moved.serialise(), bytes);

    // One that never had a system: copies, plots and bytes as a fresh one's.
    const SystemStats none;
    const SystemStats none_copy = none;
    EXPECT_EQ(none_copy.serialise(), SystemStats().serialise());
    EXPECT_EQ(none_copy.to_json("none"), SystemStats().to_json("none"));
    // Even with no systems, a value gives five plots.
    EXPECT_EQ(none_copy.plots().size(), 5u);
    SystemStats filled = a;
    // Merging stats that never had a system changes nothing.
    filled.merge(none);
    EXPECT_EQ(filled.serialise(), bytes);
}

}  // namespace
}  // namespace orrery::testing
