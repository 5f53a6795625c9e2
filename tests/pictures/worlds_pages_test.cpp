// The worlds on the pictures: the diagram draws each planet's moons and
// rings and the belts where make_worlds puts them, without one planet's
// drawing reaching into another's; the page names every world and lists its
// class, moons, air gas by gas and the verdict with its reasons; and the
// orbit view, seen from any of its elevations, draws each planet where the
// library's position puts it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orbit_in_space.h>
#include <orrery/orrery.h>
#include <orrery/pictures.h>
#include <orrery/worlds.h>

#include "devtools_browser.h"
#include "picture_tools.h"
#include "pictures/xml.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "text/fixed_decimals.h"

namespace orrery::testing::worlds_pages {
namespace {

// The reference seeds, and seeds 3 and 4, whose systems have an asteroid
// belt between two planets as well as the outer belt, and 6, which has a
// breathable world.
std::vector<std::uint32_t> seeds_shown() {
    std::vector<std::uint32_t> seeds = golden_seeds();
    for (std::uint32_t s : {3u, 4u, 6u}) seeds.push_back(s);
    return seeds;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

double number_attribute(const std::string& element, const std::string& name) {
    const std::regex re("\\s" + name + "=\"([-0-9.e]+)\"");
    std::smatch m;
    if (!std::regex_search(element, m, re)) return std::nan("");
    return std::stod(m[1]);
}

// Each planet's group in a diagram: from its opening tag to the next
// planet's or to what follows the planets.
std::map<int, std::string> planet_groups(const std::string& svg) {
    std::map<int, std::string> groups;
    const std::regex open("<g id=\"planet-([0-9]+)\" class=\"planet\">");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), open); it != std::sregex_iterator(); ++it) {
        const std::size_t from = static_cast<std::size_t>(it->position());
        std::size_t to = svg.find("<g id=\"planet-", from + 1);
        if (to == std::string::npos) to = std::min(svg.find("<g class=\"legend\"", from), svg.find("</svg>", from));
        groups[std::stoi((*it)[1])] = svg.substr(from, to - from);
    }
    return groups;
}

// What a planet's group covers across the axis and where its disc's centre
// lies: from the extents of its circles and of its rings' arcs.
struct Extent {
    double left = 1e9, right = -1e9, cy = 0;
};

Extent extent_of(const std::string& group) {
    Extent e;
    bool first = true;
    const std::regex circle("<circle[^>]*>");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), circle); it != std::sregex_iterator(); ++it) {
        const std::string c = it->str();
        const double cx = number_attribute(c, "cx"), r = number_attribute(c, "r");
        e.left = std::min(e.left, cx - r);
        e.right = std::max(e.right, cx + r);
        if (first) e.cy = number_attribute(c, "cy"), first = false;
    }
    const std::regex arc(
        "d=\"M([-0-9.]+) [-0-9.]+A[-0-9.]+ [-0-9.]+ 0 0 [01] ([-0-9.]+) [-0-9.]+\"[^>]*stroke-width=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), arc); it != std::sregex_iterator(); ++it) {
        const double half = std::stod((*it)[3]) / 2;
        e.left = std::min(e.left, std::stod((*it)[1]) - half);
        e.right = std::max(e.right, std::stod((*it)[2]) + half);
    }
    return e;
}

