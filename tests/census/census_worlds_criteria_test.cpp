// Searching by the worlds' values: orrery-lab find and orrery-census asked
// for a breathable world or a giant with a large moon. Every planet found
// is checked against its world as make_worlds gives it, and every planet of
// the range whose world qualifies must be found: nothing made up, nothing
// missed. The census's catalogue holds find's very lines.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/criteria.h>
#include <orrery/generator.h>
#include <orrery/system.h>
#include <orrery/worlds.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Found = std::set<std::pair<std::uint32_t, int>>;  // (seed, planet number from 1)

Found found_in(const std::string& jsonl) {
    Found found;
    std::istringstream in(jsonl);
    std::string line;
    while (std::getline(in, line)) {
        const nlohmann::json j = nlohmann::json::parse(line);
        found.emplace(j.at("seed").get<std::uint32_t>(), j.at("planet").at("number").get<int>());
    }
    return found;
}

// The largest moon's mass in Earth masses, or -1 for a planet without moons.
double largest_moon(const World& w) {
    double most = -1.0;
    for (const Moon& m : w.moons) most = std::max(most, m.mass * EARTH_MASSES_PER_SOLAR_MASS);
    return most;
}

struct Case {
    const char* what;
    std::vector<std::string> options;
    // Whether the planet and its world qualify, from the worlds' own values.
    bool (*qualifies)(const Planet& p, const World& w);
};

TEST(WorldsCriteria, FindAndTheCensusFindEveryQualifyingWorldAndNoOther) {
    const std::uint32_t first = 1, last = 2000;
    const std::string range = std::to_string(first) + ".." + std::to_string(last);
    const std::vector<Case> cases = {
        {"a breathable world",
         {"--no-defaults", "--breathable"},
         [](const Planet& p, const World& w) { return !p.is_gas_giant && w.air.verdict == Breath::breathable; }},
        {"an Earth-like breathable world",
         {"--breathable", "--temp-c", "-20:50", "--gravity", "0.5:2", "--pressure", "0.2:5", "--hydrosphere", ":"},
         [](const Planet& p, const World& w) {
             return !p.is_gas_giant && w.air.verdict == Breath::breathable && p.surface_temp - 273.0 >= -20 &&
                    p.surface_temp - 273.0 <= 50 && p.surface_gravity >= 0.5 && p.surface_gravity <= 2 &&
                    p.surface_pressure / 1000.0 >= 0.2 && p.surface_pressure / 1000.0 <= 5 &&
                    !has_runaway_greenhouse(p);
         }},
        {"a giant with a moon of a hundredth of Earth's mass or more",
         {"--no-defaults", "--kind", "gas-giant", "--moon-mass", "0.01:"},
         [](const Planet& p, const World& w) { return p.is_gas_giant && largest_moon(w) >= 0.01; }},
        {"a planet whose largest moon is lighter than Earth's Moon",
         {"--no-defaults", "--moon-mass", ":0.0123"},
         [](const Planet&, const World& w) { return !w.moons.empty() && largest_moon(w) <= 0.0123; }},
    };
    // What the worlds say, seed by seed.
    std::vector<std::pair<System, Worlds>> systems;
    Generator gen;
    for (std::uint32_t seed = first; seed <= last; ++seed) {
        System s;
        gen.generate(seed, s);
        Worlds w = make_worlds(s);
        systems.emplace_back(std::move(s), std::move(w));
    }
    ScratchDir dir("worlds-criteria");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Found want;
        for (const auto& [system, worlds] : systems)
            for (std::size_t i = 0; i < system.planets.size(); ++i)
                if (c.qualifies(system.planets[i], worlds.planets[i])) want.emplace(system.seed, int(i + 1));
        ASSERT_FALSE(want.empty()) << "the range must hold such a world";

        std::vector<std::string> find = {ORRERY_LAB_BINARY, "find", "--seeds", range, "--format", "jsonl"};
        find.insert(find.end(), c.options.begin(), c.options.end());
        auto found = run_child(find, {.dir = dir.path()}, 120s);
        ASSERT_EQ(found->describe(), "exit 0") << found->err();
        EXPECT_EQ(found_in(found->out()), want);

        fs::remove_all(dir / "out");
        std::vector<std::string> census = {ORRERY_CENSUS_BINARY, "--seeds", range, "-o", "out", "--chunk", "300",
                                           "--catalogue",        "jsonl"};
        census.insert(census.end(), c.options.begin(), c.options.end());
        auto counted = run_child(census, {.dir = dir.path()}, 120s);
        ASSERT_EQ(counted->describe(), "exit 0") << counted->err();
        EXPECT_TRUE(read_file(dir / "out/catalogue.jsonl") == found->out());
        const nlohmann::json summary = nlohmann::json::parse(read_file(dir / "out/summary.json"));
        EXPECT_EQ(summary.at("matching_planets").get<std::size_t>(), want.size());
    }
}

// The worlds' criteria are part of the question a census records: a census
// of breathable worlds does not resume as one of all worlds, and the
// criteria read back as they were asked.
TEST(WorldsCriteria, AreNamedInTheCriteriaTextAndRefusedWhereNothingCanMeetThem) {
    Criteria c = Criteria::none();
    c.breathable = true;
    c.moon_mass_earth = Interval{0.01, HUGE_VAL};
    EXPECT_EQ(criteria_arguments(c), "--no-defaults --breathable --moon-mass 0.01:");
    EXPECT_TRUE(asks_worlds(c));
    EXPECT_FALSE(asks_worlds(Criteria::none()));
    EXPECT_FALSE(asks_worlds(Criteria::earth_like()));

    struct Nothing {
        const char* what;
        Criteria criteria;
        const char* says;
    };
    Criteria giant_air = Criteria::none();
    giant_air.kind = PlanetKind::gas_giant;
    giant_air.breathable = true;
    Criteria negative_moon = Criteria::none();
    negative_moon.moon_mass_earth = Interval{-2.0, -1.0};
    for (const Nothing& n :
         std::vector<Nothing>{{"gas giants with air to breathe", giant_air, "none has air a person could breathe"},
                              {"a moon of negative mass", negative_moon, "moon-mass -2:-1 is out of reach"}}) {
        SCOPED_TRACE(n.what);
        EXPECT_NE(why_nothing_can_match(n.criteria).find(n.says), std::string::npos)
            << why_nothing_can_match(n.criteria);
    }
}

}  // namespace
}  // namespace orrery::testing
