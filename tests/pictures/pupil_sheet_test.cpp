// The pupil's sheet and the teacher's answers, apart: no answer on the sheet
// a pupil is given, every key term its questions use defined on it and none
// it does not use, its water question read from the planets' values; and,
// in a real browser, a sheet that prints on A4 and on Letter with its
// writing lines, fits a phone 360 pixels wide, and that axe-core finds
// nothing on.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orrery.h>
#include <orrery/pictures.h>

#include "devtools_browser.h"
#include "picture_tools.h"
#include "pictures/xml.h"
#include "support/golden.h"
#include "support/scratch_dir.h"

namespace orrery::testing::pupil_sheet {
namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The words of some markup, without tags or soft hyphens.
std::string words_of(std::string html) {
    for (std::size_t at; (at = html.find("\xC2\xAD")) != std::string::npos;) html.erase(at, 2);
    std::string out;
    bool in_tag = false;
    for (char c : html) {
        if (c == '<') in_tag = true;
        if (!in_tag) out += c;
        if (c == '>') in_tag = false, out += ' ';
    }
    return out;
}

std::size_t pdf_pages(const std::string& pdf) {
    std::size_t n = 0;
    for (const char* mark : {"/Type /Page", "/Type/Page"}) {
        const std::string m = mark;
        for (std::size_t at = 0; (at = pdf.find(m, at)) != std::string::npos; at += m.size())
            if (pdf.compare(at, m.size() + 1, m + "s") != 0) ++n;
    }
    return n;
}

// For every reference seed and the Solar System: every question on the
// pupil's sheet and no answer; every answer on the teacher's page.
TEST(PupilSheet, HoldsTheQuestionsAndNoAnswer) {
    std::vector<System> systems;
    for (std::uint32_t seed : golden_seeds()) systems.push_back(make_system(seed));
    systems.push_back(solar_system());
    for (const System& s : systems) {
        SCOPED_TRACE("seed " + std::to_string(s.seed) + " with " + std::to_string(s.planets.size()) + " planets");
        const std::string sheet = worksheet_page(s), answers = worksheet_answers_page(s);
        for (const WorksheetItem& it : worksheet_items(s)) {
            EXPECT_TRUE(has(sheet, xml_escape(it.question))) << it.question;
            EXPECT_FALSE(has(sheet, xml_escape(it.answer))) << "an answer on the pupil's sheet: " << it.answer;
            EXPECT_TRUE(has(answers, xml_escape(it.answer))) << it.answer;
        }
        EXPECT_FALSE(has(sheet, "id=\"answers\""));
        EXPECT_TRUE(has(sheet, "<svg")) << "no diagram";
        EXPECT_TRUE(has(answers, "For the teacher"));
    }
}

// The key terms on the sheet are those its questions and values use: a
// term a question names is defined, and no term stands there unused.
TEST(PupilSheet, DefinesTheKeyTermsItsQuestionsUse) {
    struct Term {
        const char* heading;  // as the glossary gives it
        const char* word;     // as a pupil meets it
    };
    const Term terms[] = {{"AU (astronomical unit)", " AU"},  {"Ecosphere", "cosphere"},
                          {"Critical mass", "critical mass"}, {"Gas giant", "gas giant"},
                          {"Eccentricity", "ccentricity"},    {"Luminosity", "luminosity"}};
    for (std::uint32_t seed : {42u, 552u, 294u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        const std::string sheet = worksheet_page(s);
        const std::size_t from = sheet.find("<h2 class=\"terms\">Key terms</h2>"),
                          to = sheet.find("<h2 class=\"questions\">Questions</h2>");
        ASSERT_NE(from, std::string::npos);
        ASSERT_LT(from, to);
        const std::string defined = sheet.substr(from, to - from);
        // What the pupil reads besides the key terms: the sheet before them
        // and the questions.
        const std::string read = words_of(sheet.substr(0, from) + sheet.substr(to, sheet.find("</ol>", to) - to));
        for (const Term& t : terms) {
            const bool used = has(read, t.word) || has(read, std::string(t.word).substr(1));
            EXPECT_EQ(has(defined, "<dt>" + std::string(t.heading) + "</dt>"), used)
                << t.heading << " used: " << used;
        }
        // Every entry is one of the glossary's, word for word.
        const std::string glossary = glossary_html();
        for (std::size_t at = defined.find("<dd>"); at != std::string::npos; at = defined.find("<dd>", at + 1))
            EXPECT_TRUE(has(glossary, defined.substr(at, defined.find("</dd>", at) - at))) << "not the glossary's";
    }
}

// The water question names the rocky planets with water, each with its
// share and temperature as the sheet's columns give them, and says where
// the model departs from real water.
TEST(PupilSheet, WaterAnswerIsTheColumnsOwn) {
    for (std::uint32_t seed : {42u, 294u, 711u, 1u, 552u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        const WorksheetItem* water = nullptr;
        std::vector<WorksheetItem> items = worksheet_items(s);
        for (const WorksheetItem& it : items)
            if (has(it.question, "water on their surface")) water = &it;
        ASSERT_NE(water, nullptr);
        std::vector<int> wet;
        for (std::size_t i = 0; i < s.planets.size(); ++i) {
            const Planet& p = s.planets[i];
            if (p.is_gas_giant || !(p.hydrosphere > 0)) continue;
            wet.push_back(static_cast<int>(i + 1));
            // "Planet" at the head of the answer, "planet" within it.
            EXPECT_TRUE(has(water->answer, "lanet " + std::to_string(i + 1) + " (" + fixed(p.hydrosphere * 100, 1) +
                                               "% at " + fixed(p.surface_temp - 273.0, 1)))
                << water->answer;
            for (const PlanetDeparture& d : planet_departures(s.star, p)) {
                if (d.kind == PlanetDeparture::Kind::liquid_above_critical_point ||
                    d.kind == PlanetDeparture::Kind::liquid_below_freezing) {
                    EXPECT_TRUE(has(water->answer, d.note)) << water->answer;
                }
            }
        }
        EXPECT_EQ(water->planets, wet);
        EXPECT_EQ(has(water->answer, "None"), wet.empty()) << water->answer;
    }
}

// axe-core's script, where the build was told of one (ORRERY_AXE_SCRIPT, or
// the variable of that name in the environment); "" otherwise.
std::string axe_script() {
    std::string path = ORRERY_AXE_SCRIPT;
    if (const char* e = std::getenv("ORRERY_AXE_SCRIPT")) path = e;
    if (path.empty() || !fs::exists(path)) return "";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What axe-core finds on the page open in b, at every level: "id: target"
// per fault.
std::vector<std::string> axe_faults(DevtoolsBrowser& b, const std::string& axe) {
    if (b.evaluate("typeof axe") != "object") b.evaluate(axe);
    const nlohmann::json r = b.call("Runtime.evaluate",
                                    {{"expression",
                                      "axe.run(document, { resultTypes: ['violations'] }).then(function (r) {"
                                      " return r.violations.map(function (v) { return v.id + ': ' +"
                                      " v.nodes.slice(0, 3).map(function (n) { return n.target.join(' '); })"
                                      ".join(', '); }); })"},
                                     {"awaitPromise", true},
                                     {"returnByValue", true}});
    std::vector<std::string> out;
    for (const auto& v : r["result"]["value"]) out.push_back(v.get<std::string>());
    return out;
}

// The pages a class is given, as files: the pupil's sheet and the answers of
// seed 552 (21 planets, the longest table of seeds 0 to 3000), seed 42, seed
// 294 (a departing ocean) and the Solar System.
struct ClassPage {
    std::string name;
    std::string html;
};

std::vector<ClassPage> class_pages() {
    std::vector<ClassPage> pages;
    for (std::uint32_t seed : {552u, 42u, 294u}) {
        const System s = make_system(seed);
        pages.push_back({"sheet-" + std::to_string(seed), worksheet_page(s)});
        pages.push_back({"answers-" + std::to_string(seed), worksheet_answers_page(s)});
    }
    pages.push_back({"sheet-sol", worksheet_page(solar_system())});
    return pages;
}

// Every page a class is given: the sheets and answers above, a class set,
// a poster, a seed beside the Solar System and the Solar System's own page.
std::vector<ClassPage> every_class_page() {
    std::vector<ClassPage> pages = class_pages();
    pages.push_back({"class-set", class_set_page({make_system(101), make_system(552), solar_system()})});
    pages.push_back({"poster-42", poster_page(make_system(42))});
    pages.push_back({"compare-sol", comparison_page(make_system(42), solar_system())});
    pages.push_back({"system-sol", system_page(solar_system())});
    return pages;
}

// On a phone 360 pixels wide nothing reaches past the screen's edge: the
// page does not scroll sideways, and the values' table is whole.
TEST(PupilSheet, FitsAPhoneWithoutScrollingSideways) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("pupil-phone");
    DevtoolsBrowser b(chromium, 360, 800);
    b.call("Emulation.setDeviceMetricsOverride",
           {{"width", 360}, {"height", 800}, {"deviceScaleFactor", 1}, {"mobile", true}});
    for (const ClassPage& page : every_class_page()) {
        SCOPED_TRACE(page.name);
        write_file(dir / (page.name + ".html"), page.html);
        b.open("file://" + (dir / (page.name + ".html")).string());
        EXPECT_EQ(b.evaluate("innerWidth"), 360);
        EXPECT_LE(b.evaluate("document.documentElement.scrollWidth").get<int>(), 360);
        // (A table in a box that scrolls, as the system page's, may be wider.)
        EXPECT_EQ(b.evaluate("Array.prototype.filter.call(document.querySelectorAll('table, svg, dl, ol, p'),"
                             " function (e) { return !e.closest('.scroll') &&"
                             " e.getBoundingClientRect().right > 360.5; }).length"),
                  0);
    }
    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

// On paper, A4 and Letter: the pupil's sheet on one sheet of paper, the
// values on one side and the key terms and questions on the other, with its
// diagram, no
// button, and two writing lines under
// every question drawn as rules, which print with a browser's default
// settings (backgrounds do not); the answers on one side.
TEST(PupilSheet, PrintsOnA4AndLetterWithItsWritingLines) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("pupil-print");
    DevtoolsBrowser b(chromium, 1000, 800);
    for (const ClassPage& page : class_pages()) {
        write_file(dir / (page.name + ".html"), page.html);
        b.open("file://" + (dir / (page.name + ".html")).string());
        const bool sheet = page.name.rfind("sheet", 0) == 0;
        for (const auto& [paper, w, h] : {std::tuple{"A4", 8.27, 11.69}, std::tuple{"Letter", 8.5, 11.0}}) {
            SCOPED_TRACE(page.name + " on " + paper);
            const std::size_t pages = pdf_pages(b.print_to_pdf(w, h));
            // The sheet: the values on one side, the questions on the other.
            EXPECT_EQ(pages, sheet ? 2u : 1u);
        }
        if (!sheet) continue;
        b.call("Emulation.setEmulatedMedia", {{"media", "print"}});
        EXPECT_EQ(b.evaluate("getComputedStyle(document.querySelector('p.print')).display"), "none");
        EXPECT_EQ(b.evaluate("getComputedStyle(document.querySelector('h2.terms')).breakBefore"), "page");
        EXPECT_EQ(b.evaluate("document.querySelectorAll('svg.diagram-view.wide')[0].getClientRects().length > 0"),
                  true);
        EXPECT_EQ(b.evaluate(
                      "Array.prototype.every.call(document.querySelectorAll('ol.questions li'), function (li) {"
                      " var rules = li.querySelectorAll('.line'); return rules.length === 2 &&"
                      " Array.prototype.every.call(rules, function (r) { var s = getComputedStyle(r);"
                      " return s.borderBottomStyle === 'solid' && s.backgroundImage === 'none' &&"
                      " r.getBoundingClientRect().height > 10; }); })"),
                  true);
        b.call("Emulation.setEmulatedMedia", {{"media", ""}});
    }
    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

// axe-core, at every level of impact, on each page at 1280 and 360 pixels:
// nothing found. A planted image without words shows the checker at work.
TEST(PupilSheet, AxeFindsNothing) {
    REQUIRE_TOOL(chromium, "chromium");
    const std::string axe = axe_script();
    if (axe.empty()) GTEST_SKIP() << "axe-core not found: configure with -DORRERY_AXE_SCRIPT=.../axe.min.js";
    ScratchDir dir("pupil-axe");
    for (int width : {1280, 360}) {
        DevtoolsBrowser b(chromium, width, 900);
        b.call("Emulation.setDeviceMetricsOverride",
               {{"width", width}, {"height", 900}, {"deviceScaleFactor", 1}, {"mobile", width < 600}});
        for (const ClassPage& page : every_class_page()) {
            SCOPED_TRACE(page.name + " at " + std::to_string(width));
            write_file(dir / (page.name + ".html"), page.html);
            b.open("file://" + (dir / (page.name + ".html")).string());
            EXPECT_EQ(axe_faults(b, axe), std::vector<std::string>{});
        }
        b.evaluate(
            "document.body.appendChild(Object.assign(document.createElement('img'),"
            " { src: 'data:image/gif;base64,R0lGODlhAQABAAAAACw=', width: 20, height: 20 })), 0");
        const std::vector<std::string> planted = axe_faults(b, axe);
        EXPECT_TRUE(!planted.empty() && planted[0].rfind("image-alt", 0) == 0) << "a planted fault went unseen";
        EXPECT_EQ(b.errors(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace orrery::testing::pupil_sheet