// The diagram draws what make_worlds gives: as many moons under each planet
// as it has, rings where it has them, and each belt as a band between its
// edges on the distance axis; the rings and moons keep clear of the next
// planet on the same lane, in every layout the page draws.
TEST(WorldsDiagram, DrawsEachPlanetsMoonsAndRingsAndTheBeltsAtTheirDistances) {
    for (std::uint32_t seed : seeds_shown()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        const Worlds worlds = make_worlds(s);
        const std::string svg = system_svg(s);
        const std::map<int, std::string> groups = planet_groups(svg);
        ASSERT_EQ(groups.size(), s.planets.size());
        for (std::size_t i = 0; i < s.planets.size(); ++i) {
            const World& world = worlds.planets[i];
            const std::string& g = groups.at(static_cast<int>(i + 1));
            SCOPED_TRACE(world.name);
            const std::size_t moons_at = g.find("<g class=\"moons\">");
            const std::size_t drawn_moons = moons_at == std::string::npos
                                                ? 0
                                                : count_of(g.substr(moons_at, g.find("</g>", moons_at) - moons_at),
                                                           "<circle");
            EXPECT_EQ(drawn_moons, world.moons.size());
            EXPECT_EQ(count_of(g, "class=\"rings-behind\"") + count_of(g, "class=\"rings-front\""),
                      world.rings.present ? 2u : 0u);
            EXPECT_NE(g.find("; " + world.name), std::string::npos) << "the title names the world";
        }

        // Each belt between its edges on the axis: x = x(1 AU) + (x(10 AU) -
        // x(1 AU)) log10(d), as the ticks labelled 1 and 10 stand.
        auto tick_x = [&](const std::string& label) {
            const std::size_t at = svg.rfind("<text", svg.find(">" + label + "</text>"));
            return number_attribute(svg.substr(at, svg.find('>', at) - at), "x");
        };
        const double one = tick_x("1"), ten = tick_x("10");
        const std::regex band("<g class=\"belt (asteroid|outer)-belt\">\\s*<title>[^<]*</title>\\s*<rect[^>]*>");
        std::vector<std::smatch> bands;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), band); it != std::sregex_iterator(); ++it)
            bands.push_back(*it);
        ASSERT_EQ(bands.size(), worlds.belts.size());
        for (std::size_t k = 0; k < bands.size(); ++k) {
            const Belt& b = worlds.belts[k];
            EXPECT_EQ(bands[k][1].str(), b.outer ? "outer" : "asteroid");
            const std::string rect = bands[k].str().substr(bands[k].str().find("<rect"));
            const double x = number_attribute(rect, "x"), width = number_attribute(rect, "width");
            EXPECT_NEAR(x, one + (ten - one) * std::log10(b.inner_edge), 0.11) << "belt " << k;
            EXPECT_NEAR(x + width, one + (ten - one) * std::log10(b.outer_edge), 0.15) << "belt " << k;
        }

        // On the page, wide, medium and narrow: the planets of one lane, in
        // order along it, each with its rings and moons, do not touch.
        const std::string page_part = system_diagram_html(s);
        for (const char* layout : {"wide", "medium", "narrow"}) {
            SCOPED_TRACE(layout);
            const std::size_t from = page_part.find("class=\"diagram-view " + std::string(layout) + "\"");
            ASSERT_NE(from, std::string::npos);
            const std::string view = page_part.substr(from, page_part.find("</svg>", from) - from);
            std::map<double, std::vector<Extent>> lanes;
            for (const auto& [n, g] : planet_groups(view)) {
                const Extent e = extent_of(g);
                lanes[e.cy].push_back(e);
            }
            for (auto& [y, row] : lanes) {
                std::sort(row.begin(), row.end(), [](const Extent& a, const Extent& b) { return a.left < b.left; });
                for (std::size_t k = 0; k + 1 < row.size(); ++k)
                    EXPECT_LT(row[k].right, row[k + 1].left) << "two planets' drawings touch on the lane at y " << y;
            }
        }
    }
}

