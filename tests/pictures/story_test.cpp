// The story page as its readers meet it: parsed strictly, opened in a real
// browser and played to the end with the keys, looked at on screen, and read
// without script; and refused when the events it is given could not have come
// from a run.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orrery.h>

#include "devtools_browser.h"
#include "picture_tools.h"
#include "support/golden.h"
#include "support/scratch_dir.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using Kind = AccretionEventKind;

// Each planet's distance as the report prints it.
std::vector<std::string> report_distances(const System& s) {
    std::vector<std::string> out;
    std::istringstream in(format_report(s));
    const std::string key = "Distance from primary star (in A.U.):";
    for (std::string line; std::getline(in, line);)
        if (auto at = line.find(key); at != std::string::npos) {
            std::string v = line.substr(at + key.size());
            v.erase(0, v.find_first_not_of(' '));
            out.push_back(v);
        }
    return out;
}

std::size_t count_kind(const Formation& f, Kind kind) {
    std::size_t n = 0;
    for (const AccretionEvent& e : f.events) n += e.kind == kind;
    return n;
}

// The numbers the page carries for its player.
nlohmann::json player_data(const std::string& html) {
    const std::string open = "<script type=\"application/json\" id=\"story-data\">";
    const std::size_t from = html.find(open);
    if (from == std::string::npos) return {};
    const std::size_t begin = from + open.size();
    return nlohmann::json::parse(html.substr(begin, html.find("</script>", begin) - begin));
}

class StoryGolden : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(StoryGolden, PageIsSelfContainedAndReadsWithoutScript) {
    REQUIRE_TOOL(xmllint, "xmllint");
    const std::uint32_t seed = GetParam();
    const Formation f = record_formation(seed);
    const std::string html = story_page(f);
    ScratchDir dir("story");
    write_file(dir / "story.html", html);
    const fs::path file = dir / "story.html";
    // Well formed even to a strict XML parser: every value was escaped and
    // the script cannot end its character data early.
    expect_well_formed(xmllint, file);

    // Self-contained: nothing to fetch. Its one link is its icon, inline;
    // a link within the page (href="#differs") fetches nothing either.
    std::string rest = without_inline_icon(html);
    for (std::size_t at; (at = rest.find("href=\"#")) != std::string::npos;) rest.erase(at, 6);
    for (const char* outside :
         {"src=", "href=", "<link", "@import", "url(http", "//fonts.", "fetch(", "XMLHttpRequest"})
        EXPECT_EQ(rest.find(outside), std::string::npos) << outside;
    // The only addresses are the names of the XML namespaces, which no
    // browser fetches.
    EXPECT_EQ(count_of(rest, "http"), count_of(rest, "http://www.w3.org/")) << "a link to elsewhere";

    // The finished system: drawn as orrery-lab draw draws it, and every planet
    // listed with its distance as the report prints it.
    const System& s = f.system;
    const std::vector<std::string> distances = report_distances(s);
    ASSERT_EQ(distances.size(), s.planets.size());
    EXPECT_EQ(std::to_string(s.planets.size()),
              xpath_string(xmllint, file, "count(//*[@id='planet-list']/*[local-name()='li'])"));
    for (std::size_t i = 0; i < s.planets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(xpath_string(xmllint, file,
                               "substring-before(//*[@id='planet-list']/*[local-name()='li'][" + n + "], ' AU')"),
                  "Planet " + n + ": " + (s.planets[i].is_gas_giant ? "gas giant" : "rocky") + ", " + distances[i]);
    }
    std::string diagram = system_svg(s);
    diagram.erase(0, diagram.find('\n') + 1);
    EXPECT_NE(html.find(diagram), std::string::npos) << "the finished system is not the diagram of orrery-lab draw";

    // Every step in words: the start, one per injected nucleus, the end.
    const std::size_t injected = count_kind(f, Kind::inject);
    EXPECT_EQ(std::to_string(injected + 2),
              xpath_string(xmllint, file, "count(//*[@id='steps']/*[local-name()='li'])"));
    EXPECT_EQ(injected - count_kind(f, Kind::fail),
              count_of(html, "It stays as a new ") + count_of(html, "the two collide and become one body"));

