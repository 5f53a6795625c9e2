// The pictures of orrery-lab as their readers meet them: every SVG is parsed
// by a real XML parser and drawn by a real renderer, every page is opened in
// a real browser, and the statistics are checked against the systems
// themselves. Tools that are not installed make their tests skip, saying so.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cmath>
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

#include "support/child_process.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "pictures/palette_and_bodies.h"
#include <orrery/pictures.h>
#include <orrery/stats.h>
#include "pictures/xml.h"
#include <orrery/orrery.h>

#include "picture_tools.h"
#include "pictures_png.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using orrery::PlanetLook;

// Builds the reference system for a seed. Every test here goes through this one wrapper, so the
// systems the pictures are checked against are the same ones `make_system` gives the program.
System generate(std::uint32_t seed) { return make_system(seed); }

// ---------------------------------------------------------------------------
// The real tools

// The SVG drawn to a PNG by rsvg-convert and read back.
Image render_svg(const std::string& rsvg, const fs::path& svg) {
    // The PNG is written beside the SVG, with ".png" appended to the full file name. So
    // "system.svg" becomes "system.svg.png" and lands in the SVG's scratch directory.
    fs::path png = svg;
    png += ".png";
    ScratchDir io("rsvg");
    // rsvg-convert runs in its own scratch directory as working directory, under a 120-second
    // limit. The limit keeps a hanging renderer from stalling the suite.
    auto run = run_child({rsvg, "--format=png", "-o", png.string(), svg.string()}, {.dir = io.path()}, 120s);
    EXPECT_EQ(run->exit_code(), 0) << svg << ": " << run->describe() << "\n" << run->err();
    // The renderer must also stay silent on stderr. Warnings about the markup count as failures
    // even when it exits with 0.
    EXPECT_EQ(run->err(), "") << svg;
    // On failure an empty Image is returned instead of decoding a file that may not exist. The
    // caller's width, height and ink checks then fail visibly.
    if (run->exit_code() != 0) return {};
    return decode_png(read_file(png));
}

// The value of the first attribute `name` at or after `from` in the same
// tag, or "" when there is none.
std::string attribute_at(const std::string& text, std::size_t from, const std::string& name) {
    // `end` bounds the search to the current tag. If the tag has no '>', `end` is npos and nothing
    // is ever past it.
    const std::size_t end = text.find('>', from);
    // The leading space keeps an attribute whose name merely ends in `name` from matching. For
    // example, "stroke-width" does not match "width".
    const std::size_t at = text.find(" " + name + "=\"", from);
    if (at == std::string::npos || at > end) return "";
    // Skips the space, the name, the '=' and the opening quote, which is `name.size() + 3`
    // characters. For name "cx" found at 10, the value starts at 15.
    const std::size_t value = at + name.size() + 3;
    return text.substr(value, text.find('"', value) - value);
}

// The declared size of an SVG document.
std::pair<unsigned, unsigned> svg_size(const std::string& svg) {
    // If there is no "<svg", `root` is npos, both lookups return "", and the function yields {0,
    // 0} after the failed expectation.
    const std::size_t root = svg.find("<svg");
    const std::string w = attribute_at(svg, root, "width"), h = attribute_at(svg, root, "height");
    EXPECT_TRUE(root != std::string::npos && !w.empty() && !h.empty()) << "no width and height";
    if (w.empty() || h.empty()) return {0, 0};
    // `stoul` reads only the leading digits. A declared "640.5" would read as 640, and a unit
    // suffix would be ignored.
    return {unsigned(std::stoul(w)), unsigned(std::stoul(h))};
}

// The longest run of digits before a decimal point in any numeric attribute
// value: a coordinate of seven digits or more is off any picture.
std::size_t widest_number_in_attributes(const std::string& text) {
    std::size_t widest = 0;
    // Walks every `="` opening in the text, stepping two characters past each one so the same
    // opening is not found twice.
    for (std::size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 2)) {
        const std::size_t begin = at + 2, end = text.find('"', begin);
        const std::string v = text.substr(begin, end - begin);
        // Only values made up solely of digits, minus signs and dots are measured. Exponent forms
        // such as "1e+06" are skipped here and caught by a separate search for "e+".
        if (v.empty() || v.find_first_not_of("-0123456789.") != std::string::npos) continue;
        // Only the part before the first dot counts, so "-1234567.5" gives "1234567", seven
        // digits, once the sign is dropped.
        std::string whole = v.substr(0, v.find('.'));
        if (whole[0] == '-') whole.erase(0, 1);
        widest = std::max(widest, whole.size());
    }
    return widest;
}

// Checks an SVG the way a reader's software meets it: parsed strictly, drawn
// at its declared size, not blank, with a legend.
void check_svg(const std::string& xmllint, const std::string& rsvg, const fs::path& file) {
    SCOPED_TRACE(file.string());
    const std::string svg = read_file(file);
    // Strict parsing comes first, so a malformed file is reported as such before the renderer's
    // complaints.
    expect_well_formed(xmllint, file);
    EXPECT_NE(svg.find("class=\"legend\""), std::string::npos) << "no legend";
    // `local-name()` makes the XPath match whether or not the SVG namespace is declared. The count
    // comes back as text, so `atof` turns it into a number.
    EXPECT_GT(std::atof(xpath_string(xmllint, file, "count(//*[local-name()='g'][@class='legend']/*[local-name()='text'])")
                            .c_str()),
              0.0)
        << "the legend says nothing";
    // The image is compared with the declared width and height. A renderer that scaled the
    // picture, or failed and returned an empty image, shows up here.
    const Image img = render_svg(rsvg, file);
    const auto [w, h] = svg_size(svg);
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
    // `inked_share` is the fraction of drawn pixels. Anything at or under 2% is treated as a blank
    // drawing.
    EXPECT_GT(inked_share(img), 0.02) << "the rendered image is (nearly) blank";
}

// ---------------------------------------------------------------------------
// Text and numbers in markup

TEST(PicturesXml, EscapesMarkupAndDropsWhatXmlForbids) {
    // Each pair is input and expected escaped output. The five markup characters become entities,
    // including an existing entity and "]]>". Tab, newline and carriage return pass through, other
    // control bytes are dropped, and well-formed multibyte text is kept. The ill-formed byte cases
    // fix how many replacement sequences each bad input yields. A noncharacter vanishes entirely.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"Tom & \"Jerry\" 's", "Tom &amp; &quot;Jerry&quot; &#39;s"},
        {"&amp;", "&amp;amp;"},
        {"]]>", "]]&gt;"},
        {"tab\tnew\nline\rcr", "tab\tnew\nline\rcr"},
        {std::string("nul\0bell\x07" "esc\x1B", 13), "nulbellesc"},
        {"\xC2\xB0" "C \xE2\x80\x94 \xF0\x9F\x8C\x8D", "\xC2\xB0" "C \xE2\x80\x94 \xF0\x9F\x8C\x8D"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xE2\x80", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"nonchar \xEF\xBF\xBF", "nonchar "},
    };
    // The input is streamed into the failure message so a broken case is identifiable, even though
    // it may hold raw bytes.
    for (const auto& [in, out] : cases) EXPECT_EQ(xml_escape(in), out) << in;
}