// The page names each world and gives its class, moons, rings and verdict;
// each air with every gas it holds and every reason of its verdict, in the
// words reason_text gives; each moon; each belt.
TEST(WorldsPage, ListsEveryWorldsClassMoonsAirAndBelts) {
    REQUIRE_TOOL(xmllint, "xmllint");
    for (std::uint32_t seed : seeds_shown()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        const Worlds worlds = make_worlds(s);
        const std::string html = worlds_html(s);
        EXPECT_NE(planets_html(s).find(html), std::string::npos) << "the planets' part ends with the worlds";
        EXPECT_NE(html.find("The star is called " + worlds.star_name + ","), std::string::npos);
        ScratchDir dir("worlds-page");
        write_file(dir / "worlds.xml", html);
        expect_well_formed(xmllint, dir / "worlds.xml");

        std::size_t airs = 0;
        for (std::size_t i = 0; i < worlds.planets.size(); ++i) {
            const World& world = worlds.planets[i];
            SCOPED_TRACE(world.name);
            // Its row in the table of worlds, with its verdict.
            const std::string row_start = "<td>" + std::to_string(i + 1) +
                                          "</td>\n<th scope=\"row\" class=\"text name\">" + xml_escape(world.name) +
                                          "</th>";
            const std::size_t row = html.find(row_start);
            ASSERT_NE(row, std::string::npos);
            const std::string row_text = html.substr(row, html.find("</tr>", row) - row);
            std::string verdict = breath_name(world.air.verdict);
            verdict[0] = static_cast<char>(verdict[0] - 'a' + 'A');
            EXPECT_NE(row_text.find(">" + verdict + "</td>"), std::string::npos) << row_text;
            std::string class_words = world_class_name(world.world_class);
            std::replace(class_words.begin(), class_words.end(), '_', ' ');
            class_words[0] = static_cast<char>(class_words[0] - 'a' + 'A');
            EXPECT_NE(row_text.find(class_words + ": "), std::string::npos) << row_text;
            EXPECT_NE(row_text.find(world.moons.empty() ? ">none</td>"
                                                        : ">" + std::to_string(world.moons.size()) +
                                                              (world.moons.size() == 1 ? " moon<" : " moons<")),
                      std::string::npos)
                << row_text;

            // Its air, gas by gas, and why a person could not breathe it.
            const bool has_air = world.air.mixture[0] != '\0';
            const std::size_t card = html.find("<caption>The air of " + xml_escape(world.name) + " (planet");
            EXPECT_EQ(card != std::string::npos, has_air);
            if (has_air && card != std::string::npos) {
                ++airs;
                const std::string text = html.substr(card, html.find("</div>", card) - card);
                for (int g = 0; g < GAS_COUNT; ++g) {
                    const double part = world.air.partial_pressure[static_cast<std::size_t>(g)];
                    const std::string gas_row = "<th scope=\"row\" class=\"text\">" +
                                                std::string(gas_formula(static_cast<Gas>(g))) + "</th>\n<td>" +
                                                fixed_significant(part, 0, 3) + "</td>";
                    EXPECT_EQ(text.find(gas_row) != std::string::npos, part > 0) << gas_formula(static_cast<Gas>(g));
                }
                EXPECT_NE(text.find(">" + std::string(breath_name(world.air.verdict)) + "</span>"),
                          std::string::npos);
                for (const AirReason& r : world.air.reasons)
                    EXPECT_NE(text.find("<li>" + xml_escape(reason_text(r)) + "</li>"), std::string::npos)
                        << reason_text(r);
                EXPECT_EQ(count_of(text, "<li>"), world.air.reasons.size());
            }
            for (const Moon& m : world.moons)
                EXPECT_NE(html.find("<th scope=\"row\" class=\"text name\">" + xml_escape(m.name) + "</th>"),
                          std::string::npos)
                    << m.name;
        }
        EXPECT_EQ(count_of(html, "<div class=\"air\">"), airs);
        for (const Belt& b : worlds.belts)
            EXPECT_NE(html.find(": from " + fixed_significant(b.inner_edge, 2, 3) + " to " +
                                fixed_significant(b.outer_edge, 2, 3) + " AU"),
                      std::string::npos);
    }
    // Seed 6 has a breathable world, which the page says so of with no
    // reason against it.
    const std::string six = worlds_html(make_system(6));
    EXPECT_NE(six.find("For a person: <span class=\"verdict breathable\">breathable</span>.</p>"), std::string::npos);
}

// A planet's place in the orbit view, read from the page.
std::map<int, std::pair<double, double>> drawn_places(DevtoolsBrowser& b) {
    const nlohmann::json drawn = b.evaluate(R"JS(Array.prototype.map.call(
        document.querySelectorAll(".orbit-planets .orbit-planet"), function (g) {
            var m = /translate\(([-\d.e]+) ([-\d.e]+)\)/.exec(g.getAttribute("transform") || "");
            return [Number(g.getAttribute("data-planet")), m ? Number(m[1]) : NaN, m ? Number(m[2]) : NaN];
        }))JS");
    std::map<int, std::pair<double, double>> out;
    for (const nlohmann::json& d : drawn) out[d[0].get<int>()] = {d[1].get<double>(), d[2].get<double>()};
    return out;
}

