// The system diagram as its readers meet it: parsed by a real XML parser and
// drawn by a real renderer, its planets where the report puts them, and
// what a planet looks like (kind, temperature, water, locked spin) as the
// legend says. Tools that are not installed make their tests skip, saying so.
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
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orrery.h>
#include <orrery/pictures.h>

#include "picture_tools.h"
#include "pictures/palette_and_bodies.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "text/fixed_decimals.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using orrery::PlanetLook;

// What a planet looks like

TEST(PicturesLook, KindAndTemperatureClassTheWayTheLegendSays) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int gas_giant;
        double kelvin;
        double hydrosphere;
        PlanetLook look;
        bool water;
    };
    const Case cases[] = {
        {1, HUGE_VALUE, HUGE_VALUE, PlanetLook::gas_giant, false},
        {1, 300.0, 0.9, PlanetLook::gas_giant, false},  // a giant never shows an ocean
        {0, 272.99, 0.0, PlanetLook::rocky_cold, false},
        {0, 273.0, 0.5, PlanetLook::rocky_temperate, true},  // 0 degrees C
        {0, 323.0, 0.49, PlanetLook::rocky_temperate, false},  // 50 degrees C
        {0, 323.01, 1.0, PlanetLook::rocky_hot, true},
        {0, -5.0, 0.7, PlanetLook::rocky_cold, true},
        {0, nan, nan, PlanetLook::rocky_unknown, false},
        {0, HUGE_VALUE, 1.5, PlanetLook::rocky_unknown, false},
    };
    for (const Case& c : cases) {
        Planet p;
        p.is_gas_giant = c.gas_giant;
        p.surface_temp = c.kelvin;
        p.hydrosphere = c.hydrosphere;
        EXPECT_EQ(planet_look(p), c.look) << c.kelvin;
        EXPECT_EQ(shows_water(p), c.water) << c.kelvin << " " << c.hydrosphere;
    }
}

TEST(PicturesLook, LockedSpinIsSeenInTheReferenceSystems) {
    // Seed 1546's planet 2 turns in resonance with its eccentric orbit.
    const System s = make_system(1546);
    ASSERT_GE(s.planets.size(), 2u);
    EXPECT_TRUE(spin_locked(s.planets[1]));
    EXPECT_FALSE(spin_locked(s.planets[0]));
    // A circular orbit locks to one day per year, without resonance.
    Planet p;
    p.year_days = 120.5;
    p.day_hours = 120.5 * 24.0;
    EXPECT_TRUE(spin_locked(p));
    p.day_hours = 120.5;
    EXPECT_FALSE(spin_locked(p));
}

// The diagram


// Disc centre of every planet, by number, read from the drawing.
std::map<int, double> planet_x(const std::string& svg) {
    std::map<int, double> xs;
    const std::string group = "<g id=\"planet-";
    for (std::size_t at = svg.find(group); at != std::string::npos; at = svg.find(group, at + 1)) {
        const int number = std::stoi(svg.substr(at + group.size()));
        const std::size_t disc = svg.find("<circle", at);
        xs[number] = std::stod(attribute_at(svg, disc, "cx"));
    }
    return xs;
}