TEST(PicturesXml, EscapedTextReadsBackThroughARealParser) {
    REQUIRE_TOOL(xmllint, "xmllint");
    // The input mixes markup, an existing entity, both quote kinds, a CDATA terminator, two
    // control bytes and a comment opener. The expected value is the same text with only the two
    // control bytes removed.
    const std::string nasty = "<b>&amp; \"q\" 'a' ]]> \x01\x02 caf\xC3\xA9 <!-- -->";
    const std::string expected = "<b>&amp; \"q\" 'a' ]]>  caf\xC3\xA9 <!-- -->";
    XmlWriter w;
    w.open("doc");
    // The same text goes into an attribute and into element content, because each is escaped under
    // different rules.
    w.element("item", {{"label", nasty}}, nasty);
    w.close();
    ScratchDir dir("xml");
    write_file(dir / "doc.xml", w.finish());
    expect_well_formed(xmllint, dir / "doc.xml");
    // Reading back through xmllint's XPath proves a real parser undoes the escaping to the exact
    // input. The input is only minus the characters XML cannot hold.
    EXPECT_EQ(xpath_string(xmllint, dir / "doc.xml", "/doc/item/@label"), expected);
    EXPECT_EQ(xpath_string(xmllint, dir / "doc.xml", "/doc/item"), expected);
}

TEST(PicturesXml, WriterRefusesUnbalancedElements) {
    XmlWriter w;
    // Closing with nothing open must throw.
    EXPECT_THROW(w.close(), std::logic_error);
    w.open("svg");
    w.open("g");
    w.close();
    // `finish` must throw while "svg" is still open after "g" was closed. So an unbalanced
    // document can never be returned.
    EXPECT_THROW(w.finish(), std::logic_error);
}

TEST(PicturesXml, NumbersIgnoreTheLocaleAndNeverShowMinusZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int decimals;
        const char* svg;
        const char* fixed;
    };
    // For svg_num, trailing zeros go, -0.04 and -0.0 round to "0" with no sign, 1e-9 becomes "0",
    // and NaN and both infinities become "0" so a coordinate is always a number. fixed keeps every
    // decimal and writes "n/a" for non-finite values. The exact tie 12.25 comes out as "12.2" in
    // both.
    const Case cases[] = {
        {12.0, 1, "12", "12.0"},       {12.25, 1, "12.2", "12.2"},  {-0.04, 1, "0", "0.0"},
        {-0.0, 2, "0", "0.00"},        {-3.5, 1, "-3.5", "-3.5"},   {1e-9, 3, "0", "0.000"},
        {1234567.891, 2, "1234567.89", "1234567.89"},               {nan, 1, "0", "n/a"},
        {inf, 1, "0", "n/a"},          {-inf, 2, "0", "n/a"},
    };
    for (const Case& c : cases) {
        // Neither function may depend on the process locale, so a decimal comma can never appear
        // in markup.
        EXPECT_EQ(svg_num(c.v, c.decimals), c.svg) << c.v;
        EXPECT_EQ(fixed(c.v, c.decimals), c.fixed) << c.v;
    }
    // Small masses keep three significant digits; large ones their decimals.
    EXPECT_EQ(fixed_significant(385.659, 3, 3), "385.659");
    // 0.000436712 needs six decimals to keep three significant digits, giving "0.000437". 385.659
    // already has three decimals and keeps them as they are.
    EXPECT_EQ(fixed_significant(0.000436712, 3, 3), "0.000437");
    EXPECT_EQ(fixed_significant(2.105e-06, 3, 3), "0.00000211");
    // Zero has no significant digits to keep, so it falls back to the minimum of three decimals.
    EXPECT_EQ(fixed_significant(0.0, 3, 3), "0.000");
    EXPECT_EQ(fixed_significant(nan, 3, 3), "n/a");
}

// ---------------------------------------------------------------------------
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
    // Each case is a gas-giant flag, a temperature in kelvin, a hydrosphere share, and the
    // expected look and water flag. 273.0 and 323.0 both fall inside temperate, while 272.99 is
    // cold and 323.01 is hot. Water needs a rocky planet with a hydrosphere of at least 0.5, so
    // 0.49 shows none. NaN, or the HUGE_VALUE marker on a rocky planet, gives the unknown look.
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
    // A fresh Planet per case sets only the three fields under test. Any other field planet_look
    // or shows_water reads keeps its default.
    for (const Case& c : cases) {
        Planet p;
        p.is_gas_giant = c.gas_giant;
        p.surface_temp = c.kelvin;
        p.hydrosphere = c.hydrosphere;
        // The temperature is printed on failure because most cases differ only in it.
        EXPECT_EQ(planet_look(p), c.look) << c.kelvin;
        EXPECT_EQ(shows_water(p), c.water) << c.kelvin << " " << c.hydrosphere;
    }
}

TEST(PicturesLook, LockedSpinIsSeenInTheReferenceSystems) {
    // Seed 1546's planet 2 turns in resonance with its eccentric orbit.
    const System s = generate(1546);
    // Asserted first, since indexing planets[1] below needs at least two planets.
    ASSERT_GE(s.planets.size(), 2u);
    EXPECT_TRUE(spin_locked(s.planets[1]));
    // The first planet of the same seed is the negative control, so a spin_locked that always says
    // true fails.
    EXPECT_FALSE(spin_locked(s.planets[0]));
    // A circular orbit locks to one day per year, without resonance.
    Planet p;
    p.year_days = 120.5;
    // A day of 120.5 × 24 hours equals a year of 120.5 days, one rotation per orbit. The
    // default-constructed orbit carries no resonance, so this is the plain one-to-one lock.
    p.day_hours = 120.5 * 24.0;
    EXPECT_TRUE(spin_locked(p));
    // A day of only 120.5 hours is far shorter than the year, so it is not locked.
    p.day_hours = 120.5;
    EXPECT_FALSE(spin_locked(p));
}

// ---------------------------------------------------------------------------
// The diagram

// Disc centre of every planet, by number, read from the drawing.
std::map<int, double> planet_x(const std::string& svg) {
    // Keyed by the planet number in the group id, so the map is sorted by number whatever the
    // drawing order. A repeated id would overwrite the earlier entry.
    std::map<int, double> xs;
    const std::string group = "<g id=\"planet-";
    for (std::size_t at = svg.find(group); at != std::string::npos; at = svg.find(group, at + 1)) {
        // `stoi` reads the digits following "planet-" and stops at the closing quote of the id.
        const int number = std::stoi(svg.substr(at + group.size()));
        // The disc is the first circle after the group opens. Its centre is read from that
        // circle's "cx" attribute.
        const std::size_t disc = svg.find("<circle", at);
        xs[number] = std::stod(attribute_at(svg, disc, "cx"));
    }
    return xs;
}

// Parameterized by seed, so each reference seed gets its own diagram and page tests.
class PicturesGolden : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(PicturesGolden, DiagramParsesRendersAndNumbersPlanetsAsTheReport) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    const std::uint32_t seed = GetParam();
    const System s = generate(seed);
    // A System is built with the seed set explicitly, because the diagram's title names the seed.
    const std::string svg = system_svg(System{seed, s.star, s.planets});
    ScratchDir dir("diagram");
    write_file(dir / "system.svg", svg);
    check_svg(xmllint, rsvg, dir / "system.svg");

    // One disc per planet, numbered in list order, each titled with its own
    // distance as the report prints it.
    const std::map<int, double> xs = planet_x(svg);
    // Asserted rather than expected, because the loops below look up every planet number with
    // `at`, which would throw on a missing one.
    ASSERT_EQ(xs.size(), s.planets.size());
    for (std::size_t i = 0; i < s.planets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        SCOPED_TRACE("planet " + n);
        // The title's distance goes through the same `fixed` with three decimals as the report. A
        // diagram rounding differently would fail here.
        EXPECT_NE(svg.find("<title>Planet " + n + ": " + (s.planets[i].is_gas_giant ? "gas giant" : "rocky") +
                           ", " + fixed(s.planets[i].distance, 3) + " AU"),
                  std::string::npos);
        // The text inside each planet's group must be its own number. The loop counts from 1, not
        // from the list index 0.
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
}

