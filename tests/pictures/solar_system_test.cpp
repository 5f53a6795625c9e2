// Our Solar System as a system like a seed's: its published values, checked
// against figures of other forms (masses in kilograms, diameters, Kepler's
// third law, where the planets stood at J2000.0); its table with the
// planets' names and the source; the comparison with a seed, from the
// library and from orrery-lab; the orbit view turned as the real orbits
// are; the Earth's ocean in the diagram; and the worksheet's question on how
// a seed's system differs from ours.
#include <cmath>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orrery.h>
#include <orrery/pictures.h>

#include "picture_tools.h"
#include "pictures/xml.h"
#include "support/scratch_dir.h"

namespace orrery::testing::solar_system_pages {
namespace {

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

constexpr double PI = 3.14159265358979323846;

// Each planet in other published forms: mass in 10^24 kg and equatorial
// diameter in km (NASA's fact sheet, metric), with the Earth's mass
// 5.9724e24 kg; each year follows from the distance by Kepler's third law.
struct Published {
    const char* name;
    double mass_1e24_kg;
    double diameter_km;
    bool giant;
};

const Published PLANETS[] = {
    {"Mercury", 0.330, 4879, false}, {"Venus", 4.87, 12104, false},   {"Earth", 5.97, 12756, false},
    {"Mars", 0.642, 6792, false},    {"Jupiter", 1898, 142984, true}, {"Saturn", 568, 120536, true},
    {"Uranus", 86.8, 51118, true},   {"Neptune", 102, 49528, true},
};

TEST(SolarSystem, ValuesAreThePublishedOnes) {
    const System sol = solar_system();
    ASSERT_EQ(sol.planets.size(), std::size(PLANETS));
    EXPECT_EQ(sol.star.mass_ratio, 1.0);
    EXPECT_EQ(sol.star.luminosity_ratio, 1.0);
    for (std::size_t i = 0; i < sol.planets.size(); ++i) {
        const Planet& p = sol.planets[i];
        const Published& q = PLANETS[i];
        SCOPED_TRACE(q.name);
        EXPECT_NEAR(p.mass * EARTH_MASSES_PER_SOLAR_MASS, q.mass_1e24_kg / 5.9724, q.mass_1e24_kg / 5.9724 * 0.01);
        EXPECT_NEAR(p.radius, q.diameter_km / 2, q.diameter_km * 0.005);
        EXPECT_EQ(p.is_gas_giant != 0, q.giant);
        const double kepler_days = std::sqrt(p.distance * p.distance * p.distance) * 365.25;
        // The sheet's distances are mean distances, its years sidereal:
        // they agree by Kepler's law to 1.3% (Neptune) or better.
        EXPECT_NEAR(p.year_days, kepler_days, kepler_days * 0.015);
        if (i > 0) {
            EXPECT_GT(p.distance, sol.planets[i - 1].distance);
        }
    }
    // The Earth: 1 g, 1 atmosphere (1013 millibars), 15 degrees C and its
    // oceans over 71% of it.
    const Planet& earth = sol.planets[2];
    EXPECT_NEAR(earth.surface_gravity, 1.0, 1e-9);
    EXPECT_NEAR(earth.surface_pressure, 1013, 2);
    EXPECT_NEAR(earth.surface_temp - 273.0, 15.0, 1e-9);
    EXPECT_NEAR(earth.hydrosphere, 0.71, 1e-9);
    EXPECT_EQ(solar_system().planets.size(), 8u) << "a second call gives the same system";
}

// The table names the planets and the source; the Earth's water is there,
// the giants have no surface values, Mercury's spin is in resonance.
TEST(SolarSystem, TableNamesThePlanetsAndTheSource) {
    const std::string table = planets_html(solar_system());
    for (const Published& q : PLANETS) EXPECT_TRUE(has(table, "<th scope=\"row\">" + std::string(q.name) + "</th>"));
    EXPECT_TRUE(has(table, "NASA&#39;s Planetary Fact Sheet"));
    EXPECT_TRUE(has(table, ">71.0</td>"));
    EXPECT_TRUE(has(table, "spin in resonance with the orbit"));
    EXPECT_EQ(count_of(table, "title=\"no solid surface\""), 4u * 4u);
    const std::string page = system_page(solar_system());
    EXPECT_TRUE(has(page, "<h1>Planetary system of the Solar System</h1>"));
    EXPECT_TRUE(has(page, "Made by orrery-lab page --solar-system."));
    // A seed's table keeps its numbers.
    EXPECT_TRUE(has(planets_html(make_system(42)), "<th scope=\"row\">13</th>"));
}

// Our Solar System's moons, rings, belts, airs and the Sun's name are not
// the model's to make up: no picture or page of it shows any the worlds
// layer would invent for its planets, while a seed beside it keeps its own.
TEST(SolarSystem, NoPictureInventsItsWorlds) {
    const System sol = solar_system();
    const System seed = make_system(6);  // a giant with moons and rings, and belts
    const std::string invented = make_worlds(sol).star_name;
    const std::string seed_svg = system_svg(seed);
    for (const char* part : {"class=\"moons\"", "class=\"rings-front\"", "class=\"belt"})
        ASSERT_GT(count_of(seed_svg, part), 0u) << part << ": seed 6 no longer shows it; choose another seed";
    struct Case {
        const char* what;
        std::string text;
        bool ours_alone;
    };
    const std::vector<Case> cases = {
        {"its diagram", system_svg(sol), true},
        {"its page", system_page(sol), true},
        {"its worksheet", worksheet_page(sol), true},
        {"the seed's poster", poster_page(seed), false},
        {"the seed beside it", comparison_page(seed, sol), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(has(c.text, invented)) << "the Sun named " << invented;
        if (!c.ours_alone) continue;
        EXPECT_FALSE(has(c.text, "The air of ") || has(c.text, "The moons of "));
        for (const char* part : {"class=\"moons\"", "class=\"rings-front\"", "class=\"belt"})
            EXPECT_EQ(count_of(c.text, part), 0u) << part;
    }
}

// A seed beside ours: from the library and from orrery-lab (--compare sol,
// and the page of --solar-system).
TEST(SolarSystem, ComparesWithASeedFromTheLibraryAndTheCommandLine) {
    const System a = make_system(42);
    const std::string page = comparison_page(a, solar_system());
    EXPECT_TRUE(has(page, "<h1>Seed 42 beside the Solar System</h1>"));
    EXPECT_TRUE(has(page, "<th scope=\"col\">The Solar System</th>"));
    EXPECT_TRUE(std::regex_search(page, std::regex("Gas giants</th>\\s*<td>2</td>\\s*<td>4</td>")));
    EXPECT_TRUE(has(page, "Planetary Fact Sheet"));
    EXPECT_TRUE(has(page, "Made by orrery-lab page --seed 42 --compare sol."));
    ScratchDir dir("compare-sol");
    auto run = lab_run({"page", "--seed", "42", "--compare", "sol"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), page);
    run = lab_run({"page", "--solar-system"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), system_page(solar_system()));
    run = lab_run({"page", "--solar-system", "--worksheet"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), worksheet_page(solar_system()));
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"page", "--seed", "1", "--solar-system"},
          std::vector<std::string>{"page", "--seed", "1", "--compare", "Sol"}}) {
        run = lab_run(bad, dir.path());
        EXPECT_EQ(run->exit_code(), 2) << bad.back();
        EXPECT_EQ(run->out(), "");
    }
}

