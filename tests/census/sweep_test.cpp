// Sweep files read into their points, and the Sobol sequence behind a Sobol
// sample: its nets, the properties that make it a low-discrepancy sequence,
// which a wrong direction number or a wrong recurrence breaks.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/sweep.h>

namespace orrery::testing {
namespace {

// The first 2^m points of every dimension take each multiple of 2^-m once:
// each coordinate's first m bits run through every value (a (0, m, 1)-net).
TEST(Sobol, EveryDimensionsFirstPowerOfTwoPointsAreTheMultiplesOfItsInverse) {
    constexpr unsigned m = 10;
    for (unsigned d = 1; d <= SOBOL_DIMENSIONS; ++d) {
        std::set<std::uint32_t> seen;
        for (std::uint64_t i = 0; i < (1u << m); ++i) {
            const double x = sobol_point(i, SOBOL_DIMENSIONS)[d - 1];
            ASSERT_GE(x, 0.0);
            ASSERT_LT(x, 1.0);
            seen.insert(static_cast<std::uint32_t>(std::floor(x * (1u << m))));
        }
        EXPECT_EQ(seen.size(), 1u << m) << "dimension " << d;
    }
}

// The first two dimensions form a (0, m, 2)-net: every box of area 2^-m
// with sides 2^-a by 2^-(m-a) holds exactly one of the first 2^m points.
// Later pairs are nets with a larger t only; this pair is exact for any m.
TEST(Sobol, FirstTwoDimensionsAreANetOfQualityZero) {
    constexpr unsigned m = 8;
    std::vector<std::vector<double>> points;
    for (std::uint64_t i = 0; i < (1u << m); ++i) points.push_back(sobol_point(i, 2));
    for (unsigned a = 0; a <= m; ++a) {
        std::set<std::pair<std::uint32_t, std::uint32_t>> boxes;
        for (const auto& p : points)
            boxes.insert({static_cast<std::uint32_t>(std::floor(p[0] * (1u << a))),
                          static_cast<std::uint32_t>(std::floor(p[1] * (1u << (m - a))))});
        EXPECT_EQ(boxes.size(), 1u << m) << "boxes of 2^-" << a << " by 2^-" << (m - a);
    }
}

// A point is the same in every number of dimensions: a sweep over more
// parameters adds coordinates, it does not move the others.
TEST(Sobol, CoordinatesDoNotDependOnTheDimensionCount) {
    for (std::uint64_t i : {0ull, 1ull, 2ull, 77ull, 1000003ull}) {
        const std::vector<double> all = sobol_point(i, SOBOL_DIMENSIONS);
        for (unsigned d = 1; d <= SOBOL_DIMENSIONS; ++d) {
            const std::vector<double> some = sobol_point(i, d);
            EXPECT_EQ(std::vector<double>(all.begin(), all.begin() + d), some) << "point " << i;
        }
    }
    EXPECT_EQ(sobol_point(0, 3), std::vector<double>({0.0, 0.0, 0.0})) << "the sequence starts at the origin";
    EXPECT_THROW(sobol_point(0, 0), std::invalid_argument);
    EXPECT_THROW(sobol_point(0, SOBOL_DIMENSIONS + 1), std::invalid_argument);
    EXPECT_THROW(sobol_point(std::uint64_t(1) << 32, 1), std::invalid_argument);
}

std::vector<double> values_of(const Sweep& s, double Parameters::*member) {
    std::vector<double> v;
    for (const Parameters& p : s.points) v.push_back(p.*member);
    return v;
}

TEST(SweepFile, GridTakesEveryCombinationTheFirstParameterSlowest) {
    const SweepReading r = read_sweep_json(
        R"({"kind": "grid", "parameters": {"dust_density": [0.001, 0.004], "gas_to_dust": {"from": 20, "to": 80, "count": 4}}})");
    ASSERT_TRUE(r.sweep) << r.error;
    EXPECT_EQ(r.sweep->names, std::vector<std::string>({"dust_density", "gas_to_dust"}));
    EXPECT_EQ(values_of(*r.sweep, &Parameters::dust_density),
              std::vector<double>({0.001, 0.001, 0.001, 0.001, 0.004, 0.004, 0.004, 0.004}));
    EXPECT_EQ(values_of(*r.sweep, &Parameters::gas_to_dust), std::vector<double>({20, 40, 60, 80, 20, 40, 60, 80}));
    // Every other parameter keeps the base's value.
    Parameters base;
    base.critical_mass = 2e-5;
    const SweepReading from_base = read_sweep_json(R"({"kind": "grid", "parameters": {"gas_to_dust": [30]}})", base);
    ASSERT_TRUE(from_base.sweep) << from_base.error;
    Parameters want = base;
    want.gas_to_dust = 30;
    EXPECT_EQ(from_base.sweep->points, std::vector<Parameters>({want}));
}

TEST(SweepFile, SobolMapsTheSequenceOntoEachRangeInTheFilesOrder) {
    const SweepReading r = read_sweep_json(
        R"({"kind": "sobol", "points": 8, "parameters": {"gas_to_dust": {"from": 10, "to": 90}, "dust_density": {"from": 0.001, "to": 0.003}}})");
    ASSERT_TRUE(r.sweep) << r.error;
    ASSERT_EQ(r.sweep->points.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const std::vector<double> u = sobol_point(i, 2);
        EXPECT_EQ(r.sweep->points[i].gas_to_dust, 10 + u[0] * (90 - 10));
        EXPECT_EQ(r.sweep->points[i].dust_density, 0.001 + u[1] * (0.003 - 0.001));
    }
}

// The one form of a file: the same sweep written differently reads to the
// same text, so that a resume compares sweeps, not spellings.
TEST(SweepFile, OneFormWhateverTheSpelling) {
    const SweepReading a = read_sweep_json(R"({"parameters": {"gas_to_dust": [40, 60.0, 8e1]}, "kind": "grid"})");
    const SweepReading b = read_sweep_json("{\n\"kind\":\"grid\",\"parameters\":{\"gas_to_dust\":[4e1,60,80.000]}}");
    ASSERT_TRUE(a.sweep && b.sweep) << a.error << b.error;
    EXPECT_EQ(a.sweep->text, b.sweep->text);
    EXPECT_EQ(a.sweep->text,
              "{\n  \"kind\": \"grid\",\n  \"parameters\": {\n    \"gas_to_dust\": [40, 60, 80]\n  }\n}\n");
    const SweepReading again = read_sweep_json(a.sweep->text);
    ASSERT_TRUE(again.sweep) << again.error;
    EXPECT_EQ(again.sweep->points, a.sweep->points);
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> f(1);
    for (char c : line) {
        if (c == ',')
            f.emplace_back();
        else
            f.back() += c;
    }
    return f;
}

TEST(SweepFile, TableHoldsEveryPointsRatesAsTextThatReadsBackToTheSameDoubles) {
    const SweepReading r = read_sweep_json(R"({"kind": "grid", "parameters": {"dust_density": [0.001, 0.003]}})");
    ASSERT_TRUE(r.sweep) << r.error;
    std::vector<SweepPointResult> results(2);
    results[0].planets = 120;
    results[0].rates = rates_of(-HUGE_VAL, HUGE_VAL, 10, 1, 2, 4);
    results[1].rates = rates_of(-HUGE_VAL, HUGE_VAL, 0, 0, 0, 0);  // no systems: NaN
    const std::string csv = sweep_points_csv(*r.sweep, results);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(fields(csv.substr(at, end - at)));
    ASSERT_EQ(rows.size(), 3u) << csv;
    EXPECT_EQ(rows[0], fields("point,dust_density,parameters,systems,planets,matching_systems,matching_planets,"
                              "matching_planets_squared,share,share_low,share_high,per_system,per_system_low,"
                              "per_system_high"));
    const std::vector<std::string> head = {"1", "0.001", parameters_identity(r.sweep->points[0]), "10", "120", "1",
                                           "2", "4"};
    EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 8), head);
    const CriteriaRates& rates = results[0].rates;
    const double want[] = {rates.share.value,      rates.share.low,      rates.share.high,
                           rates.per_system.value, rates.per_system.low, rates.per_system.high};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(std::stod(rows[1][8 + k]), want[k]) << rows[0][8 + k];
    EXPECT_EQ(std::vector<std::string>(rows[2].begin() + 8, rows[2].end()), std::vector<std::string>(6, ""))
        << "NaN is an empty field";
    EXPECT_NE(sweep_points_json(*r.sweep, results).find("\"share\": null"), std::string::npos);
    EXPECT_THROW(sweep_points_csv(*r.sweep, std::vector<SweepPointResult>(1)), std::invalid_argument);
}

}  // namespace
}  // namespace orrery::testing