TEST_P(PicturesGolden, PageOpensInABrowserWithOneRowPerPlanet) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(chromium, "chromium");
    const std::uint32_t seed = GetParam();
    const System s = generate(seed);
    const std::string html = system_page(System{seed, s.star, s.planets});
    ScratchDir dir("page");
    write_file(dir / "system.html", html);
    // Well formed even to a strict XML parser, so every value was escaped.
    expect_well_formed(xmllint, dir / "system.html");

    // Self-contained: nothing to fetch, nothing to run.
    for (const char* outside : {"src=", "href=", "<script", "<link", "@import", "url(http", "//fonts."})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    // Each "http" on the page must belong to a namespace declaration under the W3C prefix. Any
    // other occurrence counts as a link out.
    EXPECT_EQ(count_of(html, "http"), count_of(html, "xmlns=\"http://www.w3.org/")) << "a link to elsewhere";

    ScratchDir profile("chromium");
    // `--dump-dom` prints the document as Chromium built it after loading. The counts below
    // therefore see what a browser parsed, not the raw text.
    auto run = run_chromium(chromium, {"--dump-dom", "file://" + (dir / "system.html").string()}, profile);
    ASSERT_EQ(run->exit_code(), 0) << run->describe() << "\n" << run->err();
    const std::string dom = run->out();
    std::size_t giants = 0;
    // The expected gas-giant row count comes straight from the system, with any non-zero flag
    // counted as a giant.
    for (const Planet& p : s.planets) giants += p.is_gas_giant != 0;
    EXPECT_NE(dom.find("<table id=\"planets\">"), std::string::npos);
    EXPECT_EQ(count_of(dom, "<tr class=\"gas-giant\">"), giants);
    EXPECT_EQ(count_of(dom, "<tr class=\"rocky\">"), s.planets.size() - giants);
    // One row header per planet, whatever its kind.
    EXPECT_EQ(count_of(dom, "<th scope=\"row\">"), s.planets.size());
    EXPECT_NE(dom.find("<svg"), std::string::npos) << "the diagram is not inline";
    // Each unit must appear inside its own "unit" span.
    for (const char* unit : {"AU", "Earth masses", "km", "Earth g", "\xC2\xB0" "C", "atm", "% of surface", "hours",
                             "Earth years"})
        EXPECT_NE(dom.find("<span class=\"unit\">" + std::string(unit) + "</span>"), std::string::npos) << unit;
}

// Test names become "seed_N", so a failing seed is named in the report.
INSTANTIATE_TEST_SUITE_P(Seeds, PicturesGolden, ::testing::ValuesIn(golden_seeds()),
                         [](const auto& info) { return "seed_" + std::to_string(info.param); });

TEST(PicturesPage, ScreenshotShowsTheDiagramAndTheTable) {
    REQUIRE_TOOL(chromium, "chromium");
    const System s = generate(42);
    ScratchDir dir("shot");
    // Seed 42 is written with its seed set, the same way the other page tests build it.
    write_file(dir / "system.html", system_page(System{42, s.star, s.planets}));
    ScratchDir profile("chromium");
    auto run = run_chromium(chromium,
                            {"--window-size=1280,1600", "--screenshot=" + (dir / "shot.png").string(),
                             "file://" + (dir / "system.html").string()},
                            profile);
    ASSERT_EQ(run->exit_code(), 0) << run->describe() << "\n" << run->err();
    // The screenshot is as wide as the window. Only the width is checked, because the page height
    // decides how much fits.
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
    const System s = generate(42);
    struct Case {
        const char* name;
        System system;
        std::size_t rows;
    };
    // The second case has no planets. Its parts must still be found in the page, and its table
    // part has no rows.
    const Case cases[] = {{"seed 42", System{42, s.star, s.planets}, s.planets.size()},
                          {"no planets", System{42, s.star, {}}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = system_page(c.system);
        const std::string parts[] = {system_diagram_html(c.system), star_html(c.system), planets_html(c.system)};
        std::size_t at = 0;
        for (const std::string& part : parts) {
            // The search starts where the previous part ended, so the parts must appear in the
            // page in this order without overlapping.
            const std::size_t found = page.find(part, at);
            ASSERT_NE(found, std::string::npos) << part.substr(0, 80);
            at = found + part.size();  // in this order
            ScratchDir dir("part");
            // Wrapping in "<part>" gives the fragment one root element. A part with several
            // top-level elements can then be parsed alone.
            write_file(dir / "part.xml", "<part>" + part + "</part>");
            expect_well_formed(xmllint, dir / "part.xml");
        }
        EXPECT_NE(page.find(system_parts_style()), std::string::npos);
        // parts[2] is planets_html, the third in the array.
        EXPECT_EQ(count_of(parts[2], "<th scope=\"row\">"), c.rows);
        EXPECT_EQ(parts[0].find("<?xml"), std::string::npos) << "an inline diagram has no XML declaration";
    }
    // Only the page speaks of itself and of the program that made it.
    for (const char* frame : {"<body", "<h1", "<footer", "orrery-lab"})
        EXPECT_EQ((system_diagram_html(s) + star_html(s) + planets_html(s)).find(frame), std::string::npos) << frame;
    // The shared style must not style elements that only the full page has.
    for (const char* frame : {"body {", "h1 {", "footer {"})
        EXPECT_EQ(system_parts_style().find(frame), std::string::npos) << frame;
}

// The notes say "runaway greenhouse" exactly where the report prints it: the
// model also flags airless planets, and the report leaves those unmarked.
TEST(PicturesPage, RunawayGreenhouseNotedWhereTheReportPrintsIt) {
    // `noted` counts planets whose report block prints the effect. `flagged_but_airless` counts
    // planets the model flags while the report prints nothing.
    std::size_t flagged_but_airless = 0, noted = 0;
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE(seed);
        const System s = generate(seed);
        const std::string report = format_report(s);
        const std::string page = system_page(s);
        // The planets' blocks of the report and the table's rows, in order.
        std::vector<std::string> blocks, rows;
        // Splits the report at each "Planet #". The last block runs to the end of the report
        // because `next` is npos there.
        for (std::size_t at = report.find("Planet #"); at != std::string::npos;) {
            const std::size_t next = report.find("Planet #", at + 1);
            blocks.push_back(report.substr(at, next - at));
            at = next;
        }
        // Rows are read only inside the table body, so a header row is never taken for a planet.
        const std::size_t body = page.find("<tbody>"), body_end = page.find("</tbody>");
        // Each row is cut at its own "</tr>". The loop stops at the first "<tr" past "</tbody>".
        for (std::size_t at = page.find("<tr", body); at != std::string::npos && at < body_end;
             at = page.find("<tr", at + 1))
            rows.push_back(page.substr(at, page.find("</tr>", at) - at));
        // Both counts must equal the planet count before blocks and rows are paired by index.
        ASSERT_EQ(blocks.size(), s.planets.size());
        ASSERT_EQ(rows.size(), s.planets.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool printed = blocks[i].find("RUNAWAY GREENHOUSE EFFECT") != std::string::npos;
            // The note must appear in row i exactly when block i prints it, in both directions.
            EXPECT_EQ(rows[i].find("runaway greenhouse") != std::string::npos, printed) << "planet " << i + 1;
            noted += printed;
            // `runaway_greenhouse` is an int flag, so the sum counts planets flagged by the model
            // but not printed.
            flagged_but_airless += s.planets[i].runaway_greenhouse && !printed;
        }
    }
    // Both totals must be above zero across the reference seeds. Otherwise the comparison above
    // would pass without testing either branch.
    EXPECT_GT(noted, 0u);
    EXPECT_GT(flagged_but_airless, 0u) << "the reference systems must hold the case that was wrong";
}

