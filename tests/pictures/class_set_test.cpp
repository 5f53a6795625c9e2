// A class set: the seeds a teacher writes (ranges, lists, birthdays), one
// pupil's sheet per seed with no answer on it, one table of every answer;
// from the library and from orrery-lab class; in a real browser each sheet
// starts a new page on A4 and on Letter, and nothing scrolls sideways on a
// phone.
#include <algorithm>
#include <cstdint>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orrery.h>
#include <orrery/pictures.h>

#include "devtools_browser.h"
#include "picture_tools.h"
#include "pictures/xml.h"
#include "support/scratch_dir.h"

namespace orrery::testing::class_set {
namespace {

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::vector<std::uint32_t> range_of(std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t s = first; s <= last; ++s) out.push_back(s);
    return out;
}

TEST(ClassSet, ReadsRangesListsAndDays) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> seeds;
    };
    const Case cases[] = {
        {"101..130", range_of(101, 130)},
        {"7,42,1999", {7, 42, 1999}},
        {" 7 , 42 ", {7, 42}},
        {"5,5", {5, 5}},
        // A day: its first second since 1970, UTC.
        {"1970-01-02", {86400}},
        {"2011-05-14", {1305331200}},
        {"2000-02-29,3..4", {951782400, 3, 4}},
        {"4294967295", {4294967295u}},
    };
    for (const Case& c : cases) EXPECT_EQ(class_seeds(c.text), c.seeds) << c.text;
    for (const char* bad : {"", "7,,8", "7,", "2011-02-30", "2011-5-14", "-3", "1..1001", "1..500,600..1100",
                            "0..4294967295", "seven", "4294967296"}) {
        EXPECT_THROW(class_seeds(bad), std::invalid_argument) << bad;
    }
    EXPECT_EQ(class_seeds("1..1000").size(), 1000u);
}

// Every sheet whole, no answer before the teacher's table, every answer in
// it, every id once and every fill defined.
TEST(ClassSet, OneSheetPerSeedAndEveryAnswerForTheTeacher) {
    std::vector<System> systems;
    for (std::uint32_t seed : {552u, 42u, 42u, 0u}) systems.push_back(make_system(seed));
    const std::string page = class_set_page(systems);
    const std::size_t answers = page.find("<section class=\"sheet\" id=\"answers\">");
    ASSERT_NE(answers, std::string::npos);
    EXPECT_EQ(count_of(page, "class=\"sheet pupil\""), systems.size());
    // The teacher's table, its rows each on a line.
    std::string table = page.substr(answers);
    table.erase(std::remove(table.begin(), table.end(), '\n'), table.end());
    for (std::size_t k = 0; k < systems.size(); ++k) {
        SCOPED_TRACE("sheet " + std::to_string(k + 1));
        const std::string id = "id=\"sheet-" + std::to_string(k + 1) + "\"";
        const std::size_t from = page.find(id);
        ASSERT_LT(from, answers);
        const std::size_t to = std::min(page.find("id=\"sheet-" + std::to_string(k + 2) + "\""), answers);
        const std::string sheet = page.substr(from, to - from);
        EXPECT_TRUE(has(sheet, "<h1>The planets of seed " + std::to_string(systems[k].seed) + "</h1>"));
        const std::vector<WorksheetItem> items = worksheet_items(systems[k]);
        for (std::size_t q = 0; q < items.size(); ++q) {
            EXPECT_TRUE(has(sheet, xml_escape(items[q].question))) << items[q].question;
            EXPECT_FALSE(has(page.substr(0, answers), xml_escape(items[q].answer))) << items[q].answer;
            EXPECT_TRUE(has(table, "<th scope=\"row\">" + std::to_string(k + 1) + ": seed " +
                                       std::to_string(systems[k].seed) + "</th><td class=\"number\">" +
                                       std::to_string(q + 1) + "</td><td>" + xml_escape(items[q].answer) + "</td>"))
                << items[q].answer;
        }
    }
    std::set<std::string> ids;
    static const std::regex id(" id=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ids.insert((*it)[1]).second) << "id twice: " << (*it)[1];
    static const std::regex ref("url\\(#([^)]+)\\)");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), ref); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ids.count((*it)[1])) << "no such id: " << (*it)[1];
}

TEST(ClassSet, OrreryLabClassWritesTheSet) {
    ScratchDir dir("class");
    auto run = lab_run({"class", "--seeds", "101..103,2011-05-14", "-o", "class.html"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(read_file(dir / "class.html"),
              class_set_page({make_system(101), make_system(102), make_system(103), make_system(1305331200)}));
    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Bad& b : {Bad{{"class"}, "--seeds"},
                         Bad{{"class", "--seeds", "1..2000"}, "--seeds: a class set holds at most 1000 sheets"},
                         Bad{{"class", "--seeds", "2011-02-30"}, "--seeds: '2011-02-30' is not a day"},
                         Bad{{"class", "--seeds", "7,,8"}, "--seeds: an empty item"}}) {
        SCOPED_TRACE(b.args.back());
        run = lab_run(b.args, dir.path());
        EXPECT_EQ(run->exit_code(), 2);
        EXPECT_TRUE(has(run->err(), b.message)) << run->err();
        EXPECT_EQ(run->out(), "");
    }
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"class.html"});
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

// Printed: every pupil's sheet starts a page of its own, the teacher's
// table after them, no button or introduction on paper; on A4 and on
// Letter. On a phone, nothing wider than the screen.
TEST(ClassSet, PrintsASheetPerPupilAndFitsAPhone) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("class-print");
    std::vector<System> systems;
    for (std::uint32_t seed : {101u, 102u, 103u, 552u}) systems.push_back(make_system(seed));
    write_file(dir / "class.html", class_set_page(systems));
    const std::string url = "file://" + (dir / "class.html").string();
    {
        DevtoolsBrowser b(chromium, 1000, 800);
        b.open(url);
        for (const auto& [paper, w, h] : {std::tuple{"A4", 8.27, 11.69}, std::tuple{"Letter", 8.5, 11.0}}) {
            SCOPED_TRACE(paper);
            // Each sheet on one or two sides, the answers on one or more.
            const std::size_t pages = pdf_pages(b.print_to_pdf(w, h));
            EXPECT_GE(pages, systems.size() + 1);
            EXPECT_LE(pages, 2 * systems.size() + 3);
        }
        b.call("Emulation.setEmulatedMedia", {{"media", "print"}});
        EXPECT_EQ(b.evaluate("Array.prototype.map.call(document.querySelectorAll('main > .sheet'),"
                             " function (s) { return getComputedStyle(s).breakBefore; }).join(' ')"),
                  "auto page page page page");
        EXPECT_EQ(b.evaluate("getComputedStyle(document.querySelector('.class-intro')).display"), "none");
        EXPECT_EQ(b.errors(), std::vector<std::string>{});
    }
    DevtoolsBrowser phone(chromium, 360, 800);
    phone.call("Emulation.setDeviceMetricsOverride",
               {{"width", 360}, {"height", 800}, {"deviceScaleFactor", 1}, {"mobile", true}});
    phone.open(url);
    EXPECT_LE(phone.evaluate("document.documentElement.scrollWidth").get<int>(), 360);
    EXPECT_EQ(phone.errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orrery::testing::class_set
