// Faults a teacher met on the pages of orrery-lab, each in a real browser:
// controls that should be hidden shown (a rule's display overriding the
// hidden attribute), the orbit view's words too small on a phone, the
// comparison printing an empty sheet, and links to steps the story does
// not have followed without a word.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/formation.h>
#include <orrery/generator.h>
#include <orrery/pictures.h>

#include "devtools_browser.h"
#include "picture_tools.h"
#include "support/scratch_dir.h"

namespace orrery::testing::page_faults {
namespace {

std::size_t printed_pages(const std::string& pdf) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; at += 11)
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++n;
    for (std::size_t at = 0; (at = pdf.find("/Type/Page", at)) != std::string::npos; at += 10)
        if (pdf.compare(at, 11, "/Type/Pages") != 0) ++n;
    return n;
}

// Without script the orbit view says it needs one, and shows none of the
// controls that would do nothing: Play, the speed, the scale, the keys.
TEST(PageFaults, OrbitControlsStayHiddenWithoutScript) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("no-script");
    write_file(dir / "system.html", system_page(make_system(42)));
    DevtoolsBrowser b(chromium, 1000, 900);
    b.call("Emulation.setScriptExecutionDisabled", {{"value", true}});
    b.open("file://" + (dir / "system.html").string());
    const nlohmann::json shown = b.evaluate(R"JS(Array.prototype.map.call(
        document.querySelectorAll(".orbit-controls, .orbit-frame, .orbit-keys, .orbit-scale-note, .orbit-needs-script"),
        function (e) { return e.className + ":" + (e.getClientRects().length > 0); }))JS");
    std::vector<std::string> seen;
    for (const auto& s : shown) seen.push_back(s.get<std::string>());
    EXPECT_EQ(seen,
              (std::vector<std::string>{"orbit-needs-script:true", "orbit-controls:false", "orbit-frame:false",
                                        "orbit-scale-note:false", "orbit-scale-note:false", "orbit-keys:false"}));
}

// On a phone 360 pixels wide (and on a wide screen), the orbit view's words
// (the planets' numbers and the scale at the edge) are 11 pixels high or more.
TEST(PageFaults, OrbitWordsKeepElevenPixelsOnAPhone) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("orbit-phone");
    write_file(dir / "system.html", system_page(make_system(42)));
    for (int width : {360, 1280}) {
        SCOPED_TRACE(std::to_string(width) + " pixels");
        DevtoolsBrowser b(chromium, width, 900);
        b.call("Emulation.setDeviceMetricsOverride",
               {{"width", width}, {"height", 900}, {"deviceScaleFactor", 1}, {"mobile", width < 600}});
        b.open("file://" + (dir / "system.html").string());
        const nlohmann::json sizes = b.evaluate(R"JS((function () {
            var stage = document.querySelector(".orbit-stage");
            var k = stage.getBoundingClientRect().width / 800;
            return Array.prototype.map.call(document.querySelectorAll(".orbit-planet text, .orbit-edge"),
                function (t) { return Number(t.getAttribute("font-size")) * k; });
        })())JS");
        ASSERT_GT(sizes.size(), 1u);
        for (const auto& px : sizes) EXPECT_GE(px.get<double>(), 11.0 - 1e-9);
        EXPECT_EQ(b.errors(), std::vector<std::string>{});
    }
}

// Printed, the comparison of orrery-lab page --compare is one sheet on A4
// and on Letter: no second sheet holding only the footer.
TEST(PageFaults, ComparisonPrintsWithoutAnEmptySheet) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("compare-print");
    write_file(dir / "compare.html", comparison_page(make_system(42), make_system(7)));
    DevtoolsBrowser b(chromium, 1000, 800);
    b.open("file://" + (dir / "compare.html").string());
    for (const auto& [name, w, h] : {std::tuple{"A4", 8.27, 11.69}, std::tuple{"Letter", 8.5, 11.0}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(printed_pages(b.print_to_pdf(w, h)), 1u);
    }
}

// A link to a step the story does not have opens the nearest there is and
// says so; a link to a real step says nothing.
TEST(PageFaults, StoryNotesLinksToStepsItDoesNotHave) {
    REQUIRE_TOOL(chromium, "chromium");
    ScratchDir dir("story-links");
    write_file(dir / "story.html", story_page(record_formation(42)));
    const std::string url = "file://" + (dir / "story.html").string();
    DevtoolsBrowser b(chromium, 1000, 900);
    b.prefer_reduced_motion(true);
    struct Case {
        const char* fragment;
        const char* note;  // empty: none shown
    };
    for (const Case& c : {Case{"#step-999999", "There is no step 999999: the story has steps 0 to "},
                          Case{"#step--3", "'step--3' is not a step: a link names one as #step-0 to #step-"},
                          Case{"#step-3", ""}, Case{"#end", ""}}) {
        SCOPED_TRACE(c.fragment);
        b.open("about:blank");
        b.open(url + c.fragment);
        const nlohmann::json note = b.evaluate(
            "(function () { var n = document.getElementById('step-note');"
            " return n.getClientRects().length ? n.textContent : ''; })()");
        const std::string text = note.get<std::string>();
        if (*c.note)
            EXPECT_EQ(text.rfind(c.note, 0), 0u) << text;
        else
            EXPECT_EQ(text, "");
    }
    EXPECT_EQ(b.errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orrery::testing::page_faults
