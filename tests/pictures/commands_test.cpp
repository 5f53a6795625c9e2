// orrery-lab's picture commands run as a user runs them: draw, page and story
// write the library's rendering of the seed, bad input and unwritable output
// fail with their statuses and write nothing, and stats agrees with the
// systems whatever the threads and stays small over many seeds.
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
#include <orrery/stats.h>

#include "picture_tools.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "text/fixed_decimals.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef ORRERY_LAB_BINARY

// Runs each picture command on seed 1546 and compares its bytes with the library's own rendering
// of the same system, so any difference between the command and the library fails the test; the
// seed comes either from --seed or from an --at time.
TEST(PicturesCommands, DrawPageAndStoryWriteTheRenderingOfTheSeed) {
    const System s = make_system(1546);
    ScratchDir dir("cmd");
    // Without -o, draw writes the SVG to standard output, and the later list_dir shows it leaves
    // no file behind.
    auto run = lab_run({"draw", "--seed", "1546"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), system_svg(System{1546, s.star, s.planets}));
    run = lab_run({"page", "--seed", "1546", "-o", "p.html"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), "");
    EXPECT_EQ(read_file(dir / "p.html"), system_page(System{1546, s.star, s.planets}));
    // Only p.html exists afterwards, so page with -o writes to that one file and nothing else into
    // the directory.
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"p.html"});
    // The page's other forms: the worksheet, and the system beside another.
    run = lab_run({"page", "--seed", "1546", "--worksheet"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), worksheet_page(System{1546, s.star, s.planets}));
    run = lab_run({"page", "--seed", "1546", "--answers"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), worksheet_answers_page(System{1546, s.star, s.planets}));
    // 00:25:46 after the epoch is 25 × 60 + 46 = 1546 seconds, so --at must pick the same system
    // as --seed 1546; --compare 42 puts make_system(42) beside it.
    run = lab_run({"page", "--at", "1970-01-01 00:25:46", "--compare", "42"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), comparison_page(System{1546, s.star, s.planets}, make_system(42)));

    // record_formation gives the event record that both the HTML story and the JSONL form are
    // checked against.
    const Formation f = record_formation(1546);
    run = lab_run({"story", "--seed", "1546", "-o", "s.html"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), "");
    EXPECT_EQ(read_file(dir / "s.html"), story_page(f));
    // The second orrery would have written seed 1546 in.
    run = lab_run({"story", "--at", "1970-01-01 00:25:46", "--format", "jsonl"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_EQ(run->out(), formation_jsonl(f.events));
    // The worksheet, answers, comparison and JSONL runs all went to standard output, so the two -o
    // files are still the only ones.
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"p.html", "s.html"}));
}

// Every bad argument must exit with status 2, print nothing on standard output, name the offending
// word after the "orrery-lab: " prefix on standard error, and leave the directory holding only the
// file the test put there.
TEST(PicturesCommands, BadInputExitsWithStatus2AndWritesNothing) {
    ScratchDir dir("bad");
    // a-file is an existing plain file, used below as the -o target for stats, which must refuse
    // it.
    write_file(dir / "a-file", "x");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case pairs arguments with a word its error must contain: 4294967296 is 2^32, one past
    // the largest uint32 seed; 9..3 runs backwards; 2000-13-01 has month 13; --at cannot join
    // --seed; and --worksheet, --answers and --compare exclude one another.
    const Case cases[] = {
        {{"draw"}, "--seed"},
        {{"draw", "--seed", "x1"}, "x1"},
        {{"draw", "--seed", "1", "--at", "2000-01-01 00:00:00"}, "--at"},
        {{"page", "--seed", "4294967296"}, "4294967296"},
        {{"draw", "--seed", "1", "-o", "missing/d.svg"}, "missing"},
        {{"page", "--seed", "1", "-o", "missing/p.html"}, "missing"},
        {{"page", "--seed", "1", "--compare", "x7"}, "--compare"},
        {{"page", "--seed", "1", "--compare"}, "--compare"},
        {{"page", "--seed", "1", "--worksheet", "--compare", "7"},
         "give only one of --worksheet, --answers and --compare"},
        {{"page", "--seed", "1", "--worksheet", "--answers"},
         "give only one of --worksheet, --answers and --compare"},
        {{"page", "--compare", "7"}, "--seed"},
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
        EXPECT_EQ(run->err().rfind("orrery-lab: ", 0), 0u) << run->err();
        EXPECT_NE(run->err().find(c.message), std::string::npos) << run->err();
        // Checked after every case, so a command that created a file or directory before failing
        // is caught at once.
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"a-file"});
    }
}