// One term for the ecosphere throughout, and a glossary of the words a
// newcomer meets.
TEST(PicturesPage, OneTermForTheEcosphereAndAGlossary) {
    const System s = generate(42);
    const std::string page = system_page(s);
    // Every other wording is searched for in the whole page, diagram included.
    for (const char* other : {"habitable zone", "Habitable zone", "habitable ecosphere"})
        EXPECT_EQ(page.find(other), std::string::npos) << other;
    EXPECT_NE(page.find(">ecosphere radius</text>"), std::string::npos);
    // The ecosphere label in the diagram uses the star's greenhouse radius with two decimals.
    EXPECT_NE(page.find(">ecosphere " + fixed(s.star.greenhouse_radius, 2)), std::string::npos);
    const std::size_t glossary = page.find("<dl class=\"glossary\">");
    ASSERT_NE(glossary, std::string::npos);
    // If the page had no "</table>", that find would return npos, and no glossary offset can
    // exceed it, so the test fails.
    EXPECT_GT(glossary, page.find("</table>")) << "the glossary goes under the table";
    for (const char* term : {"Ecosphere", "Albedo", "Runaway greenhouse", "Gas giant", "Periapsis and apoapsis"})
        EXPECT_NE(page.find("<dt>" + std::string(term) + "</dt>", glossary), std::string::npos) << term;
}

// The planet table fits a 1280-pixel window without scrolling sideways, for
// the reference systems and for a crowded system of wide numbers.
TEST(PicturesPage, TableFitsA1280PixelWindow) {
    REQUIRE_TOOL(chromium, "chromium");
    std::vector<System> systems;
    for (std::uint32_t seed : golden_seeds()) systems.push_back(generate(seed));
    // The crowded system starts from seed 42 and gains eight planets copied from its own. The
    // modulo cycles through them, which requires the system to have at least one planet.
    System wide = generate(42);
    for (int i = 0; i < 8; ++i) {
        Planet p = wide.planets[std::size_t(i) % wide.planets.size()];
        // Every number is set wide. Distance, radius, day and year all need many digits, and a
        // tiny mass and sub-atmosphere pressure need many decimals.
        p.distance = 1234.567, p.radius = 123456.0, p.day_hours = 123456.7, p.year_days = 1e7;
        // Resonance, ice, clouds and the runaway flag are switched on so that every optional note
        // widens the row as well.
        p.mass = 0.01, p.in_resonance = 1, p.ice_cover = 0.5, p.cloud_cover = 0.5;
        p.runaway_greenhouse = 1, p.surface_pressure = 0.0759;
        wide.planets.push_back(p);
    }
    systems.push_back(wide);
    for (const System& s : systems) {
        SCOPED_TRACE(s.seed);
        ScratchDir dir("fit");
        std::string page = system_page(s);
        // The page runs no script of its own; this one only measures it.
        page.insert(page.find("</body>"),
                    "<script>const d = document.querySelector('table').parentElement; document.title = "
                    "'widths ' + document.documentElement.scrollWidth + ' ' + d.scrollWidth + ' ' + d.clientWidth;"
                    "</script>");
        write_file(dir / "page.html", page);
        ScratchDir profile("chromium");
        auto run = run_chromium(chromium, {"--window-size=1280,900", "--dump-dom", "file://" + (dir / "page.html").string()},
                                profile);
        ASSERT_EQ(run->exit_code(), 0) << run->err();
        const std::string dom = run->out();
        const std::size_t at = dom.find("<title>widths ");
        ASSERT_NE(at, std::string::npos) << "the measure did not run";
        // 14 is the length of "<title>widths ". The stream starts at the first of the three
        // numbers.
        std::istringstream widths(dom.substr(at + 14));
        int page_width = 0, table_width = 0, room = 0;
        widths >> page_width >> table_width >> room;
        // A page scroll width above the window width would mean the page scrolls sideways as a
        // whole.
        EXPECT_LE(page_width, 1280);
        // The container must be over 1000 pixels wide. A squeezed container would make the width
        // comparison below meaningless.
        EXPECT_GT(room, 1000);
        // The table's scroll width must fit in the container's client width. Otherwise its
        // contents overflow sideways.
        EXPECT_LE(table_width, room) << "the table scrolls sideways";
    }
}

TEST(PicturesDiagram, AxisReachesEveryPlanetAndOddValuesStayDrawable) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    System s = generate(42);
    // Builds a planet with the given distance, eccentricity, kind, radius and temperature. Gas
    // giants get the HUGE_VALUE markers for temperature and hydrosphere, as the model gives them.
    auto planet = [](double a, double e, int giant, double radius_km, double kelvin) {
        Planet p;
        p.distance = a, p.eccentricity = e, p.is_gas_giant = giant, p.radius = radius_km;
        p.surface_temp = giant ? HUGE_VALUE : kelvin;
        p.hydrosphere = giant ? HUGE_VALUE : 0.0;
        p.mass = 1e-6;
        return p;
    };
    // Periapsis 0.004 × (1 − 0.5) = 0.002 AU, which falls under the 0.001 tick checked below.
    s.planets.push_back(planet(0.004, 0.5, 0, 1737.0, 900.0));   // inside any usual axis
    // Apoapsis 700 × (1 + 0.9) = 1330 AU, which needs the axis to reach 10000.
    s.planets.push_back(planet(700.0, 0.9, 1, 120000.0, 0.0));  // apoapsis at 1330 AU
    s.planets.push_back(planet(3.0, 0.1, 0, 0.0, nan));          // no radius, no temperature
    // A negative albedo and a NaN hydrosphere join the missing radius and temperature. Together
    // they test values the drawing cannot take at face value.
    s.planets.back().albedo = -0.4;
    s.planets.back().hydrosphere = nan;
    // An eccentricity of 1.5 describes an open path. The diagram must still write finite
    // coordinates for it.
    s.planets.push_back(planet(2.0, 1.5, 0, 3000.0, 250.0));     // an orbit that is no ellipse
    s.planets.push_back(planet(nan, 0.1, 0, 5000.0, 280.0));     // nowhere to draw it
    const std::string svg = system_svg(System{7, s.star, s.planets});
    ScratchDir dir("odd");
    write_file(dir / "odd.svg", svg);
    check_svg(xmllint, rsvg, dir / "odd.svg");

    // None of "nan", "inf" or "e+" may appear anywhere in the SVG. That rules out non-finite
    // numbers and exponent notation in both markup and text.
    for (const char* bad : {"nan", "inf", "e+"}) EXPECT_EQ(svg.find(bad), std::string::npos) << bad;
    // The planet with a NaN temperature must be labelled as rocky with an unknown temperature.
    EXPECT_NE(svg.find("rocky, temperature unknown"), std::string::npos);
    // The axis widens by whole decades to hold them.
    for (const char* tick : {">0.001<", ">10000<"}) EXPECT_NE(svg.find(tick), std::string::npos) << tick;
    const std::map<int, double> xs = planet_x(svg);
    // The NaN-distance planet gets no disc, so one fewer than the list.
    EXPECT_EQ(xs.size(), s.planets.size() - 1) << "every planet with a distance is drawn";
    for (auto [n, x] : xs) {
        // Every disc must sit between x = 100 and x = 1150, which includes the orbits stretched by
        // the odd values.
        EXPECT_GT(x, 100.0) << n;
        EXPECT_LT(x, 1150.0) << n;
    }
}

