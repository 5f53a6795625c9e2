// The system page as its readers meet it: opened in a real browser, one row
// per planet, the diagram and the table on screen, its parts the pieces the
// browser page shows on their own. Tools that are not installed make their
// tests skip, saying so.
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
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orrery.h>
#include <orrery/pictures.h>

#include "devtools_browser.h"
#include "picture_tools.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "text/fixed_decimals.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PicturesPageGolden : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(PicturesPageGolden, PageOpensInABrowserWithOneRowPerPlanet) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(chromium, "chromium");
    const std::uint32_t seed = GetParam();
    const System s = make_system(seed);
    const std::string html = system_page(System{seed, s.star, s.planets});
    ScratchDir dir("page");
    write_file(dir / "system.html", html);
    // Well formed even to a strict XML parser, so every value was escaped.
    expect_well_formed(xmllint, dir / "system.html");

    // Self-contained: nothing to fetch. Its one link is its icon, inline, so
    // that a web server is not asked for favicon.ico; its one script (the
    // orbit view's) is inline, and the page reads without it. Its other
    // links lead within the page.
    std::string rest = without_inline_icon(html);
    for (std::size_t at; (at = rest.find("href=\"#")) != std::string::npos;) rest.erase(at, 7);
    for (const char* outside : {"src=", "href=", "<link", "@import", "url(http", "//fonts."})
        EXPECT_EQ(rest.find(outside), std::string::npos) << outside;
    EXPECT_EQ(count_of(rest, "<script>"), 1u);
    // The only addresses are the names of XML namespaces (SVG's, XHTML's).
    EXPECT_EQ(count_of(rest, "http"), count_of(rest, "http://www.w3.org/")) << "a link to elsewhere";

    ScratchDir profile("chromium");
    auto run = run_chromium(chromium, {"--dump-dom", "file://" + (dir / "system.html").string()}, profile);
    ASSERT_EQ(run->exit_code(), 0) << run->describe() << "\n" << run->err();
    const std::string dom = run->out();
    std::size_t giants = 0;
    for (const Planet& p : s.planets) giants += p.is_gas_giant != 0;
    EXPECT_NE(dom.find("<table id=\"planets\">"), std::string::npos);
    EXPECT_EQ(count_of(dom, "<tr class=\"gas-giant\">"), giants);
    EXPECT_EQ(count_of(dom, "<tr class=\"rocky\">"), s.planets.size() - giants);
    EXPECT_EQ(count_of(dom, "<th scope=\"row\">"), s.planets.size());
    EXPECT_NE(dom.find("<svg"), std::string::npos) << "the diagram is not inline";
    for (const char* unit : {"AU", "Earth masses", "km", "Earth g",
                             "\xC2\xB0"
                             "C",
                             "atm", "% of surface", "hours", "Earth years"})
        EXPECT_NE(dom.find("<span class=\"unit\">" + std::string(unit) + "</span>"), std::string::npos) << unit;
}

INSTANTIATE_TEST_SUITE_P(Seeds, PicturesPageGolden, ::testing::ValuesIn(golden_seeds()),
                         [](const auto& info) { return "seed_" + std::to_string(info.param); });

TEST(PicturesPage, ScreenshotShowsTheDiagramAndTheTable) {
    REQUIRE_TOOL(chromium, "chromium");
    const System s = make_system(42);
    ScratchDir dir("shot");
    write_file(dir / "system.html", system_page(System{42, s.star, s.planets}));
    ScratchDir profile("chromium");
    auto run = run_chromium(chromium,
                            {"--window-size=1280,1600", "--screenshot=" + (dir / "shot.png").string(),
                             "file://" + (dir / "system.html").string()},
                            profile);
    ASSERT_EQ(run->exit_code(), 0) << run->describe() << "\n" << run->err();
    const Image img = decode_png(read_file(dir / "shot.png"));
    EXPECT_EQ(img.width, 1280u);
    EXPECT_GT(inked_share(img), 0.03);
    // The gas giants' orange and the tinted rows of the table are on screen.
    EXPECT_GT(pixels_of_colour(img, 0xE69F00), 200u);
    EXPECT_GT(pixels_of_colour(img, 0xFDF6E7), 2000u);
}