    // The player's numbers replay into the finished list, numbered 1 to n in
    // list order, each at its distance.
    const nlohmann::json data = player_data(html);
    ASSERT_TRUE(data.is_object());
    ASSERT_EQ(data["steps"].size(), injected);
    EXPECT_EQ(data["passes"].get<std::uint64_t>(), f.events.back().pass);
    std::vector<nlohmann::json> list;
    for (const nlohmann::json& step : data["steps"]) {
        if (step["f"] == 1) list.insert(list.begin() + step["i"].get<std::ptrdiff_t>(), step["r"]);
        if (step["f"] == 2) list.at(step["i"].get<std::size_t>()) = step["r"];
    }
    ASSERT_EQ(list.size(), s.planets.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i][3].get<std::size_t>(), i + 1);
        EXPECT_NEAR(list[i][0].get<double>() / s.planets[i].distance, 1.0, 1e-3) << "planet " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoryGolden, ::testing::ValuesIn(golden_seeds()),
                         [](const auto& info) { return "seed_" + std::to_string(info.param); });

// What the player shows: its counters, what it has drawn and its caption.
struct Shown {
    int step = -1;
    int pass = -1;
    int planets = -1;
    int drawn = -1;       // planets drawn on the disc
    int bodies = -1;      // things drawn for the step under way
    bool at_end = false;  // the finished system in place of the disc
    std::string caption;
    std::string words;  // the step's item in the list of every step
};

Shown shown(DevtoolsBrowser& b) {
    const nlohmann::json j = b.evaluate(R"JS((function () {
        var step = Number(document.getElementById("hud-step").textContent);
        var item = document.querySelector("#steps li[data-step='" + step + "']");
        return [step, Number(document.getElementById("hud-pass").textContent),
                Number(document.getElementById("hud-planets").textContent),
                document.querySelectorAll("#layer-planets .planet").length,
                document.getElementById("layer-body").childNodes.length,
                document.getElementById("stage").classList.contains("at-end"),
                document.getElementById("caption").textContent, item ? item.textContent : ""];
    })())JS");
    return Shown{j[0], j[1], j[2], j[3], j[4], j[5], j[6], j[7]};
}

// What the player shows once it has come to step k, or after two seconds: a
// key press or a link within the page is taken in a moment after it is sent,
// later on a busy machine.
Shown shown_at(DevtoolsBrowser& b, int k) {
    Shown s = shown(b);
    for (int i = 0; i < 40 && s.step != k; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        s = shown(b);
    }
    return s;
}

std::string url_of(const fs::path& file) { return "file://" + file.string(); }

// The story page of a seed, written into dir: its address.
std::string story_url(const ScratchDir& dir, std::uint32_t seed) {
    write_file(dir / "story.html", story_page(record_formation(seed)));
    return url_of(dir / "story.html");
}