TEST(PicturesDiagram, StarWithoutPlanetsStillMakesAPictureAndAPage) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    const System s = generate(42);
    ScratchDir dir("empty");
    // The star alone must still give a well-formed, rendered, legend-bearing picture that is not
    // blank.
    write_file(dir / "empty.svg", system_svg(System{42, s.star, {}}));
    check_svg(xmllint, rsvg, dir / "empty.svg");
    EXPECT_NE(read_file(dir / "empty.svg").find("No planet formed"), std::string::npos);
    write_file(dir / "empty.html", system_page(System{42, s.star, {}}));
    expect_well_formed(xmllint, dir / "empty.html");
    // A page with no planets has no table at all, not an empty one.
    EXPECT_EQ(read_file(dir / "empty.html").find("<table"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Statistics

SystemSample sample(std::uint32_t seed, double star_mass, bool earth_like,
                         std::vector<PlanetSample> planets) {
    // Builds a sample from the given fields. Judging by the tests, each PlanetSample lists
    // distance, Earth masses, surface temperature in C, then the giant flag.
    SystemSample s;
    s.seed = seed, s.star_mass = star_mass, s.earth_like = earth_like, s.planets = std::move(planets);
    return s;
}

TEST(PicturesStats, SummaryCountsWhatWasAdded) {
    // The giant's temperature is NaN, so rocky-temperature statistics must leave it out.
    const PlanetSample rock{0.52, 1.3, 15.02, false}, giant{5.0, 300.0, std::nan(""), true};
    SystemStats st;
    st.add(sample(10, 0.7, false, {rock, giant}));
    st.add(sample(11, 0.9, false, {}));
    // Seven planets in total: four rocks and three giants across systems with 2, 0 and 5 planets.
    // Mean 7 / 3 = 2.33, median rank ceil(1.5) = 2 of 0, 2, 5 gives 2, and one Earth-like system
    // of three is 33.33%.
    st.add(sample(12, 1.2, true, {rock, rock, rock, giant, giant}));
    // Four of the seven planets are the rock: it is the median of each.
    const double median_mass = st.planet_mass_quantiles().median, median_distance = st.distance_quantiles().median,
                 median_temperature = st.rocky_temperature_quantiles().median;
    // Quantiles are binned, so medians match within a small relative error, not exactly. Sorted
    // masses are 1.3 four times, then 300; rank ceil(3.5) = 4 falls on 1.3.
    EXPECT_NEAR(median_mass, 1.3, 1.3 * 0.0012);
    EXPECT_NEAR(median_distance, 0.52, 0.52 * 0.0012);
    EXPECT_NEAR(median_temperature, 15.02, 0.05);
    // The expected medians are formatted from the computed values. The fixed text is then compared
    // exactly, down to plurals, rounding and the trailing newline.
    EXPECT_EQ(st.summary("10..12"),
              "seeds 10..12: 3 systems, 7 planets (4 rocky, 3 gas giants)\n"
              "planets per system: mean 2.33, median 2, min 0, max 5\n"
              "gas giants per system: mean 1.00, min 0, max 2\n"
              "medians: planet mass " + fixed_significant(median_mass, 3, 3) + " Earth masses, distance " +
                  fixed(median_distance, 3) + " AU, rocky surface temperature " + fixed(median_temperature, 1) +
                  " C\n"
              "systems with an Earth-like planet (find's defaults): 1 of 3 (33.33%)\n");

    // One of a kind reads as one.
    SystemStats one;
    one.add(sample(5, 1.0, false, {giant}));
    // Only the first line is compared. It must use the singular "system", "planet" and "gas giant"
    // when a count is one.
    EXPECT_EQ(one.summary("5..5").substr(0, one.summary("5..5").find('\n')),
              "seeds 5..5: 1 system, 1 planet (0 rocky, 1 gas giant)");
    // With no rocky planet the temperature median is NaN, which `fixed` writes as "n/a".
    EXPECT_NE(one.summary("5..5").find("rocky surface temperature n/a C"), std::string::npos) << one.summary("5..5");

    // Other criteria are named as find's options.
    Criteria giants = Criteria::none();
    giants.kind = PlanetKind::gas_giant;
    // Negative infinity as the lower end makes an open-below interval. It is named ":1" in the
    // option text.
    giants.distance_au = Interval{-HUGE_VAL, 1.0};
    // No giant here lies within 1 AU, yet the line reports 1 of 3. The count is the earth_like
    // flag the samples carried into add, and the criteria only change how the line is worded.
    EXPECT_NE(st.summary("10..12", giants).find("systems with a planet that meets --no-defaults --kind gas-giant "
                                                 "--distance :1: 1 of 3 (33.33%)\n"),
              std::string::npos)
        << st.summary("10..12", giants);
}

// Nearest rank: the p-quantile is the value of rank ceil(p * n).
TEST(PicturesStats, QuantilesTakeTheNearestRank) {
    struct Case {
        std::vector<unsigned> planet_counts;
        double p10, median, p90;
    };
    // Each case lists planets per system and the expected p10, median and p90. For ten values,
    // ranks ceil(1), 5 and 9 give 1, 5, 9. For {4, 1, 3, 2}, ranks 1, 2 and ceil(3.6) = 4 give 1,
    // 2, 4. For {3, 3, 3, 12}, p90 is rank 4, which is 12.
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
        // Each system gets n identical planets and a fresh seed, so only the planet counts vary.
        for (unsigned n : c.planet_counts) st.add(sample(seed++, 1.0, false, std::vector<PlanetSample>(n, {1, 1, 1, false})));
        const Quantiles q = st.planets_per_system_quantiles();
        EXPECT_EQ(q.count, c.planet_counts.size());
        // Exact equality holds here because whole planet counts are not binned.
        EXPECT_EQ(q.p10, c.p10);
        EXPECT_EQ(q.median, c.median);
        EXPECT_EQ(q.p90, c.p90);
    }
    // With nothing added, the count is 0 and the median is NaN, not 0.
    const Quantiles none = SystemStats().planet_mass_quantiles();
    EXPECT_EQ(none.count, 0u);
    EXPECT_TRUE(std::isnan(none.median));
}

// Over real systems, each quantile lies within its stated precision of the
// exact order statistic of every value.
TEST(PicturesStats, QuantilesOfRealSystemsWithinTheirPrecision) {
    SystemStats st;
    std::vector<double> counts, masses, distances, temperatures;
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        // sample_system is given false for the Earth-like flag. Only the four distributions matter
        // in this test.
        const SystemSample s = sample_system(generate(seed), false);
        st.add(s);
        counts.push_back(double(s.planets.size()));
        for (const PlanetSample& p : s.planets) {
            masses.push_back(p.earth_masses);
            distances.push_back(p.distance);
            // Only rocky planets feed the temperature list, matching the statistic's own rule.
            if (!p.gas_giant) temperatures.push_back(p.surface_temp_c);
        }
    }
    auto exact = [](std::vector<double> v, unsigned pct) {
        std::sort(v.begin(), v.end());
        // Nearest rank as ceil(n × pct / 100) in integer arithmetic, at least 1. For n = 7 and pct
        // = 50, (350 + 99) / 100 = 4, the fourth smallest value.
        const std::size_t rank = std::max<std::size_t>(1, (v.size() * pct + 99) / 100);
        return v[rank - 1];
    };
    // Log-scale bins are accepted within half a bin's width as a ratio. With k bins per decade
    // that is 10^(0.5/k), plus a hair for floating-point rounding.
    const double factor = std::pow(10.0, 0.5 / SystemStats::QUANTILE_BINS_PER_DECADE) * (1 + 1e-12);
    struct Check {
        const char* what;
        Quantiles q;
        const std::vector<double>* values;
        bool relative;
        double tolerance;
    };
    // Counts must match exactly. Mass and distance are checked by ratio, and temperature by half a
    // temperature bin in degrees.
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
            if (c.relative) {
                // The ratio is bounded by the factor on both sides, so an estimate too high and
                // one too low are equally caught.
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
TEST(PicturesStats, JsonHoldsSummaryHistogramsAndQuantiles) {
    SystemStats st;
    std::uint64_t meeting = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const System s = generate(seed);
        // A default Criteria stands for find's defaults. The same decision is both counted here
        // and passed into the sample.
        const bool met = any_planet_meets(s, Criteria{});
        meeting += met;
        st.add(sample_system(s, met));
    }
    // The JSON is parsed by a real parser. Malformed output throws here and fails the test.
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
    // Default criteria are recorded as an empty string in the JSON.
    EXPECT_EQ(sum.at("criteria"), "");
    EXPECT_EQ(sum.at("systems_meeting_criteria"), meeting);

    // Histograms with one entry per system must add up to 300.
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
    // Distance and mass are split into rocky and gas-giant histograms. The two halves together
    // must count every planet once.
    for (const char* name : {"distance_rocky", "distance_gas_giant"})
        for (auto c : j.at("histograms").at(name).at("counts")) by_distance += c.get<std::uint64_t>();
    for (const char* name : {"planet_mass_rocky", "planet_mass_gas_giant"})
        for (auto c : j.at("histograms").at(name).at("counts")) by_mass += c.get<std::uint64_t>();
    EXPECT_EQ(by_distance, st.planets());
    EXPECT_EQ(by_mass, st.planets());
    std::uint64_t rocky_counted = 0;
    // Only rocky planets have a temperature histogram, so its counts add up to the rocky total.
    for (auto c : j.at("histograms").at("rocky_surface_temperature").at("counts")) rocky_counted += c.get<std::uint64_t>();
    EXPECT_EQ(rocky_counted, st.planets() - st.gas_giants());

    for (const auto& [name, h] : j.at("histograms").items()) {
        SCOPED_TRACE(name);
        const auto& edges = h.at("edges");
        // n bins need n + 1 edges, and the loop below requires them strictly increasing.
        ASSERT_EQ(edges.size(), h.at("counts").size() + 1);
        for (std::size_t i = 1; i < edges.size(); ++i) EXPECT_LT(edges[i - 1].get<double>(), edges[i].get<double>());
        EXPECT_FALSE(h.at("unit").get<std::string>().empty());
    }
    // The planets-per-system bins are whole counts: edge n opens the bin of n.
    const auto& per_system = j.at("histograms").at("planets_per_system");
    // Whole-count bins run from the smallest planet count up to one past the largest. The last bin
    // is then [max, max + 1).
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
        // The JSON values must be exactly the doubles the quantile methods return, with no
        // rounding in between.
        EXPECT_EQ(jq.at("p10").get<double>(), q.p10);
        EXPECT_EQ(jq.at("median").get<double>(), q.median);
        EXPECT_EQ(jq.at("p90").get<double>(), q.p90);
        EXPECT_FALSE(jq.at("precision").get<std::string>().empty());
    }
}