nlohmann::json orbit_data(const std::string& html) {
    const std::string open = "class=\"orbit-data\">";
    const std::size_t start = html.find(open) + open.size();
    return nlohmann::json::parse(html.substr(start, html.find("</script>", start) - start));
}

// The orbit view turns the orbits as they are: where the Earth and Jupiter
// stood at J2000.0 (seen from the Sun, the Earth at ecliptic longitude
// 100.4 degrees, opposite the Sun's 280.5; Jupiter near 36), Mercury tilted
// 7.0 degrees, the Earth not at all.
TEST(SolarSystem, OrbitViewTurnsTheRealOrbits) {
    const nlohmann::json data = orbit_data(orbits_html(solar_system()));
    ASSERT_EQ(data["planets"].size(), 8u);
    auto longitude_at_epoch = [&](int n) {
        const nlohmann::json& d = data["planets"][n - 1];
        OrbitInSpace o;
        o.semi_major_axis = d["a"].get<double>();
        o.eccentricity = d["e"].get<double>();
        o.period_days = d["year"].get<double>();
        o.inclination = d["i"].get<double>();
        o.ascending_node = d["node"].get<double>();
        o.argument_of_periapsis = d["peri"].get<double>();
        o.mean_anomaly_at_epoch = d["m0"].get<double>();
        const StateInSpace s = state_at(o, 0.0);
        double deg = std::atan2(s.y, s.x) * 180 / PI;
        return deg < 0 ? deg + 360 : deg;
    };
    EXPECT_NEAR(longitude_at_epoch(3), 100.4, 0.3);
    EXPECT_NEAR(longitude_at_epoch(5), 36.3, 0.5);
    EXPECT_NEAR(data["planets"][0]["i"].get<double>() * 180 / PI, 7.0, 0.01);
    EXPECT_EQ(data["planets"][2]["i"].get<double>(), 0.0);
    for (const nlohmann::json& d : data["planets"])
        for (const char* angle : {"node", "peri", "m0"}) {
            EXPECT_GE(d[angle].get<double>(), 0.0);
            EXPECT_LT(d[angle].get<double>(), 2 * PI);
        }
}

