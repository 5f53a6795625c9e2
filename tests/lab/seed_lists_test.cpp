// Seeds named by a list or a file (--seeds 3,17,42, --seeds-from FILE) for
// show, batch, find and stats; find's criteria that no planet can meet; and
// a search that finds nothing saying so.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <orrery/orrery.h>

#include "support/scratch_dir.h"
#include "lab_run.h"

namespace orrery::testing {
namespace {

// ---------------------------------------------------------------------------
// The library's readers of seed lists

std::vector<std::uint32_t> spelled_out(const SeedList& list) {
    // Spells the list out by indexing every position, so it is only used on short lists; the whole
    // seed space would push 4294967296 values.
    std::vector<std::uint32_t> seeds;
    for (std::uint64_t i = 0; i < list.size(); ++i) seeds.push_back(list[i]);
    return seeds;
}

TEST(SeedList, ListsAndFilesNameSeedsInTheirOrderWithRepeats) {
    struct Case {
        const char* text;
        bool file;  // parse_seed_text, else parse_seed_list
        std::vector<std::uint32_t> seeds;
    };
    // Repeats and order are kept and ranges are spelled out inclusively; the file form also takes
    // '#' comments to the end of a line, blank lines, CRLF and spaces or commas between items, so
    // the sixth case reads 3, 17, 0, 1, 2, 9, 7.
    const Case cases[] = {
        {"3,17,42", false, {3, 17, 42}},
        {"42", false, {42}},
        {"5..8", false, {5, 6, 7, 8}},
        {"9,1..3,9,4294967295", false, {9, 1, 2, 3, 9, 4294967295u}},
        {"3\n17\n42\n", true, {3, 17, 42}},
        {"# candidates\n  3  17\r\n\n0..2, 9 # the last\n7", true, {3, 17, 0, 1, 2, 9, 7}},
        {"4294967294..4294967295", true, {4294967294u, 4294967295u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parses as file text or as an option's list, as the case's flag says.
        const SeedList list = c.file ? parse_seed_text(c.text) : parse_seed_list(c.text);
        EXPECT_EQ(spelled_out(list), c.seeds);
    }
    // A range is never spelled out: the whole seed space is one part.
    const SeedList all = parse_seed_list("7,0..4294967295,7");
    // One seed, then 4294967296 in the range, then one more: 4294967298 in all, held as three
    // parts.
    EXPECT_EQ(all.size(), 4294967298ull);
    EXPECT_EQ(all.parts().size(), 3u);
    EXPECT_EQ(all[0], 7u);
    EXPECT_EQ(all[1], 0u);
    // Index 4294967296 is the range's last seed, 1 + 4294967295 positions in, and the next index
    // is the final 7.
    EXPECT_EQ(all[4294967296ull], 4294967295u);
    EXPECT_EQ(all[4294967297ull], 7u);
}

TEST(SeedList, RefusesWhatIsNotAListQuotingIt) {
    struct Case {
        const char* text;
        bool file;
        const char* message;  // part of the error
    };
    const Case cases[] = {
        {"", false, "0 to 4294967295"},
        {"3,,4", false, "empty item"},
        {"3,", false, "empty item"},
        {",3", false, "empty item"},
        {"3, 4", false, "' 4'"},
        {"3;4", false, "'3;4'"},
        {"1,9..2", false, "'9..2' starts after it ends"},
        {"1,4294967296", false, "'4294967296'"},
        {"", true, "names no seed"},
        {"# nothing but a comment\n\n", true, "names no seed"},
        {"1\n2\nthree\n", true, "line 3: 'three'"},
        {"1\n\n5..2\n", true, "line 3: seed range '5..2' starts after it ends"},
        {"-1", true, "line 1: '-1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A parse that returns fails the case; only std::invalid_argument is caught, so any other
        // exception type ends the test with an error.
        try {
            c.file ? parse_seed_text(c.text) : parse_seed_list(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

#ifdef ORRERY_LAB_BINARY

// ---------------------------------------------------------------------------
// The commands over a list or a file: the output of each seed, in the order
// named, as the command gives it for that seed alone.

TEST(LabSeedLists, EachCommandGivesTheSeedsOutputsInTheOrderNamed) {
    ScratchDir files("seed-lists");
    // The file names five seeds, not three: 3 is named twice and 1..2 is spelled out, giving the
    // order below.
    write_file(files / "seeds.txt", "# three systems\n42\n3 # again below\n1..2\n3\n");
    const std::string file = (files / "seeds.txt").string();
    const std::vector<std::string> order = {"42", "3", "1", "2", "3"};

    struct Case {
        std::vector<std::string> command;  // without the seeds
        std::string joiner;                // between the outputs of single seeds (JSON array items)
    };
    const Case cases[] = {
        {{"batch"}, ""},
        {{"batch", "--format", "csv", "--threads", "2"}, ""},
        {{"find", "--no-defaults", "--kind", "rocky", "--distance", ":1", "--format", "jsonl"}, ""},
        {{"find", "--format", "csv", "--no-defaults", "--mass", "0.5:"}, ""},
        {{"show"}, ""},
    };
    // The expected output is each seed's single-seed run joined in order, so a list or a file must
    // give exactly what the seeds give one by one.
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.command));
        std::string want;
        for (const std::string& seed : order) {
            std::vector<std::string> one = c.command;
            // show takes one seed with --seed; the other commands take --seeds.
            one.insert(one.end(), {c.command[0] == "show" ? "--seed" : "--seeds", seed});
            std::string out = lab_output(one);
            // A CSV's header comes once, at the top.
            const bool csv = std::find(c.command.begin(), c.command.end(), "csv") != c.command.end();
            // Every single-seed CSV after the first loses its header line, so the expected text
            // carries one header at the top.
            if (csv && !want.empty()) out = out.substr(out.find('\n') + 1);
            want += out;
        }
        // Guards against a command that prints nothing, which would make the comparisons below
        // pass trivially.
        ASSERT_FALSE(want.empty());
        std::vector<std::string> listed = c.command, from_file = c.command;
        // The same five seeds written as a list, with a range and the repeated 3.
        listed.insert(listed.end(), {"--seeds", "42,3,1..2,3"});
        from_file.insert(from_file.end(), {"--seeds-from", file});
        EXPECT_EQ(lab_output(listed), want);
        EXPECT_EQ(lab_output(from_file), want);
    }
}

TEST(LabSeedLists, ShowJsonOfSeveralSeedsIsAnArrayOfTheirDocuments) {
    // A repeated seed gives its document twice; each array item must equal that seed's own
    // single-seed JSON.
    const Json array = Json::parse(lab_output({"show", "--seeds", "7,0,7", "--format", "json"}));
    ASSERT_TRUE(array.is_array());
    ASSERT_EQ(array.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const char* seed = i == 1 ? "0" : "7";
        EXPECT_EQ(array[i], Json::parse(lab_output({"show", "--seed", seed, "--format", "json"}))) << i;
    }
}

TEST(LabSeedLists, StatsOverAListCountsEachSeedNamedAndNamesTheList) {
    // The same four systems named in two orders; -q keeps the run quiet.
    const Json listed = Json::parse(lab_output({"stats", "--seeds", "5,1..3", "--format", "json", "-q"}));
    const Json ranged = Json::parse(lab_output({"stats", "--seeds", "1..3,5", "--format", "json", "-q"}));
    // The same systems in another order: the same statistics, under the
    // name each run was given.
    EXPECT_EQ(listed.at("seeds"), "5,1..3");
    EXPECT_EQ(ranged.at("seeds"), "1..3,5");
    // Only the seeds name may differ, so it is removed from copies before comparing the rest.
    Json a = listed, b = ranged;
    a.erase("seeds");
    b.erase("seeds");
    EXPECT_EQ(a, b);
}

TEST(LabSeedLists, BadListsAndFilesAreUsageErrors) {
    ScratchDir files("seed-lists");
    write_file(files / "bad.txt", "1\n2\nseven\n");
    write_file(files / "empty.txt", "# no seeds yet\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Besides malformed lists, --seeds is refused beside --seeds-from, --seeds beside --seed, and
    // find with no seeds at all; each message names the option at fault.
    const Case cases[] = {
        {{"batch", "--seeds", "3,,4"}, "empty item"},
        {{"batch", "--seeds", "3,9..4"}, "'9..4' starts after it ends"},
        {{"batch", "--seeds-from", (files / "missing.txt").string()}, "missing.txt"},
        {{"find", "--seeds-from", (files / "bad.txt").string()}, "line 3: 'seven'"},
        {{"stats", "--seeds-from", (files / "empty.txt").string()}, "names no seed"},
        {{"batch", "--seeds", "1", "--seeds-from", (files / "bad.txt").string()}, "--seeds"},
        {{"show", "--seed", "1", "--seeds", "2,3"}, "--seed"},
        {{"show", "--seeds-from", (files / "missing.txt").string()}, "missing.txt"},
        {{"find"}, "--seeds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        // A fresh scratch directory for each case.
        ScratchDir dir("lab");
        const LabRun r = run_lab(c.args, dir);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A seed file that is not one (a device without end, a line of a megabyte,
// an endless stream) is refused once its bounds are passed, as an input
// error (status 1), promptly and in bounded memory; and a file name is shown
// with its control characters escaped, never sent raw to the terminal.
TEST(LabSeedLists, SeedFilesAreBoundedAndTheirNamesShownEscaped) {
    ScratchDir files("seed-files");
    // The third line holds 1048577 digits, one byte over the 1048576-byte line limit that the
    // first case's message names.
    write_file(files / "long-line.txt", "1\n2\n" + std::string((1 << 20) + 1, '7') + "\n");
    // Two characters plus 1048574 '#' make a line of exactly 1048576 bytes, so a line at the limit
    // is still read and seed 3 follows.
    write_file(files / "just-fits.txt", "# " + std::string((1 << 20) - 2, '#') + "\n3\n");
    const std::string lab = ORRERY_LAB_BINARY;
    struct Case {
        std::vector<std::string> argv;  // the whole command
        int exit_code;
        const char* says;
    };
    // /dev/zero gives one endless line with no newline; yes gives endless valid lines, so only the
    // whole-input limit stops it; the name with ESC and BEL must come out as \x1B and \x07
    // escapes.
    const std::vector<Case> cases = {
        {{lab, "batch", "--seeds-from", "/dev/zero"}, 1, "'/dev/zero', line 1: longer than 1048576 bytes"},
        {{lab, "find", "--seeds-from", (files / "long-line.txt").string()},
         1,
         "long-line.txt', line 3: longer than 1048576 bytes"},
        {{"/bin/sh", "-c", "yes 4294967295 | '" + lab + "' batch --seeds-from -"},
         1,
         "'-' is longer than 268435456 bytes"},
        {{lab, "batch", "--seeds-from", (files / "gone\x1b]0;title\x07.txt").string()},
         2,
         "gone\\x1B]0;title\\x07.txt': No such file or directory"},
        {{lab, "batch", "--seeds-from", (files / "just-fits.txt").string()}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.argv));
        ScratchDir dir("lab");
        const auto started = std::chrono::steady_clock::now();
        // The child is given 120 seconds but must finish in under 60, so a hang shows as a
        // time-out and a slow refusal still fails.
        auto child = run_child(c.argv, {.dir = dir.path()}, std::chrono::seconds(120));
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_FALSE(child->timed_out());
        EXPECT_LT(took, std::chrono::seconds(60));
        EXPECT_EQ(child->exit_code(), c.exit_code) << child->err();
        if (c.exit_code == 0) {
            EXPECT_EQ(child->err(), "");
            // The single seed 3 gives one line of batch output.
            EXPECT_EQ(lines_of(child->out()).size(), 1u);
            continue;
        }
        const std::string err = child->err();
        EXPECT_EQ(child->out(), "");
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // Counts control characters other than the newline, plus DEL; a char with its high bit set
        // may be negative and is not counted.
        EXPECT_EQ(std::count_if(err.begin(), err.end(),
                                [](char ch) { return (ch >= 0 && ch < 0x20 && ch != '\n') || ch == 0x7F; }),
                  0)
            << err;
    }
}

// ---------------------------------------------------------------------------
// Criteria no planet can meet, and searches that find nothing

TEST(LabFindHopeless, CriteriaNoPlanetCanMeetExitWithStatus2AndSayWhy) {
    struct Case {
        std::vector<std::string> criteria;
        const char* message;  // part of the reason
        bool hint;            // suggests --no-defaults
    };
    // Only the last case hints at --no-defaults: --kind gas-giant alone clashes with the surface
    // defaults, while the case that asks for a temperature itself gets no hint.
    const Case cases[] = {
        {{"--hydrosphere", "150:200"}, "hydrosphere 150:200 is out of reach", false},
        {{"--eccentricity", "2:3"}, "eccentricity 2:3 is out of reach", false},
        {{"--temp-c", "-500:-300"}, "temp-c -500:-300 is out of reach", false},
        {{"--no-defaults", "--distance", "-5:-1"}, "distance -5:-1 is out of reach", false},
        {{"--no-defaults", "--mass", ":-0.5"}, "mass :-0.5 is out of reach", false},
        {{"--no-defaults", "--star-mass", "-2:-1"}, "star-mass -2:-1", false},
        {{"--no-defaults", "--kind", "gas-giant", "--temp-c", "0:30"}, "no surface", false},
        {{"--kind", "gas-giant"}, "no surface", true},
    };
    for (const Case& c : cases) {
        for (const char* command : {"find", "stats"}) {
            std::vector<std::string> args = {command, "--seeds", "0..9"};
            args.insert(args.end(), c.criteria.begin(), c.criteria.end());
            SCOPED_TRACE(join(args));
            ScratchDir dir("lab");
            const LabRun r = run_lab(args, dir);
            EXPECT_EQ(r.exit_code, 2);
            EXPECT_EQ(r.out, "");
            // rfind from position 0 returning 0 means the error starts with this text.
            EXPECT_EQ(r.err.rfind("orrery-lab: no planet can meet these criteria: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            // The hint must appear exactly when the case expects it.
            EXPECT_EQ(r.err.find("--no-defaults") != std::string::npos, c.hint) << r.err;
        }
    }
    // The edge of what can be is still a question: 0 K, no water, a
    // circular orbit.
    for (const std::vector<std::string>& edge : {std::vector<std::string>{"--temp-c", "-300:-273"},
                                                 {"--hydrosphere", "100:120"},
                                                 {"--no-defaults", "--eccentricity", ":0"},
                                                 {"--no-defaults", "--distance", "-1:0"}}) {
        // Criteria at the very edge of what can be, such as a 0 K bound, 100% water, a circular
        // orbit or a zero distance, are still searched, and the run ends with status 0.
        std::vector<std::string> args = {"find", "--seeds", "0..1", "-q"};
        args.insert(args.end(), edge.begin(), edge.end());
        SCOPED_TRACE(join(args));
        ScratchDir dir("lab");
        EXPECT_EQ(run_lab(args, dir).exit_code, 0);
    }
}

TEST(LabFindHopeless, ASearchThatFindsNothingSaysSoOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        std::string out;  // standard output
        const char* err;  // "" when something was found
    };
    // find's CSV header is expected to be the same as batch's, taken from a one-seed batch run.
    const std::string header = lines_of(lab_output({"batch", "--seeds", "0", "--format", "csv"}))[0] + "\n";
    // Finding nothing still exits 0; the message counts the seeds, 21 for 0..20, names a single
    // seed on its own, and a CSV still prints its header.
    const Case cases[] = {
        {{"--seeds", "0..20", "--temp-c", "29.999:30"}, "", "no planet among the 21 seeds meets the criteria"},
        {{"--seeds", "5", "--temp-c", "29.999:30", "--format", "csv"},
         header,
         "no planet of seed 5 meets the criteria"},
        {{"--seeds", "3,17", "--temp-c", "29.999:30", "-q", "--format", "jsonl"},
         "",
         "no planet among the 2 seeds meets the criteria"},
        {{"--seeds", "0..20", "--no-defaults", "--limit", "1"}, "", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"find"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(join(args));
        ScratchDir dir("lab");
        const LabRun r = run_lab(args, dir);
        EXPECT_EQ(r.exit_code, 0);
        // A non-empty err means the case expects nothing to be found.
        if (*c.err) {
            EXPECT_EQ(r.out, c.out);
            EXPECT_EQ(r.err, std::string("orrery-lab: ") + c.err + "\n");
        } else {
            // With no defaults and a limit of 1, any planet matches, so something is printed and
            // nothing is said.
            EXPECT_NE(r.out, "");
            EXPECT_EQ(r.err, "");
        }
    }
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