// Beyond a few thousand points a scatter plot becomes a density plot: its
// cells shaded from one point (palest) to the fullest cell (darkest).
TEST(PicturesStats, CrowdedScatterBecomesADensityPlot) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    SystemStats st;
    const PlanetSample crowd{1.0, 1.0, 10.0, false};
    // DENSITY_FROM systems each add the same rocky planet, so they pile into one cell. That cell
    // is the fullest and reaches the darkest shade.
    for (std::uint32_t seed = 0; seed < SystemStats::DENSITY_FROM; ++seed) st.add(sample(seed, 1.0, false, {crowd}));
    // One more system adds a lone rocky planet and a lone giant, each far from the crowd. Each
    // fills a cell with a single point.
    st.add(sample(99999, 1.0, false, {{10.0, 0.01, -150.0, false}, {5.0, 300.0, std::nan(""), true}}));
    const std::vector<PlotFile> plots = st.plots();
    // The plot order is fixed: index 2 is mass against distance, and index 4 is the star plot
    // checked below.
    ASSERT_EQ(plots[2].name, "mass-against-distance.svg");
    const std::string& svg = plots[2].svg;
    EXPECT_NE(svg.find("Density plot"), std::string::npos);
    // The legend must give the shading range from 1 up to the count in the fullest cell, here
    // DENSITY_FROM.
    EXPECT_NE(svg.find("from 1 (palest) to " + std::to_string(SystemStats::DENSITY_FROM) + " (darkest)"),
              std::string::npos);
    EXPECT_EQ(svg.find("<circle"), std::string::npos) << "a dot per point";
    ScratchDir dir("density");
    write_file(dir / "mass.svg", svg);
    check_svg(xmllint, rsvg, dir / "mass.svg");
    // The fullest cell in full rocky blue; the lone giant in the palest orange.
    const Image img = render_svg(rsvg, dir / "mass.svg");
    EXPECT_GT(pixels_of_colour(img, 0x0072B2), 4u);
    // Giants are drawn in their own group with the orange fill. The opacity is searched only from
    // that group onward.
    const std::size_t giants = svg.find("<g fill=\"#E69F00\">");
    ASSERT_NE(giants, std::string::npos);
    // 0.18 is the opacity the lone giant's cell is expected to carry as the palest shade.
    EXPECT_NE(svg.find("fill-opacity=\"0.18\"", giants), std::string::npos) << "the lone giant is not palest";

    // The star plot too, with its mean line.
    const std::string& star = plots[4].svg;
    EXPECT_NE(star.find("Density plot"), std::string::npos);
    // A black stroke must appear in the star plot, for the mean line the comment above names.
    EXPECT_NE(star.find("stroke=\"#000000\""), std::string::npos);

    // A few points stay dots.
    SystemStats few;
    // Fifty points, each in a system of its own, must stay below the density threshold.
    for (std::uint32_t seed = 0; seed < 50; ++seed) few.add(sample(seed, 1.0, false, {crowd}));
    EXPECT_NE(few.plots()[2].svg.find("Scatter plot"), std::string::npos);
    EXPECT_NE(few.plots()[4].svg.find("Scatter plot"), std::string::npos);
}

TEST(PicturesStats, SampleKeepsGasGiantMarkersOutAndTravelsIntact) {
    const System s = generate(42);
    const SystemSample a = sample_system(System{42, s.star, s.planets}, true);
    ASSERT_EQ(a.planets.size(), s.planets.size());
    for (std::size_t i = 0; i < s.planets.size(); ++i) {
        const Planet& p = s.planets[i];
        // The sample's bool must be true exactly when the planet's int flag is non-zero.
        EXPECT_EQ(a.planets[i].gas_giant, p.is_gas_giant != 0);
        if (p.is_gas_giant)
            EXPECT_TRUE(std::isnan(a.planets[i].surface_temp_c)) << "a marker, not a temperature";
        else
            EXPECT_EQ(a.planets[i].surface_temp_c, p.surface_temp - 273.0);
    }
    // A sample encoded and decoded again must come back field for field, NaN temperatures
    // included.
    const SystemSample b = decode_sample(encode_sample(a));
    EXPECT_EQ(b.seed, 42u);
    EXPECT_EQ(b.star_mass, a.star_mass);
    EXPECT_TRUE(b.earth_like);
    ASSERT_EQ(b.planets.size(), a.planets.size());
    for (std::size_t i = 0; i < a.planets.size(); ++i) {
        EXPECT_EQ(b.planets[i].distance, a.planets[i].distance);
        EXPECT_EQ(b.planets[i].earth_masses, a.planets[i].earth_masses);
        EXPECT_EQ(std::isnan(b.planets[i].surface_temp_c), std::isnan(a.planets[i].surface_temp_c));
        EXPECT_EQ(b.planets[i].gas_giant, a.planets[i].gas_giant);
    }
    std::string bytes = encode_sample(a);
    // Dropping the last byte must make decode_sample throw rather than return a partial sample.
    EXPECT_THROW(decode_sample(std::string_view(bytes).substr(0, bytes.size() - 1)), std::runtime_error);
}