TEST(StoryPage, PlaysToTheEndWithTheKeysAndShowsTheReportsPlanets) {
    REQUIRE_TOOL(chromium, "chromium");
    const Formation f = record_formation(42);
    ScratchDir dir("story");
    write_file(dir / "story.html", story_page(f));
    const std::string url = url_of(dir / "story.html");
    const int planets = static_cast<int>(f.system.planets.size());
    const int last = static_cast<int>(count_kind(f, Kind::inject)) + 1;

    DevtoolsBrowser b(chromium, 1280, 1000);
    // Step by step without animation first: every step lands at once.
    b.prefer_reduced_motion(true);
    b.open(url);
    Shown s = shown(b);
    EXPECT_EQ(s.step, 0);
    EXPECT_EQ(s.planets, 0);
    EXPECT_EQ(s.caption, s.words);
    for (int k = 1; k <= last; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        b.press("ArrowRight");
        s = shown_at(b, k);
        ASSERT_EQ(s.step, k);
        EXPECT_EQ(s.caption, s.words);
        EXPECT_FALSE(s.caption.empty());
        EXPECT_EQ(s.at_end, k == last);
        if (k < last) {
            EXPECT_EQ(s.drawn, s.planets) << "the counter and the drawing disagree";
        }
        if (k == last - 1) {
            // The last nucleus placed: the disc holds the report's planets,
            // each numbered as in the report and at its distance.
            EXPECT_EQ(s.drawn, planets);
            EXPECT_EQ(s.pass, static_cast<int>(f.events.back().pass));
            const nlohmann::json drawn = b.evaluate(R"JS(Array.prototype.map.call(
                document.querySelectorAll("#layer-planets .planet"), function (g) {
                    return [Number(g.querySelector("text").textContent), Number(g.querySelector("circle").getAttribute("cx"))];
                }))JS");
            std::map<int, double> x_of;
            for (const nlohmann::json& d : drawn) x_of[d[0].get<int>()] = d[1].get<double>();
            ASSERT_EQ(static_cast<int>(x_of.size()), planets) << drawn.dump();
            EXPECT_EQ(x_of.begin()->first, 1);
            for (int i = 1; i <= planets; ++i)
                for (int j = 1; j <= planets; ++j)
                    if (f.system.planets[i - 1].distance < f.system.planets[j - 1].distance) {
                        EXPECT_LT(x_of[i], x_of[j]) << "planets " << i << " and " << j;
                    }
        }
    }
    EXPECT_EQ(s.planets, planets);
    // The end shows the finished system, drawn as orrery-lab draw draws it.
    EXPECT_TRUE(b.evaluate("document.querySelector('#stage #finished-diagram').getBoundingClientRect().height > 300")
                    .get<bool>());
    EXPECT_EQ(b.evaluate("document.querySelectorAll('#stage #finished-diagram .planet').length"), planets);
    const Image end = decode_png(b.screenshot());
    EXPECT_GT(inked_share(end), 0.03);
    EXPECT_GT(pixels_of_colour(end, 0xE69F00), 200u) << "no gas giant on screen";

    // The other keys, and a link to a step.
    b.press("ArrowRight");
    EXPECT_EQ(shown_at(b, last).step, last) << "stepped past the end";
    b.press("Home");
    EXPECT_EQ(shown_at(b, 0).step, 0);
    b.press("ArrowLeft");
    EXPECT_EQ(shown_at(b, 0).step, 0) << "stepped back before the start";
    b.press("End");
    EXPECT_EQ(shown_at(b, last).step, last);
    // Printed at the end, the finished system is on paper under its heading,
    // and back on the stage afterwards.
    b.evaluate(R"JS(window.placesWhilePrinting = [];
        addEventListener("beforeprint", function () {
          placesWhilePrinting.push(document.getElementById("finished-diagram").parentNode.id);
        }))JS");
    EXPECT_EQ(b.print_to_pdf(8.27, 11.69).rfind("%PDF", 0), 0u);
    EXPECT_EQ(b.evaluate("placesWhilePrinting"), nlohmann::json::array({"finished"}));
    EXPECT_EQ(b.evaluate("document.getElementById('finished-diagram').parentNode.id"), "stage");
    b.press("ArrowLeft");
    s = shown_at(b, last - 1);
    EXPECT_EQ(s.step, last - 1);
    EXPECT_FALSE(s.at_end);
    b.open(url + "#step-5");  // a link within the page
    s = shown_at(b, 5);
    EXPECT_EQ(s.step, 5);
    EXPECT_EQ(s.drawn, s.planets);
    b.open("about:blank");
    b.open(url + "#step-5");  // the page opened at a step
    s = shown_at(b, 5);
    EXPECT_EQ(s.step, 5);
    EXPECT_EQ(s.drawn, s.planets);
    // The disc on screen: its bands, shaded, and its planets.
    const Image mid = decode_png(b.screenshot());
    EXPECT_GT(inked_share(mid), 0.03);
    EXPECT_GT(pixels_of_colour(mid, 0xB9DDF4), 2000u) << "no gas on the disc";

    // Played with motion: the step is drawn as it happens, then paused.
    b.prefer_reduced_motion(false);
    b.open(url);
    b.press(" ");
    bool moving = false;
    for (int i = 0; i < 50 && !moving; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        s = shown(b);
        moving = s.step == 1 && s.bodies > 0;
    }
    EXPECT_TRUE(moving) << "no nucleus drawn while the first step plays";
    b.press(" ");
    EXPECT_EQ(b.evaluate("document.querySelector('#play .words').textContent"), "Play");
    EXPECT_EQ(b.evaluate("document.getElementById('play').getAttribute('aria-pressed')"), "false");

    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