class PicturesGolden : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(PicturesGolden, DiagramParsesRendersAndNumbersPlanetsAsTheReport) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    const std::uint32_t seed = GetParam();
    const System s = make_system(seed);
    const std::string svg = system_svg(System{seed, s.star, s.planets});
    ScratchDir dir("diagram");
    write_file(dir / "system.svg", svg);
    check_svg(xmllint, rsvg, dir / "system.svg");

    // One disc per planet, numbered in list order, each titled with its own
    // distance as the report prints it.
    const std::map<int, double> xs = planet_x(svg);
    ASSERT_EQ(xs.size(), s.planets.size());
    for (std::size_t i = 0; i < s.planets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        SCOPED_TRACE("planet " + n);
        EXPECT_NE(svg.find("<title>Planet " + n + ": " + (s.planets[i].is_gas_giant ? "gas giant" : "rocky") +
                           ", " + fixed(s.planets[i].distance, 3) + " AU"),
                  std::string::npos);
        EXPECT_EQ(xpath_string(xmllint, dir / "system.svg",
                               "//*[@id='planet-" + n + "']/*[local-name()='text']"),
                  n);
    }
    // Farther planets are drawn farther right, whatever their list order.
    for (std::size_t i = 0; i < s.planets.size(); ++i)
        for (std::size_t j = 0; j < s.planets.size(); ++j)
            if (s.planets[i].distance < s.planets[j].distance) {
                EXPECT_LT(xs.at(int(i + 1)), xs.at(int(j + 1))) << i + 1 << " and " << j + 1;
            }

    // The title names the seed and the star.
    EXPECT_NE(svg.find("Seed " + std::to_string(seed) + ": "), std::string::npos);
    EXPECT_NE(svg.find("Star of " + fixed(s.star.mass_ratio, 3) + " solar masses, luminosity " +
                       fixed(s.star.luminosity_ratio, 3)),
              std::string::npos);
    // A gas giant's marker values never reach the drawing as coordinates.
    EXPECT_LT(widest_number_in_attributes(svg), 7u) << "an absurd coordinate";

    // Inline under a page's heading, the diagram leaves out its own headline
    // and keeps the rest. In both, the dashed ecosphere line starts below
    // its label (font 18: the letters reach about 5 px under the baseline).
    const std::string inline_part = system_diagram_html(System{seed, s.star, s.planets});
    EXPECT_EQ(inline_part.find("Seed " + std::to_string(seed) + ": "), std::string::npos);
    EXPECT_NE(inline_part.find("Star of " + fixed(s.star.mass_ratio, 3)), std::string::npos);
    for (const std::string* drawing : {&svg, &inline_part}) {
        const std::regex dashed(R"re(<line x1="([-0-9.]+)" y1="([-0-9.]+)" x2="[-0-9.]+" y2="([-0-9.]+)"[^>]*stroke-dasharray="9 6")re");
        const std::regex label(R"re(<text x="([-0-9.]+)" y="([-0-9.]+)" font-size="18"[^>]*>ecosphere radius [0-9.]+ AU<)re");
        std::smatch line_at, label_at;
        ASSERT_TRUE(std::regex_search(*drawing, line_at, dashed)) << "no ecosphere line";
        ASSERT_TRUE(std::regex_search(*drawing, label_at, label)) << "no ecosphere label";
        EXPECT_EQ(line_at[1], label_at[1]) << "the label stands over its line";
        EXPECT_GT(std::stod(line_at[2]), std::stod(label_at[2]) + 5) << "the line crosses its label";
        EXPECT_GT(std::stod(line_at[3]), std::stod(line_at[2]) + 100) << "the line reaches down to the axis";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PicturesGolden, ::testing::ValuesIn(golden_seeds()),
                         [](const auto& info) { return "seed_" + std::to_string(info.param); });

TEST(PicturesDiagram, AxisReachesEveryPlanetAndOddValuesStayDrawable) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    System s = make_system(42);
    auto planet = [](double a, double e, int giant, double radius_km, double kelvin) {
        Planet p;
        p.distance = a, p.eccentricity = e, p.is_gas_giant = giant, p.radius = radius_km;
        p.surface_temp = giant ? HUGE_VALUE : kelvin;
        p.hydrosphere = giant ? HUGE_VALUE : 0.0;
        p.mass = 1e-6;
        return p;
    };
    s.planets.push_back(planet(0.004, 0.5, 0, 1737.0, 900.0));   // inside any usual axis
    s.planets.push_back(planet(700.0, 0.9, 1, 120000.0, 0.0));  // apoapsis at 1330 AU
    s.planets.push_back(planet(3.0, 0.1, 0, 0.0, nan));          // no radius, no temperature
    s.planets.back().albedo = -0.4;
    s.planets.back().hydrosphere = nan;
    s.planets.push_back(planet(2.0, 1.5, 0, 3000.0, 250.0));     // an orbit that is no ellipse
    s.planets.push_back(planet(nan, 0.1, 0, 5000.0, 280.0));     // nowhere to draw it
    const std::string svg = system_svg(System{7, s.star, s.planets});
    ScratchDir dir("odd");
    write_file(dir / "odd.svg", svg);
    check_svg(xmllint, rsvg, dir / "odd.svg");

    for (const char* bad : {"nan", "inf", "e+"}) EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
    EXPECT_NE(svg.find("rocky, temperature unknown"), std::string::npos);
    // The axis widens by whole decades to hold them.
    for (const char* tick : {">0.001<", ">10000<"}) EXPECT_NE(svg.find(tick), std::string::npos) << tick;
    const std::map<int, double> xs = planet_x(svg);
    EXPECT_EQ(xs.size(), s.planets.size() - 1) << "every planet with a distance is drawn";
    for (auto [n, x] : xs) {
        EXPECT_GT(x, 100.0) << n;
        EXPECT_LT(x, 1150.0) << n;
    }
}

TEST(PicturesDiagram, StarWithoutPlanetsStillMakesAPictureAndAPage) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    const System s = make_system(42);
    ScratchDir dir("empty");
    write_file(dir / "empty.svg", system_svg(System{42, s.star, {}}));
    check_svg(xmllint, rsvg, dir / "empty.svg");
    EXPECT_NE(read_file(dir / "empty.svg").find("No planet formed"), std::string::npos);
    write_file(dir / "empty.html", system_page(System{42, s.star, {}}));
    expect_well_formed(xmllint, dir / "empty.html");
    EXPECT_EQ(read_file(dir / "empty.html").find("<table"), std::string::npos);
}

}  // namespace
}  // namespace orrery::testing
