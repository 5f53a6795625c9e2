// The plots of the statistics as their readers meet them: parsed by a real XML
// parser and drawn by a real renderer, a crowded scatter plot become a
// density plot, odd and missing values still drawable. Tools that are not
// installed make their tests skip, saying so.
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
#include <orrery/stats.h>

#include "picture_tools.h"
#include "support/scratch_dir.h"
#include "support/system_samples.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Beyond a few thousand points a scatter plot becomes a density plot: its
// cells shaded from one point (palest) to the fullest cell (darkest).
TEST(PicturesStats, CrowdedScatterBecomesADensityPlot) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    SystemStats st;
    const PlanetSample crowd{1.0, 1.0, 10.0, false};
    for (std::uint32_t seed = 0; seed < SystemStats::DENSITY_FROM; ++seed) st.add(sample(seed, 1.0, false, {crowd}));
    st.add(sample(99999, 1.0, false, {{10.0, 0.01, -150.0, false}, {5.0, 300.0, std::nan(""), true}}));
    const std::vector<PlotFile> plots = st.plots();
    ASSERT_EQ(plots[2].name, "mass-against-distance.svg");
    const std::string& svg = plots[2].svg;
    EXPECT_NE(svg.find("Density plot"), std::string::npos);
    EXPECT_NE(svg.find("from 1 (palest) to " + std::to_string(SystemStats::DENSITY_FROM) + " (darkest)"),
              std::string::npos);
    EXPECT_EQ(svg.find("<circle"), std::string::npos) << "a dot per point";
    ScratchDir dir("density");
    write_file(dir / "mass.svg", svg);
    check_svg(xmllint, rsvg, dir / "mass.svg");
    // The fullest cell in full rocky blue; the lone giant in the palest orange.
    const Image img = render_svg(rsvg, dir / "mass.svg");
    EXPECT_GT(pixels_of_colour(img, 0x0072B2), 4u);
    const std::size_t giants = svg.find("<g fill=\"#E69F00\">");
    ASSERT_NE(giants, std::string::npos);
    EXPECT_NE(svg.find("fill-opacity=\"0.18\"", giants), std::string::npos) << "the lone giant is not palest";

    // The star plot too, with its mean line.
    const std::string& star = plots[4].svg;
    EXPECT_NE(star.find("Density plot"), std::string::npos);
    EXPECT_NE(star.find("stroke=\"#000000\""), std::string::npos);

    // A few points stay dots.
    SystemStats few;
    for (std::uint32_t seed = 0; seed < 50; ++seed) few.add(sample(seed, 1.0, false, {crowd}));
    EXPECT_NE(few.plots()[2].svg.find("Scatter plot"), std::string::npos);
    EXPECT_NE(few.plots()[4].svg.find("Scatter plot"), std::string::npos);
}

TEST(PicturesStats, PlotsStayValidWithOddAndMissingValues) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<SystemSample> systems;
    };
    const Case cases[] = {
        {"no planets at all", {sample(1, 0.8, false, {}), sample(2, 1.1, false, {})}},
        {"a star mass that is not a number",
         {sample(1, std::nan(""), false, {{1.0, 1.0, 10.0, false}}),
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
        ASSERT_EQ(plots.size(), 5u);
        ScratchDir dir("plots");
        for (const auto& p : plots) {
            for (const char* bad : {"nan", "inf"}) EXPECT_EQ(p.svg.find(bad), std::string::npos) << p.name << bad;
            write_file(dir / p.name, p.svg);
            check_svg(xmllint, rsvg, dir / p.name);
        }
    }
}

}  // namespace
}  // namespace orrery::testing