// On a desktop, a tablet and a phone the stage fits the screen rather than
// scrolling sideways or shrinking: the player shows the stage drawn for the
// width, whose words (the axis, the zone, the planets' numbers) are 11
// pixels or more (10 on the narrowest phone, beside a scroll bar), and whose
// legend is the page's own text. Turned from one width to the next, the
// stage is drawn again as it was.
TEST(StoryPage, EachScreenGetsAStageThatFitsWithWordsThatCanBeRead) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("story");
    DevtoolsBrowser b(chromium, 1280, 900);
    b.prefer_reduced_motion(true);
    b.open(story_url(dir, 42) + "#step-12");
    ASSERT_EQ(shown_at(b, 12).step, 12);
    struct Screen {
        int width;
        const char* layout;
        double smallest;  // CSS pixels
    };
    for (const Screen& screen : {Screen{1280, "wide", 11}, Screen{768, "medium", 11}, Screen{360, "narrow", 11},
                                 Screen{320, "narrow", 10}, Screen{1024, "wide", 11}}) {
        SCOPED_TRACE(std::to_string(screen.width) + " pixels");
        b.call("Emulation.setDeviceMetricsOverride",
               {{"width", screen.width}, {"height", 900}, {"deviceScaleFactor", 1}, {"mobile", false}});
        const std::string layout_shown = "document.getElementById('disc-view').getAttribute('data-layout')";
        for (int i = 0; i < 40 && b.evaluate(layout_shown) != screen.layout; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(b.evaluate(layout_shown), screen.layout);
        const nlohmann::json m = b.evaluate(R"JS((function () {
            var root = document.documentElement, stage = document.getElementById("stage");
            var view = document.getElementById("disc-view"), box = view.getBoundingClientRect();
            var scale = view.getScreenCTM().a, smallest = 1e9, outside = [];
            Array.prototype.forEach.call(view.querySelectorAll("text"), function (t) {
              if (!t.textContent.trim()) return;
              var r = t.getBoundingClientRect();
              smallest = Math.min(smallest, parseFloat(getComputedStyle(t).fontSize) * scale);
              if (r.left < box.left - 1 || r.right > box.right + 1 || r.top < box.top - 1) outside.push(t.textContent);
            });
            var legend = document.getElementById("stage-legend"), legendSmallest = 1e9;
            Array.prototype.forEach.call(legend.querySelectorAll("li"), function (li) {
              legendSmallest = Math.min(legendSmallest, parseFloat(getComputedStyle(li).fontSize));
            });
            return { page: root.scrollWidth - root.clientWidth, stage: stage.scrollWidth - stage.clientWidth,
                     view: box.right - stage.getBoundingClientRect().right,
                     legend: legend.getBoundingClientRect().right - stage.getBoundingClientRect().right,
                     smallest: smallest, outside: outside, legendSmallest: legendSmallest,
                     drawn: view.querySelectorAll("#layer-planets .planet").length,
                     planets: Number(document.getElementById("hud-planets").textContent) };
        })())JS");
        EXPECT_LE(m["page"].get<double>(), 0) << "the page scrolls sideways";
        EXPECT_LE(m["stage"].get<double>(), 0) << "the stage scrolls sideways";
        EXPECT_LE(m["view"].get<double>(), 1) << "the stage is wider than its box";
        EXPECT_LE(m["legend"].get<double>(), 1) << "the legend is wider than the stage";
        EXPECT_GE(m["smallest"].get<double>(), screen.smallest) << "words on the stage too small to read";
        EXPECT_EQ(m["outside"], nlohmann::json::array()) << "words cut at the stage's edge";
        EXPECT_GE(m["legendSmallest"].get<double>(), 14);
        EXPECT_GT(m["planets"].get<int>(), 0);
        EXPECT_EQ(m["drawn"], m["planets"]) << "the stage for this width is not drawn as the step stands";
    }
    // The helpers the scripts share leave no names on the page.
    EXPECT_EQ(b.evaluate("[typeof el, typeof empty, typeof reduced, typeof NS].join()"),
              "undefined,undefined,undefined,undefined");
    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