TEST(PicturesStats, PlotsStayValidWithOddAndMissingValues) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<SystemSample> systems;
    };
    // Cases cover no planets at all, a NaN star mass, giants only, and planets with NaN, zero,
    // negative, infinite and extreme values.
    const Case cases[] = {
        {"no planets at all", {sample(1, 0.8, false, {}), sample(2, 1.1, false, {})}},
        {"a star mass that is not a number", {sample(1, std::nan(""), false, {{1.0, 1.0, 10.0, false}}),
                                              sample(2, 0.9, false, {{2.0, 2.0, -10.0, false}})}},
        {"giants only", {sample(1, 0.8, false, {{3.0, 100.0, nan, true}, {9.0, 30.0, nan, true}})}},
        {"odd values",
         {sample(1, 0.8, false,
                 {{nan, 1.0, 20.0, false},
                  {0.0, 0.0, -inf, false},
                  {-1.0, -5.0, 1e300, false},
                  {2.0, 1e-12, -280.0, false},
                  {1e5, 1e6, 5000.0, false}})}},
    };
    // The same odd values among enough points to make density plots.
    Case crowd{"odd values in a crowd", cases[3].systems};
    for (std::uint32_t seed = 2; seed < 2 + SystemStats::DENSITY_FROM; ++seed)
        crowd.systems.push_back(sample(seed, 0.9, false, {{2.0, 1.0, 10.0, false}}));
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(crowd);
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        SystemStats st;
        for (const auto& s : c.systems) st.add(s);
        const auto plots = st.plots();
        // Five plots come out whatever the input, even with no planets.
        ASSERT_EQ(plots.size(), 5u);
        ScratchDir dir("plots");
        for (const auto& p : plots) {
            // Plot names and markup alike must be free of "nan" and "inf", including plots with
            // nothing to draw.
            for (const char* bad : {"nan", "inf"}) EXPECT_EQ(p.svg.find(bad), std::string::npos) << p.name << bad;
            write_file(dir / p.name, p.svg);
            check_svg(xmllint, rsvg, dir / p.name);
        }
    }
}

#ifdef ORRERY_LAB_BINARY

TEST(PicturesCommands, DrawPageAndStoryWriteTheRenderingOfTheSeed) {
    const System s = generate(1546);
    ScratchDir dir("cmd");
    // lab_run runs the program with the given arguments in the scratch directory as its working
    // directory.
    auto run = lab_run({"draw", "--seed", "1546"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    // Without "-o", draw writes the SVG to standard output, byte for byte what system_svg gives.
    EXPECT_EQ(run->out(), system_svg(System{1546, s.star, s.planets}));
    run = lab_run({"page", "--seed", "1546", "-o", "p.html"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), "");
    EXPECT_EQ(read_file(dir / "p.html"), system_page(System{1546, s.star, s.planets}));
    // The listing must hold only the named output file. No temporary or extra file may be left
    // behind.
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"p.html"});

    const Formation f = record_formation(1546);
    run = lab_run({"story", "--seed", "1546", "-o", "s.html"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), "");
    EXPECT_EQ(read_file(dir / "s.html"), story_page(f));
    // The second orrery would have written seed 1546 in.
    run = lab_run({"story", "--at", "1970-01-01 00:25:46", "--format", "jsonl"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), formation_jsonl(f.events));
    // The jsonl run adds no file, so the directory still holds just the two pages.
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"p.html", "s.html"}));
}

TEST(PicturesCommands, BadInputExitsWithStatus2AndWritesNothing) {
    ScratchDir dir("bad");
    write_file(dir / "a-file", "x");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case is arguments plus a fragment the error must contain. It names the missing option
    // or echoes the rejected value, the impossible path or the misused option.
    const Case cases[] = {
        {{"draw"}, "--seed"},
        {{"draw", "--seed", "x1"}, "x1"},
        {{"draw", "--seed", "1", "--at", "2000-01-01 00:00:00"}, "--at"},
        {{"page", "--seed", "4294967296"}, "4294967296"},
        {{"draw", "--seed", "1", "-o", "missing/d.svg"}, "missing"},
        {{"page", "--seed", "1", "-o", "missing/p.html"}, "missing"},
        {{"story"}, "--seed"},
        {{"story", "--seed", "-3"}, "-3"},
        {{"story", "--seed", "1", "--at", "2000-01-01 00:00:00"}, "--at"},
        {{"story", "--at", "2000-13-01 00:00:00"}, "2000-13-01"},
        {{"story", "--seed", "1", "--format", "svg"}, "svg"},
        {{"story", "--seed", "1", "-o", "missing/s.html"}, "missing"},
        {{"story", "--seed", "1", "--format", "jsonl", "-o", "missing/s.jsonl"}, "missing"},
        {{"stats"}, "--seeds"},
        {{"stats", "--seeds", "9..3"}, "9..3"},
        {{"stats", "--seeds", "1..5", "--threads", "0"}, "--threads"},
        {{"stats", "--seeds", "1..5", "-o", "missing/plots"}, "missing"},
        {{"stats", "--seeds", "1..5", "-o", "a-file"}, "a-file"},
        {{"stats", "--seeds", "1..5", "-o", ""}, "-o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        auto run = lab_run(c.args, dir.path());
        EXPECT_EQ(run->exit_code(), 2) << run->describe();
        EXPECT_EQ(run->out(), "");
        // `rfind(prefix, 0) == 0` tests that stderr starts with the program prefix.
        EXPECT_EQ(run->err().rfind("orrery-lab: ", 0), 0u) << run->err();
        EXPECT_NE(run->err().find(c.message), std::string::npos) << run->err();
        // Each rejected command leaves the directory as it was, holding only the pre-made file.
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"a-file"});
    }
}

TEST(PicturesCommands, UnwritableOutputNamesTheFileWithStatus1) {
    ScratchDir dir("unwritable");
    // Writing to /dev/full fails with ENOSPC. The message is built with strerror so it matches the
    // system's own wording.
    const std::string enospc = std::strerror(ENOSPC);
    for (const char* cmd : {"draw", "page", "story"}) {
        SCOPED_TRACE(cmd);
        // With "-o", the error must name the file, followed by the system's error text.
        auto run = lab_run({cmd, "--seed", "42", "-o", "/dev/full"}, dir.path());
        EXPECT_EQ(run->exit_code(), 1);
        EXPECT_EQ(run->err(), "orrery-lab: /dev/full: " + enospc + "\n");
        // The third argument of lab_run is given /dev/full, and the expected message names
        // standard output. So a failed write to stdout is reported under that name.
        run = lab_run({cmd, "--seed", "42"}, dir.path(), "/dev/full");
        EXPECT_EQ(run->exit_code(), 1);
        EXPECT_EQ(run->err(), "orrery-lab: standard output: " + enospc + "\n");
    }
    // A directory that cannot be made, even by root.
    auto run = lab_run({"stats", "--seeds", "1..5", "-o", "/proc/orrery-plots"}, dir.path());
    EXPECT_EQ(run->exit_code(), 1);
    EXPECT_EQ(run->err().rfind("orrery-lab: /proc/orrery-plots: ", 0), 0u) << run->err();
    EXPECT_EQ(run->out(), "");
    run = lab_run({"stats", "--seeds", "1..5"}, dir.path(), "/dev/full");
    EXPECT_EQ(run->exit_code(), 1);
    EXPECT_EQ(run->err(), "orrery-lab: standard output: " + enospc + "\n");
}