// Writing to /dev/full fails with ENOSPC, so each command must exit with status 1 and report the
// system's message, naming the file for -o and "standard output" when its output is redirected
// there.
TEST(PicturesCommands, UnwritableOutputNamesTheFileWithStatus1) {
    ScratchDir dir("unwritable");
    const std::string enospc = std::strerror(ENOSPC);
    for (const char* cmd : {"draw", "page", "story"}) {
        SCOPED_TRACE(cmd);
        auto run = lab_run({cmd, "--seed", "42", "-o", "/dev/full"}, dir.path());
        EXPECT_EQ(run->exit_code(), 1);
        EXPECT_EQ(run->err(), "orrery-lab: /dev/full: " + enospc + "\n");
        // The third argument sends the command's standard output to /dev/full, which is why the
        // expected message names standard output.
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

// Builds the expected stats text from make_system over seeds 1..300, then runs the command with
// one, three and eight threads and requires the same text and byte-identical plot files each time.
TEST(PicturesCommands, StatsAgreesWithTheSystemsAndIsTheSameWhateverTheThreads) {
    const std::uint32_t first = 1, last = 300;
    // The summary, counted straight from the systems.
    std::uint64_t planets = 0, giants = 0, earth_like = 0, warm_giants = 0, matching = 0, matching_squared = 0;
    // ~0u is the largest unsigned value, so the first system's counts always replace it.
    unsigned min_p = ~0u, max_p = 0, min_g = ~0u, max_g = 0;
    std::vector<unsigned> per_system;
    SystemStats reference;  // for the medians, whose precision is checked elsewhere
    for (std::uint32_t seed = first; seed <= last; ++seed) {
        const System s = make_system(seed);
        unsigned g = 0;
        bool found = false, warm_giant = false;
        std::uint64_t here = 0;
        for (const Planet& p : s.planets) {
            g += p.is_gas_giant != 0;
            // found says whether the system has any matching planet and here says how many; a
            // system with two matches adds 1 to earth_like and 2 to matching.
            found = found || meets(p, s.star, Criteria{});
            here += meets(p, s.star, Criteria{});
            // The same test as the later --kind gas-giant --distance :1.5 run, so warm_giants is
            // the count that run must report.
            warm_giant = warm_giant || (p.is_gas_giant && p.distance <= 1.5);
        }
        matching += here;
        matching_squared += here * here;
        reference.add(sample_system(s, Criteria{}));
        per_system.push_back(unsigned(s.planets.size()));
        warm_giants += warm_giant;
        planets += s.planets.size(), giants += g, earth_like += found;
        min_p = std::min<unsigned>(min_p, s.planets.size()), max_p = std::max<unsigned>(max_p, s.planets.size());
        min_g = std::min(min_g, g), max_g = std::max(max_g, g);
    }
    const double n = last - first + 1;
    std::sort(per_system.begin(), per_system.end());
    // The 150th smallest of the 300 counts (index 149), the lower of the two middle values.
    const unsigned median_count = per_system[per_system.size() / 2 - 1];  // rank 150 of 300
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
    // Then the rates with their intervals, and per band of star mass those
    // of the reference counted from the same systems.
    const Estimate share = share_with_interval(earth_like, 300),
                   per = per_system_with_interval(matching, matching_squared, 300, earth_like);
    const std::string rates = "  95% interval of the share (Wilson score): " + fixed(100.0 * share.low, 2) + "% to " +
                              fixed(100.0 * share.high, 2) + "%\nmatching planets: " + std::to_string(matching) +
                              ", per system " + fixed(per.value, 4) + " [" + fixed(per.low, 4) + ", " +
                              fixed(per.high, 4) + "] (95% interval, from the systems' spread)\n";

    ScratchDir dir("stats");
    std::map<std::string, std::string> first_run;
    for (const char* threads : {"1", "3", "8"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        const std::string out_dir = std::string("plots-") + threads;
        auto run = lab_run({"stats", "--seeds", "1..300", "--threads", threads, "-o", out_dir}, dir.path());
        ASSERT_EQ(run->exit_code(), 0) << run->err();
        EXPECT_EQ(run->err(), "");
        // Comparing the prefix first points a failure at the summary and rates lines; the full
        // output must then equal the SystemStats summary built from the same systems.
        EXPECT_EQ(run->out().substr(0, expected.size() + rates.size()), expected + rates);
        EXPECT_EQ(run->out(), reference.summary("1..300"));
        std::map<std::string, std::string> files;
        for (const auto& name : list_dir(dir / out_dir)) files[name] = read_file(dir / out_dir / name);
        // The first run's plots are the reference; every later thread count must produce the same
        // file names with the same contents.
        if (first_run.empty())
            first_run = files;
        else
            EXPECT_TRUE(files == first_run) << "the plots differ from those of one thread";
    }
    // Six files: index.html and the five SVG plots counted below.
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
    // Only the summary's first line is looked for in the index.
    EXPECT_NE(index.find(expected.substr(0, expected.find('\n'))), std::string::npos) << "index without summary";

    // The share by other criteria, and the JSON, the same whatever the
    // threads.
    std::string json;
    // Each run's JSON is compared with the first run's, so the thread count cannot change the
    // output.
    for (const char* threads : {"1", "3"}) {
        auto run = lab_run({"stats", "--seeds", "1..300", "--threads", threads, "--no-defaults", "--kind",
                            "gas-giant", "--distance", ":1.5", "--format", "json"},
                           dir.path());
        ASSERT_EQ(run->exit_code(), 0) << run->err();
        if (json.empty()) json = run->out();
        EXPECT_EQ(run->out(), json);
    }
    const nlohmann::json j = nlohmann::json::parse(json);
    EXPECT_EQ(j.at("summary").at("criteria"), "--no-defaults --kind gas-giant --distance :1.5");
    EXPECT_EQ(j.at("summary").at("systems_meeting_criteria"), warm_giants);
    EXPECT_GT(warm_giants, 0u);
    // JSON numbers are compared as double, so the unsigned median is converted to match.
    EXPECT_EQ(j.at("quantiles").at("planets_per_system").at("median"), double(median_count));
}

// With 2000 seeds, index.html must be well-formed XML and every other file must pass check_svg
// with xmllint and rsvg-convert.
TEST(PicturesCommands, StatsOverTwoThousandSeedsDrawsValidPlots) {
    REQUIRE_TOOL(xmllint, "xmllint");
    REQUIRE_TOOL(rsvg, "rsvg-convert");
    ScratchDir dir("stats2000");
    auto run = lab_run({"stats", "--seeds", "1..2000", "-o", "plots"}, dir.path());
    ASSERT_EQ(run->exit_code(), 0) << run->err();
    EXPECT_NE(run->out().find("seeds 1..2000: 2000 systems"), std::string::npos) << run->out();
    const auto names = list_dir(dir / "plots");
    EXPECT_EQ(names.size(), 6u);
    for (const auto& name : names) {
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
        // 500 × 1024 = 512,000 bytes is the size limit for each file, index included.
        EXPECT_LT(fs::file_size(dir / "plots" / name), 500u * 1024u);
        if (name != "index.html") check_svg(xmllint, rsvg, dir / "plots" / name);
    }
    // These two scatter plots must say "Density plot", the form they take at this many seeds.
    for (const char* dense : {"mass-against-distance.svg", "star-mass-against-planets.svg"})
        EXPECT_NE(read_file(dir / "plots" / dense).find("Density plot"), std::string::npos) << dense;
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