TEST(StoryPage, WithoutScriptShowsTheFinishedSystemAndEveryStep) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("story");
    DevtoolsBrowser b(chromium, 1280, 1000);
    b.call("Emulation.setScriptExecutionDisabled", {{"value", true}});
    b.open(story_url(dir, 1546));
    EXPECT_GT(inked_share(decode_png(b.screenshot())), 0.03);
    // On a desktop and on a phone: the finished system under its heading,
    // nothing wider than the screen (the diagram scrolls in its own box).
    for (int width : {1280, 360}) {
        SCOPED_TRACE(std::to_string(width) + " pixels");
        b.call("Emulation.setDeviceMetricsOverride",
               {{"width", width}, {"height", 1000}, {"deviceScaleFactor", 1}, {"mobile", false}});
        EXPECT_EQ(b.evaluate("getComputedStyle(document.querySelector('.player')).display"), "none")
            << "controls that cannot work are shown";
        const nlohmann::json m = b.evaluate(R"JS((function () {
            var root = document.documentElement;
            var heading = document.querySelector("#finished h2").getBoundingClientRect();
            var diagram = document.getElementById("finished-diagram").getBoundingClientRect();
            return [root.scrollWidth - root.clientWidth, diagram.top - heading.bottom, diagram.height,
                    document.getElementById("steps").getBoundingClientRect().height];
        })())JS");
        EXPECT_LE(m[0].get<double>(), 0) << "the page scrolls sideways";
        EXPECT_GE(m[1].get<double>(), 0) << "the diagram is not under its heading";
        EXPECT_GT(m[2].get<double>(), 300);
        EXPECT_GT(m[3].get<double>(), 300);
    }
    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

TEST(StoryPage, RefusesEventsThatCouldNotComeFromARun) {
    const Formation good = record_formation(42);
    ASSERT_NO_THROW(story_page(good));
    auto first = [](std::vector<AccretionEvent>& ev, Kind kind) -> AccretionEvent& {
        for (AccretionEvent& e : ev)
            if (e.kind == kind) return e;
        throw std::logic_error("no such event");
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(std::vector<AccretionEvent>&)> spoil;
    };
    const Case cases[] = {
        {"a growth without its disc",
         [&](auto& ev) { ev.erase(ev.begin() + (&first(ev, Kind::bands) - ev.data())); }},
        {"an insert beyond the end of the list", [&](auto& ev) { first(ev, Kind::insert).index = 5; }},
        {"a merge with a planet not in the list", [&](auto& ev) { first(ev, Kind::merge).index = 99; }},
        {"a pass told twice", [&](auto& ev) { ev.insert(ev.begin(), ev.front()); }},
        {"a pass left out",
         [&](auto& ev) {
             for (AccretionEvent& e : ev) e.pass += e.pass > 1;
         }},
        {"a sweep of another pass", [&](auto& ev) { first(ev, Kind::grow).pass += 1; }},
        {"a run cut short", [&](auto& ev) { ev.pop_back(); }},
        {"a sweep before any nucleus", [&](auto& ev) { std::swap(ev[0], ev[1]); }},
        {"an orbit that is not a number", [&](auto& ev) { first(ev, Kind::inject).distance = nan; }},
        {"a band turned inside out", [&](auto& ev) { first(ev, Kind::bands).bands.front().outer_edge = -1.0; }},
        {"a disc without bands", [&](auto& ev) { first(ev, Kind::bands).bands.clear(); }},
        {"a merged body dropped", [&](auto& ev) { first(ev, Kind::merge).kind = Kind::fail; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Formation bad = good;
        c.spoil(bad.events);
        try {
            story_page(bad);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind("accretion events: event ", 0), 0u) << e.what();
        }
    }
}

TEST(StoryPage, AStarWithoutPlanetsStillTellsItsStory) {
    REQUIRE_TOOL(xmllint, "xmllint");
    Formation f;
    f.system = make_system(42);
    f.system.planets.clear();
    const std::string html = story_page(f);
    ScratchDir dir("story");
    write_file(dir / "story.html", html);
    expect_well_formed(xmllint, dir / "story.html");
    EXPECT_NE(html.find("No planet formed around this star."), std::string::npos);
    EXPECT_EQ("2", xpath_string(xmllint, dir / "story.html", "count(//*[@id='steps']/*[local-name()='li'])"));
    EXPECT_NE(html.find("0 planets formed"), std::string::npos);
}

}  // namespace
}  // namespace orrery::testing