TEST(PicturesCommands, StatsAgreesWithTheSystemsAndIsTheSameWhateverTheThreads) {
    const std::uint32_t first = 1, last = 300;
    // The summary, counted straight from the systems.
    std::uint64_t planets = 0, giants = 0, earth_like = 0, warm_giants = 0;
    // The minimums start at the largest unsigned value, so the first system sets them.
    unsigned min_p = ~0u, max_p = 0, min_g = ~0u, max_g = 0;
    std::vector<unsigned> per_system;
    SystemStats reference;  // for the medians, whose precision is checked elsewhere
    for (std::uint32_t seed = first; seed <= last; ++seed) {
        const System s = generate(seed);
        unsigned g = 0;
        bool found = false, warm_giant = false;
        for (const Planet& p : s.planets) {
            g += p.is_gas_giant != 0;
            // Criteria{} is find's defaults, so `found` marks the Earth-like systems the summary
            // counts.
            found = found || meets(p, s.star, Criteria{});
            // A warm giant is a gas giant within 1.5 AU. That is what the later "--kind gas-giant
            // --distance :1.5" run must count.
            warm_giant = warm_giant || (p.is_gas_giant && p.distance <= 1.5);
        }
        reference.add(sample_system(s, found));
        per_system.push_back(unsigned(s.planets.size()));
        warm_giants += warm_giant;
        planets += s.planets.size(), giants += g, earth_like += found;
        min_p = std::min<unsigned>(min_p, s.planets.size()), max_p = std::max<unsigned>(max_p, s.planets.size());
        min_g = std::min(min_g, g), max_g = std::max(max_g, g);
    }
    const double n = last - first + 1;
    std::sort(per_system.begin(), per_system.end());
    // For 300 systems the nearest-rank median is rank ceil(0.5 × 300) = 150, which is index 149,
    // i.e. size / 2 − 1.
    const unsigned median_count = per_system[per_system.size() / 2 - 1];  // rank 150 of 300
    // The expected summary is assembled from the counts taken straight from the systems. Only the
    // medians come from the reference SystemStats.
    const std::string expected =
        "seeds 1..300: 300 systems, " + std::to_string(planets) + " planets (" + std::to_string(planets - giants) +
        " rocky, " + std::to_string(giants) + " gas giants)\n" + "planets per system: mean " +
        fixed(double(planets) / n, 2) + ", median " + std::to_string(median_count) + ", min " +
        std::to_string(min_p) + ", max " + std::to_string(max_p) + "\n" + "gas giants per system: mean " +
        fixed(double(giants) / n, 2) + ", min " + std::to_string(min_g) + ", max " + std::to_string(max_g) + "\n" +
        "medians: planet mass " + fixed_significant(reference.planet_mass_quantiles().median, 3, 3) +
        " Earth masses, distance " + fixed(reference.distance_quantiles().median, 3) +
        " AU, rocky surface temperature " + fixed(reference.rocky_temperature_quantiles().median, 1) + " C\n" +
        "systems with an Earth-like planet (find's defaults): " + std::to_string(earth_like) + " of 300 (" +
        fixed(100.0 * double(earth_like) / n, 2) + "%)\n";

    ScratchDir dir("stats");
    std::map<std::string, std::string> first_run;
    // Runs with 1, 3 and 8 threads must print the same summary and write byte-identical plot
    // files.
    for (const char* threads : {"1", "3", "8"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        const std::string out_dir = std::string("plots-") + threads;
        auto run = lab_run({"stats", "--seeds", "1..300", "--threads", threads, "-o", out_dir}, dir.path());
        ASSERT_EQ(run->exit_code(), 0) << run->err();
        EXPECT_EQ(run->err(), "");
        EXPECT_EQ(run->out(), expected);
        std::map<std::string, std::string> files;
        for (const auto& name : list_dir(dir / out_dir)) files[name] = read_file(dir / out_dir / name);
        // The first run's files become the reference for the later thread counts.
        if (first_run.empty())
            first_run = files;
        else
            EXPECT_TRUE(files == first_run) << "the plots differ from those of one thread";
    }
    // Six files: the five SVG plots plus index.html.
    EXPECT_EQ(first_run.size(), 6u);
    // The index shows every plot, by a name that exists beside it.
    const std::string& index = first_run["index.html"];
    std::size_t shown = 0;
    for (const auto& [name, text] : first_run)
        if (name.size() > 4 && name.substr(name.size() - 4) == ".svg") {
            ++shown;
            EXPECT_NE(index.find("<img src=\"" + name + "\""), std::string::npos) << name;
        }
    EXPECT_EQ(shown, 5u);
    // The index must contain the summary's first line.
    EXPECT_NE(index.find(expected.substr(0, expected.find('\n'))), std::string::npos) << "index without summary";

    // The share by other criteria, and the JSON, the same whatever the
    // threads.
    std::string json;
    // JSON output with other criteria must also be identical for one and three threads.
    for (const char* threads : {"1", "3"}) {
        auto run = lab_run({"stats", "--seeds", "1..300", "--threads", threads, "--no-defaults", "--kind", "gas-giant",
                            "--distance", ":1.5", "--format", "json"},
                           dir.path());
        ASSERT_EQ(run->exit_code(), 0) << run->err();
        if (json.empty()) json = run->out();
        EXPECT_EQ(run->out(), json);
    }
    const nlohmann::json j = nlohmann::json::parse(json);
    EXPECT_EQ(j.at("summary").at("criteria"), "--no-defaults --kind gas-giant --distance :1.5");
    EXPECT_EQ(j.at("summary").at("systems_meeting_criteria"), warm_giants);
    EXPECT_GT(warm_giants, 0u);
    // The JSON median of planets per system is the same rank-150 value computed above.
    EXPECT_EQ(j.at("quantiles").at("planets_per_system").at("median"), double(median_count));
}

TEST(PicturesCommands, StatsOverTwoThousandSeedsDrawsValidPlots) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    ScratchDir dir("stats2000");
    auto run = lab_run({"stats", "--seeds", "1..2000", "-o", "plots"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_NE(run->out().find("seeds 1..2000: 2000 systems"), std::string::npos) << run->out();
    const auto names = list_dir(dir / "plots");
    // 2000 seeds give the same six files: five plots and the index.
    EXPECT_EQ(names.size(), 6u);
    for (const auto& name : names) {
        // The index is only parsed. Everything else is an SVG and is rendered as well.
        if (name == "index.html")
            expect_well_formed(xmllint, dir / "plots" / name);
        else
            check_svg(xmllint, rsvg, dir / "plots" / name);
    }
}

// Each plot stays small and legible however many systems it shows: over
// 20,000 seeds the scatter plots are density plots.
TEST(PicturesCommands, StatsOverTwentyThousandSeedsKeepsEveryPlotSmall) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    ScratchDir dir("stats20000");
    auto run = lab_run({"stats", "--seeds", "1..20000", "-o", "plots"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    for (const auto& name : list_dir(dir / "plots")) {
        SCOPED_TRACE(name);
        // Each file, index included, must stay under 500 KiB.
        EXPECT_LT(fs::file_size(dir / "plots" / name), 500u * 1024u);
        if (name != "index.html") check_svg(xmllint, rsvg, dir / "plots" / name);
    }
    // At 20000 seeds both scatter plots must have switched to density plots.
    for (const char* dense : {"mass-against-distance.svg", "star-mass-against-planets.svg"})
        EXPECT_NE(read_file(dir / "plots" / dense).find("Density plot"), std::string::npos) << dense;
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