// The browser page shows the page's parts on their own; they must be the very
// pieces the page is made of, each well formed alone, so that both show one
// system the same way.
TEST(PicturesPage, PartsAreThePiecesOfThePageAndStandAlone) {
    REQUIRE_TOOL(xmllint, "xmllint");
    const System s = make_system(42);
    struct Case {
        const char* name;
        System system;
        std::size_t rows;
    };
    const Case cases[] = {{"seed 42", System{42, s.star, s.planets}, s.planets.size()},
                          {"no planets", System{42, s.star, {}}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = system_page(c.system);
        const std::string parts[] = {system_diagram_html(c.system), star_html(c.system), planets_html(c.system)};
        std::size_t at = 0;
        for (const std::string& part : parts) {
            const std::size_t found = page.find(part, at);
            ASSERT_NE(found, std::string::npos) << part.substr(0, 80);
            at = found + part.size();  // in this order
            ScratchDir dir("part");
            write_file(dir / "part.xml", "<part>" + part + "</part>");
            expect_well_formed(xmllint, dir / "part.xml");
        }
        EXPECT_NE(page.find(system_parts_style()), std::string::npos);
        EXPECT_EQ(count_of(parts[2], "<th scope=\"row\">"), c.rows);
        EXPECT_EQ(parts[0].find("<?xml"), std::string::npos) << "an inline diagram has no XML declaration";
    }
    // Only the page speaks of itself and of the program that made it.
    for (const char* frame : {"<body", "<h1", "<footer", "orrery-lab"})
        EXPECT_EQ((system_diagram_html(s) + star_html(s) + planets_html(s)).find(frame), std::string::npos) << frame;
    for (const char* frame : {"body {", "h1 {", "footer {"})
        EXPECT_EQ(system_parts_style().find(frame), std::string::npos) << frame;
}

// The notes say "runaway greenhouse" exactly where the report prints it: the
// model also flags airless planets, and the report leaves those unmarked.
TEST(PicturesPage, RunawayGreenhouseNotedWhereTheReportPrintsIt) {
    std::size_t flagged_but_airless = 0, noted = 0;
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE(seed);
        const System s = make_system(seed);
        const std::string report = format_report(s);
        const std::string page = system_page(s);
        // The planets' blocks of the report and the table's rows, in order.
        std::vector<std::string> blocks, rows;
        for (std::size_t at = report.find("Planet #"); at != std::string::npos;) {
            const std::size_t next = report.find("Planet #", at + 1);
            blocks.push_back(report.substr(at, next - at));
            at = next;
        }
        const std::size_t body = page.find("<tbody>"), body_end = page.find("</tbody>");
        for (std::size_t at = page.find("<tr", body); at != std::string::npos && at < body_end;
             at = page.find("<tr", at + 1))
            rows.push_back(page.substr(at, page.find("</tr>", at) - at));
        ASSERT_EQ(blocks.size(), s.planets.size());
        ASSERT_EQ(rows.size(), s.planets.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool printed = blocks[i].find("RUNAWAY GREENHOUSE EFFECT") != std::string::npos;
            EXPECT_EQ(rows[i].find("runaway greenhouse") != std::string::npos, printed) << "planet " << i + 1;
            noted += printed;
            flagged_but_airless += s.planets[i].runaway_greenhouse && !printed;
        }
    }
    EXPECT_GT(noted, 0u);
    EXPECT_GT(flagged_but_airless, 0u) << "the reference systems must hold the case that was wrong";
}

// One term for the ecosphere throughout (the glossary alone says what else
// it is called), and a glossary of the words a newcomer meets, the one text
// the browser page shows too.
TEST(PicturesPage, OneTermForTheEcosphereAndAGlossary) {
    const System s = make_system(42);
    const std::string page = system_page(s);
    const std::string glossary_text = glossary_html();
    const std::size_t glossary = page.find(glossary_text);
    ASSERT_NE(glossary, std::string::npos) << "the page shows the library's glossary";
    EXPECT_GT(glossary, page.find("</table>")) << "the glossary goes under the table";
    const std::string outside = page.substr(0, glossary) + page.substr(glossary + glossary_text.size());
    for (const char* other : {"habitable zone", "Habitable zone", "habitable ecosphere"})
        EXPECT_EQ(outside.find(other), std::string::npos) << other;
    EXPECT_NE(glossary_text.find("<dt>Ecosphere</dt>\n<dd>What is often called the habitable zone"),
              std::string::npos);
    EXPECT_NE(page.find("</svg>\necosphere radius</li>"), std::string::npos);
    EXPECT_NE(page.find("</svg>\necosphere " + fixed(s.star.greenhouse_radius, 2)), std::string::npos);
    for (const char* term : {"AU (astronomical unit)", "Logarithmic scale", "Luminosity", "Ecosphere", "Eccentricity",
                             "Periapsis and apoapsis", "Critical mass", "Gas giant", "Albedo", "Runaway greenhouse"})
        EXPECT_NE(glossary_text.find("<dt>" + std::string(term) + "</dt>"), std::string::npos) << term;
}