// Seen from each elevation the view offers, with the heights at their true
// size and stretched, each planet is drawn where the library's position at
// the epoch puts it, turned to that view: x across, and up the screen y
// sin(b) + z cos(b) (z stretched when asked), on the linear scale. From the
// side the ecosphere, which lies in the plane, is not drawn; from above it
// is.
TEST(OrbitViewTilted, DrawsTheLibrarysPositionsFromEveryElevation) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("tilted");
    DevtoolsBrowser b(chromium, 1000, 900);
    b.prefer_reduced_motion(true);  // the planets stay at the epoch
    for (std::uint32_t seed : {42u, 0u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        write_file(dir / "system.html", system_page(s));
        b.open("about:blank");
        b.open("file://" + (dir / "system.html").string());
        b.evaluate("document.querySelector('.orbit-stage').focus()");
        b.press("l");
        const std::string html = orbits_html(s);
        const std::string open = "class=\"orbit-data\">";
        const std::size_t start = html.find(open) + open.size();
        const nlohmann::json data = nlohmann::json::parse(html.substr(start, html.find("</script>", start) - start));
        const double per_au = 380.0 / data["linear"].get<double>();
        const int stretch = data["heights"].get<int>();
        EXPECT_GT(stretch, 1);
        const nlohmann::json elevations = b.evaluate(
            "Array.prototype.map.call(document.querySelector('.orbit-tilt').options, "
            "function (o) { return Number(o.value); })");
        ASSERT_GE(elevations.size(), 3u);
        bool saw_side = false;
        for (const nlohmann::json& e : elevations) {
            const int degrees = e.get<int>();
            for (bool stretched : {false, true}) {
                SCOPED_TRACE("elevation " + std::to_string(degrees) + (stretched ? ", stretched" : ""));
                b.evaluate("(function () { var t = document.querySelector('.orbit-tilt'); t.value = '" +
                           std::to_string(degrees) +
                           "'; t.dispatchEvent(new Event('change'));"
                           "var h = document.querySelector('.orbit-heights'); if (h.checked !== " +
                           (stretched ? "true" : "false") + ") h.click(); })()");
                EXPECT_EQ(b.evaluate("document.querySelector('.orbit-view').getAttribute('data-elevation')"),
                          std::to_string(degrees));
                const auto places = drawn_places(b);
                ASSERT_EQ(places.size(), s.planets.size());
                const double beta = degrees * M_PI / 180.0;
                for (std::size_t i = 0; i < s.planets.size(); ++i) {
                    const StateInSpace st = state_at(orbit_in_space(s, i), 0.0);
                    const double z = st.z * (stretched ? stretch : 1);
                    const double up = degrees == 90 ? st.y : st.y * std::sin(beta) + z * std::cos(beta);
                    const auto [x, y] = places.at(static_cast<int>(i + 1));
                    EXPECT_NEAR(x, st.x * per_au, 0.006) << "planet " << i + 1;
                    EXPECT_NEAR(y, -up * per_au, 0.006) << "planet " << i + 1;
                }
                const bool zone = b.evaluate("document.querySelector('.orbit-zone').childNodes.length > 0") == true;
                if (degrees == 0) {
                    saw_side = true;
                    EXPECT_FALSE(zone) << "the ecosphere is drawn from the side";
                }
                if (degrees == 90) EXPECT_TRUE(zone) << "no ecosphere from above";
                const std::string label = b.evaluate(
                                               "document.querySelector('.orbit-stage').getAttribute('aria-label')")
                                              .get<std::string>();
                EXPECT_NE(label.find(degrees == 90 ? "seen from above" : "seen from"), std::string::npos) << label;
                EXPECT_EQ(label.find("drawn 10 times") != std::string::npos, stretched) << label;
            }
        }
        EXPECT_TRUE(saw_side) << "no view from the side";
        // The key V turns to the next elevation.
        b.evaluate("document.querySelector('.orbit-stage').focus()");
        const std::string before =
            b.evaluate("document.querySelector('.orbit-view').getAttribute('data-elevation')").get<std::string>();
        b.press("v");
        EXPECT_NE(
            b.evaluate("document.querySelector('.orbit-view').getAttribute('data-elevation')").get<std::string>(),
            before);
    }
    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orrery::testing::worlds_pages
