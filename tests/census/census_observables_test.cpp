// The observables beside the record (--observables of find and the census):
// the Earth's own figures from the Earth's values, each planet's from its
// record and star, and lines that are find's lines with the observables
// added and nothing else changed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/formats.h>
#include <orrery/generator.h>
#include <orrery/observables.h>
#include <orrery/system.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Splits on newlines with std::getline, so a final newline adds no empty last line and an empty
// text gives no lines; the tests compare these counts between runs.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Every input is the Earth's own: a star of ratio 1, 1 AU, 6378.1 km and 365.25 days. Radius,
// period and insolation must therefore come out as exactly 1.0, 365.25 and 1.0, with no rounding
// slack.
TEST(Observables, TheEarthsValuesGiveTheEarthsFigures) {
    Star sun;
    sun.mass_ratio = 1.0;
    sun.luminosity_ratio = 1.0;
    Planet earth;
    earth.distance = 1.0;
    earth.radius = 6378.1;
    earth.year_days = 365.25;
    const Observables o = observables_of(sun, earth);
    EXPECT_EQ(o.radius_earth, 1.0);
    EXPECT_EQ(o.period_days, 365.25);
    EXPECT_EQ(o.insolation_earth, 1.0);
    // The Earth as a black body that spreads its heat: about 278 K.
    EXPECT_NEAR(o.equilibrium_temp, 278.3, 0.05);
    // Four times the light: sqrt(2) times the temperature.
    earth.distance = 0.5;
    // Insolation goes as 1/d², so 0.5 AU gives 4. The temperature goes as its fourth root, and
    // 4^0.25 = √2; the 1e-15 bound allows little beyond rounding.
    EXPECT_NEAR(observables_of(sun, earth).equilibrium_temp / o.equilibrium_temp, std::sqrt(2.0), 1e-15);
}

TEST(Observables, AreFindsLinesWithTheFiguresOfEachPlanetAdded) {
    ScratchDir dir("observables");
    // Only the distance bound (out to 5, with --no-defaults) filters, so the 300 seeds yield many
    // planets; the check below wants more than 500 lines.
    const std::vector<std::string> question = {"--seeds", "1..300", "--no-defaults", "--distance", ":5"};
    auto run = [&](const std::string& format, bool observables) {
        std::vector<std::string> args = {ORRERY_LAB_BINARY, "find", "--format", format};
        args.insert(args.end(), question.begin(), question.end());
        if (observables) args.push_back("--observables");
        auto child = run_child(args, {.dir = dir.path()}, 120s);
        EXPECT_EQ(child->describe(), "exit 0") << child->err();
        return child->out();
    };
    const std::vector<std::string> plain = lines_of(run("jsonl", false)), with = lines_of(run("jsonl", true));
    ASSERT_EQ(plain.size(), with.size());
    ASSERT_GT(plain.size(), 500u);
    Generator gen;
    System sys;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // The plain line, its closing brace put after the observables.
        ASSERT_EQ(with[i].substr(0, plain[i].size() - 1), plain[i].substr(0, plain[i].size() - 1));
        const nlohmann::json j = nlohmann::json::parse(with[i]);
        // Regrows the system from the line's seed with the library's own Generator, so each figure
        // is checked against the planet it was made from. Planet numbers start at 1, hence the -1.
        gen.generate(j.at("seed").get<std::uint32_t>(), sys);
        const Planet& p = sys.planets.at(j.at("planet").at("number").get<std::size_t>() - 1);
        const nlohmann::json& o = j.at("observables");
        // The expected insolation in Earth units, luminosity over distance squared: a star of
        // luminosity ratio 1 with a planet at 2 AU gives 0.25.
        const double s = sys.star.luminosity_ratio / (p.distance * p.distance);
        EXPECT_DOUBLE_EQ(o.at("radius_earth").get<double>(), p.radius / 6378.1);
        EXPECT_EQ(o.at("period_days").get<double>(), p.year_days);
        EXPECT_DOUBLE_EQ(o.at("insolation_earth").get<double>(), s);
        // Scaled from the Earth's 278.33 K by the fourth root of insolation, within one part in
        // ten thousand. At s = 0.25 that is about 196.8 K, give or take 0.02 K.
        EXPECT_NEAR(o.at("equilibrium_temp").get<double>(), 278.33 * std::pow(s, 0.25),
                    1e-4 * 278.33 * std::pow(s, 0.25));
    }
    const std::vector<std::string> plain_csv = lines_of(run("csv", false)), with_csv = lines_of(run("csv", true));
    ASSERT_EQ(plain_csv.size(), with_csv.size());
    EXPECT_EQ(with_csv[0], plain_csv[0] + ",radius_earth,period_days,insolation_earth,equilibrium_temp");
    for (std::size_t i = 1; i < plain_csv.size(); ++i) {
        // Each row must be find's row plus a comma, with exactly four commas more. So the four
        // figures come last and none of them contains a comma.
        ASSERT_EQ(with_csv[i].substr(0, plain_csv[i].size() + 1), plain_csv[i] + ",");
        EXPECT_EQ(std::count(with_csv[i].begin(), with_csv[i].end(), ','),
                  std::count(plain_csv[i].begin(), plain_csv[i].end(), ',') + 4);
    }

    // The census's catalogue holds find's lines, through checkpoints and
    // their bytes; the manifest names the option.
    for (const char* format : {"jsonl", "csv"}) {
        SCOPED_TRACE(format);
        // 300 seeds in chunks of 70 give five checkpoints (four of 70 and one of 20), so the
        // catalogue is joined from several checkpoints' bytes.
        const std::string out = std::string("census-") + format;
        std::vector<std::string> args = {ORRERY_CENSUS_BINARY, "-o",          out,   "--chunk", "70",
                                         "--observables",      "--catalogue", format};
        args.insert(args.end(), question.begin(), question.end());
        auto census = run_child(args, {.dir = dir.path()}, 120s);
        ASSERT_EQ(census->describe(), "exit 0") << census->err();
        EXPECT_TRUE(read_file(dir / out / (std::string("catalogue.") + format)) == run(format, true));
        EXPECT_NE(read_file(dir / out / "manifest").find("\nobservables yes\n"), std::string::npos);
        // Resumed as itself; without the option it is another question.
        args.push_back("--resume");
        auto again = run_child(args, {.dir = dir.path()}, 120s);
        EXPECT_EQ(again->describe(), "exit 0") << again->err();
        // Resuming without --observables asks another question. It is refused with exit 2, and the
        // message quotes the manifest's "observables yes" line.
        std::vector<std::string> without = {ORRERY_CENSUS_BINARY, "-o", out, "--resume", "--catalogue", format};
        without.insert(without.end(), question.begin(), question.end());
        auto other = run_child(without, {.dir = dir.path()}, 120s);
        EXPECT_EQ(other->describe(), "exit 2");
        EXPECT_NE(other->err().find("observables yes"), std::string::npos) << other->err();
    }
}

}  // namespace
}  // namespace orrery::testing