// The glossary's runaway greenhouse is the model's: seed 42's planet 3 is
// flagged, hot and covered in water, and the words must allow what the
// table shows (they once said its oceans never form).
TEST(PicturesPage, GlossaryAgreesWithARunawayGreenhousePlanetThatKeepsItsWater) {
    const System s = make_system(42);
    ASSERT_GE(s.planets.size(), 3u);
    const Planet& third = s.planets[2];
    ASSERT_TRUE(has_runaway_greenhouse(third));
    EXPECT_GT(third.surface_temp - 273.0, 100.0);
    EXPECT_GT(third.hydrosphere, 0.99);
    EXPECT_GT(third.boiling_point, third.surface_temp) << "water is liquid under the thick air";
    const std::string g = glossary_html();
    const std::size_t entry = g.find("<dt>Runaway greenhouse</dt>");
    ASSERT_NE(entry, std::string::npos);
    const std::string words = g.substr(entry, g.find("</dd>", entry) - entry);
    for (const char* untrue : {"never form", "boils away", "no water", "oceans boil"})
        EXPECT_EQ(words.find(untrue), std::string::npos) << untrue;
    for (const char* said : {"hundred times", "boils only at a much higher temperature", "liquid water"})
        EXPECT_NE(words.find(said), std::string::npos) << said;
}

// The planet table fits a 1280-pixel window without scrolling sideways, for
// the reference systems and for a crowded system of wide numbers.
TEST(PicturesPage, TableFitsA1280PixelWindow) {
    REQUIRE_TOOL(chromium, "chromium");
    std::vector<System> systems;
    for (std::uint32_t seed : golden_seeds()) systems.push_back(make_system(seed));
    System wide = make_system(42);
    for (int i = 0; i < 8; ++i) {
        Planet p = wide.planets[std::size_t(i) % wide.planets.size()];
        p.distance = 1234.567, p.radius = 123456.0, p.day_hours = 123456.7, p.year_days = 1e7;
        p.mass = 0.01, p.in_resonance = 1, p.ice_cover = 0.5, p.cloud_cover = 0.5;
        p.runaway_greenhouse = 1, p.surface_pressure = 0.0759;
        wide.planets.push_back(p);
    }
    systems.push_back(wide);
    for (const System& s : systems) {
        SCOPED_TRACE(s.seed);
        ScratchDir dir("fit");
        std::string page = system_page(s);
        // A script of the test's own, which only measures the page.
        page.insert(page.find("</body>"),
                    "<script>const d = document.querySelector('table').parentElement; document.title = "
                    "'widths ' + document.documentElement.scrollWidth + ' ' + d.scrollWidth + ' ' + d.clientWidth;"
                    "</script>");
        write_file(dir / "page.html", page);
        ScratchDir profile("chromium");
        auto run = run_chromium(chromium,
                                {"--window-size=1280,900", "--dump-dom", "file://" + (dir / "page.html").string()},
                                profile);
        ASSERT_EQ(run->exit_code(), 0) << run->err();
        const std::string dom = run->out();
        const std::size_t at = dom.find("<title>widths ");
        ASSERT_NE(at, std::string::npos) << "the measure did not run";
        std::istringstream widths(dom.substr(at + 14));
        int page_width = 0, table_width = 0, room = 0;
        widths >> page_width >> table_width >> room;
        EXPECT_LE(page_width, 1280);
        EXPECT_GT(room, 1000);
        EXPECT_LE(table_width, room) << "the table scrolls sideways";
    }
}