// The Earth keeps its ocean ring in the Solar System's row, and it alone.
TEST(SolarSystem, EarthKeepsItsOceanInTheDiagram) {
    const std::string svg = system_svg(make_system(42), DiagramOptions{true});
    for (const Published& q : PLANETS) {
        SCOPED_TRACE(q.name);
        const std::size_t at = svg.find("<title>" + std::string(q.name) + ":");
        ASSERT_NE(at, std::string::npos);
        const std::string group = svg.substr(at, svg.find("</g>", at) - at);
        EXPECT_EQ(count_of(group, "<circle"), std::string(q.name) == "Earth" ? 2u : 1u);
    }
}

// Each seed's worksheet asks how its system differs from ours, with the
// table to answer from; the answer is the two systems' own numbers.
TEST(SolarSystem, WorksheetAsksHowASystemDiffersFromOurs) {
    for (std::uint32_t seed : {42u, 7u, 552u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        const std::vector<WorksheetItem> items = worksheet_items(s);
        const WorksheetItem& ours = items.back();
        ASSERT_TRUE(has(ours.question, "differ from ours")) << ours.question;
        std::size_t giants = 0, heaviest = 0;
        for (std::size_t i = 0; i < s.planets.size(); ++i) {
            giants += s.planets[i].is_gas_giant != 0;
            if (s.planets[i].mass > s.planets[heaviest].mass) heaviest = i;
        }
        EXPECT_TRUE(
            has(ours.answer, "It has " + std::to_string(s.planets.size()) + " planets, " + std::to_string(giants)))
            << ours.answer;
        EXPECT_TRUE(has(ours.answer, "against our 8 planets and 4 gas giants")) << ours.answer;
        EXPECT_TRUE(has(ours.answer, "ours, Jupiter, has 317.8.")) << ours.answer;
        EXPECT_EQ(ours.planets, std::vector<int>{static_cast<int>(heaviest + 1)});
        EXPECT_TRUE(has(ours.answer, s.star.mass_ratio < 1 ? "lighter than the Sun" : "heavier than the Sun"));
        const std::string sheet = worksheet_page(s);
        EXPECT_TRUE(has(sheet, "<caption>This system beside ours</caption>"));
        EXPECT_TRUE(has(sheet, "<th scope=\"col\">The Solar System</th>"));
    }
    // Ours is not asked to differ from itself.
    for (const WorksheetItem& it : worksheet_items(solar_system()))
        EXPECT_FALSE(has(it.question, "differ from ours"));
}

}  // namespace
}  // namespace orrery::testing::solar_system_pages
