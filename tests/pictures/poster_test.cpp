// The poster: the system's key numbers as its values give them, its diagram
// above the Solar System's on one axis, from the library and from
// orrery-lab poster; printed, one sheet of A3 turned sideways.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/orrery.h>
#include <orrery/pictures.h>

#include "devtools_browser.h"
#include "picture_tools.h"
#include "support/scratch_dir.h"

namespace orrery::testing::poster {
namespace {

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Builds one key-number list item as the poster writes it, a number span then a description span,
// so the test can search the page for the item whole; for example, key("3", "planets") gives
// "<li><span class=\"number\">3</span><span class=\"what\">planets</span></li>".
std::string key(const std::string& number, const std::string& what) {
    return "<li><span class=\"number\">" + number + "</span><span class=\"what\">" + what + "</span></li>";
}

TEST(Poster, KeyNumbersAreTheSystemsAndOursStandsBesideIt) {
    for (std::uint32_t seed : {42u, 552u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const System s = make_system(seed);
        std::string page = poster_page(s);
        // Newlines are stripped here, and from the comparison below, so a fragment matches however
        // the markup is broken across lines.
        page.erase(std::remove(page.begin(), page.end(), '\n'), page.end());
        std::size_t giants = 0, in_zone = 0;
        double far = 0;
        for (const Planet& p : s.planets) {
            giants += p.is_gas_giant != 0;
            // A planet counts when its distance lies from the greenhouse radius up to 1.37 times
            // the ecosphere radius, both ends included; with an ecosphere radius of 1.0 AU, a
            // planet at 1.37 AU counts and one at 1.38 AU does not.
            in_zone += p.distance >= s.star.greenhouse_radius && p.distance <= s.star.ecosphere_radius * 1.37;
            // far starts at 0, so with no planets the farthest distance expected is 0.
            far = std::max(far, p.distance);
        }
        EXPECT_TRUE(has(page, key(std::to_string(s.planets.size()), "planets")));
        // Singular only for exactly one, so zero gas giants reads "0 gas giants".
        EXPECT_TRUE(has(page, key(std::to_string(giants), giants == 1 ? "gas giant" : "gas giants")));
        EXPECT_TRUE(has(page, key(std::to_string(in_zone),
                                  in_zone == 1 ? "planet in the ecosphere" : "planets in the ecosphere")));
        EXPECT_TRUE(has(page, key(fixed(far, 1), "AU to the farthest planet")));
        EXPECT_TRUE(has(page, key(fixed(s.star.mass_ratio, 2), "solar masses: the star")));
        EXPECT_TRUE(has(page, "<h1>The planets of seed " + std::to_string(seed) + "</h1>"));
        // The page must hold the whole comparison with the Solar System, newline-stripped the same
        // way.
        std::string beside = comparison_html(s, solar_system());
        beside.erase(std::remove(beside.begin(), beside.end(), '\n'), beside.end());
        EXPECT_TRUE(has(page, beside));
        EXPECT_TRUE(has(page, "Made by orrery-lab poster --seed " + std::to_string(seed) + "."));
    }
    ScratchDir dir("poster");
    auto run = lab_run({"poster", "--seed", "42"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    // The command's output for seed 42 must equal the library's page byte for byte; on a failed
    // run its error output is shown.
    EXPECT_EQ(run->out(), poster_page(make_system(42)));
}

std::size_t pdf_pages(const std::string& pdf) {
    std::size_t n = 0;
    // Both spacings of the page type marker are searched; an occurrence followed by "s" is the
    // page tree, not a page, so "/Type /Pages" is skipped while "/Type /Page " counts.
    for (const char* mark : {"/Type /Page", "/Type/Page"}) {
        const std::string m = mark;
        for (std::size_t at = 0; (at = pdf.find(m, at)) != std::string::npos; at += m.size())
            if (pdf.compare(at, m.size() + 1, m + "s") != 0) ++n;
    }
    return n;
}

// On one sheet of A3 landscape (the page's own size), with both diagrams
// drawn wide and no button; seed 552 has the most planets of seeds 0 to
// 3000.
TEST(Poster, PrintsOnOneSheetOfA3) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("poster-print");
    DevtoolsBrowser b(chromium, 1400, 900);
    for (std::uint32_t seed : {552u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        write_file(dir / "poster.html", poster_page(make_system(seed)));
        b.open("file://" + (dir / "poster.html").string());
        const std::string pdf = b.print_to_pdf_on_its_paper();
        EXPECT_EQ(pdf_pages(pdf), 1u);
        // A3 turned sideways: 420 by 297 mm, 1190.55 by 841.89 points.
        EXPECT_TRUE(pdf.find("/MediaBox [0 0 1190.") != std::string::npos ||
                    pdf.find("/MediaBox [0 0 1191") != std::string::npos)
            << "not A3 landscape";
        // Print media is emulated so the computed styles come from the print rules: the p.print
        // element is hidden and exactly two diagram views are laid out.
        b.call("Emulation.setEmulatedMedia", {{"media", "print"}});
        EXPECT_EQ(b.evaluate("getComputedStyle(document.querySelector('p.print')).display"), "none");
        EXPECT_EQ(b.evaluate("Array.prototype.filter.call(document.querySelectorAll('svg.diagram-view'),"
                             " function (v) { return v.getClientRects().length > 0; }).length"),
                  2);
        // Media is reset so the next seed's page is checked on screen first.
        b.call("Emulation.setEmulatedMedia", {{"media", ""}});
    }
    // Errors the browser reported over both seeds fail the test.
    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orrery::testing::poster