// On a desktop, a tablet and a phone, without script, the diagram fits the
// screen rather than scrolling sideways or shrinking: the page shows the
// drawing made for the width, whose words are 11 pixels high or more and
// none cut at its edge, and its legend is the page's text, wrapped inside
// the figure. With the Solar System's row too, whose names crowd on a short
// axis.
TEST(PicturesPage, EachScreenGetsADiagramThatFitsWithWordsThatCanBeRead) {
    REQUIRE_TOOL(chromium, "chromium");
    System crowded = make_system(4294967295u);
    // An ecosphere's label near the right edge, and a planet at the far end.
    crowded.star.ecosphere_radius = 60.0, crowded.star.greenhouse_radius = 55.8;
    crowded.planets.back().distance = 95.0;
    for (const System& s : {make_system(42), crowded}) {
        SCOPED_TRACE(s.seed);
        ScratchDir dir("screens");
        write_file(dir / "page.html", system_page(s));
        DevtoolsBrowser b(chromium, 1280, 900);
        b.call("Emulation.setScriptExecutionDisabled", {{"value", true}});
        b.open("file://" + (dir / "page.html").string());
        struct Screen {
            int width;
            const char* layout;
        };
        for (bool solar : {false, true}) {
            if (solar) b.evaluate("document.getElementById('solar-switch').click()");
            for (const Screen& screen : {Screen{1280, "wide"}, Screen{1024, "wide"}, Screen{768, "medium"},
                                         Screen{600, "narrow"}, Screen{360, "narrow"}}) {
                SCOPED_TRACE(std::to_string(screen.width) + " pixels" + (solar ? ", Solar System" : ""));
                b.call("Emulation.setDeviceMetricsOverride",
                       {{"width", screen.width}, {"height", 900}, {"deviceScaleFactor", 1}, {"mobile", false}});
                const nlohmann::json m = b.evaluate(R"JS((function () {
                    var root = document.documentElement;
                    var shown = Array.prototype.filter.call(document.querySelectorAll("svg.diagram-view"),
                      function (v) { return v.getClientRects().length > 0; });
                    if (shown.length !== 1) return { shown: shown.length };
                    var view = shown[0], figure = view.closest("figure"), box = view.getBoundingClientRect();
                    var frame = figure.getBoundingClientRect(), scale = view.getScreenCTM().a;
                    var smallest = 1e9, outside = [];
                    Array.prototype.forEach.call(view.querySelectorAll("text"), function (t) {
                      if (!t.textContent.trim()) return;
                      var r = t.getBoundingClientRect();
                      smallest = Math.min(smallest, parseFloat(getComputedStyle(t).fontSize) * scale);
                      if (r.left < box.left - 1 || r.right > box.right + 1 || r.top < box.top - 1 ||
                          r.bottom > box.bottom + 1) outside.push(t.textContent);
                    });
                    var items = figure.querySelectorAll("ul.diagram-legend li"), legendSmallest = 1e9, legendRight = -1e9;
                    Array.prototype.forEach.call(items, function (li) {
                      legendSmallest = Math.min(legendSmallest, parseFloat(getComputedStyle(li).fontSize));
                      legendRight = Math.max(legendRight, li.getBoundingClientRect().right);
                    });
                    return { shown: 1, layout: view.getAttribute("class"), page: root.scrollWidth - root.clientWidth,
                             view: box.right - frame.right, smallest: smallest, outside: outside,
                             legend: items.length, legendSmallest: legendSmallest, legendRight: legendRight - frame.right,
                             planets: view.querySelectorAll(".planet").length,
                             solar: view.querySelectorAll(".solar-planet").length };
                })())JS");
                ASSERT_EQ(m["shown"], 1) << "not one diagram on the screen";
                EXPECT_EQ(m["layout"], std::string("diagram-view ") + screen.layout);
                EXPECT_LE(m["page"].get<double>(), 0) << "the page scrolls sideways";
                EXPECT_LE(m["view"].get<double>(), 1) << "the diagram is wider than its figure";
                EXPECT_GE(m["smallest"].get<double>(), 11) << "words of the diagram too small to read";
                EXPECT_EQ(m["outside"], nlohmann::json::array()) << "words cut at the diagram's edge";
                EXPECT_GE(m["legend"].get<int>(), 9);
                EXPECT_GE(m["legendSmallest"].get<double>(), 14) << "the legend's words too small";
                EXPECT_LE(m["legendRight"].get<double>(), 1) << "the legend is cut at the figure's edge";
                EXPECT_EQ(m["planets"].get<std::size_t>(), s.planets.size());
                EXPECT_EQ(m["solar"], solar ? 8 : 0);
            }
        }
    }
}

}  // namespace
}  // namespace orrery::testing
