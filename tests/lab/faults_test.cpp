// What a user of orrery-lab sees when something goes wrong: a directory they
// cannot write, a full disk, a mistyped command line, a long batch stopped
// with Ctrl-C. In every case the program must say so, end with a non-zero
// status, and never leave a file that looks complete but is not. (orrery's
// own faults are with its other tests, in program_test.cpp.)
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/output.h"
#include "support/child_process.h"
#include "support/golden.h"
#include "support/scratch_dir.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

#ifdef ORRERY_LAB_BINARY

const std::string LAB = ORRERY_LAB_BINARY;

// ---------------------------------------------------------------------------
// orrery-lab: mistyped command lines. Each is refused before any work: status
// 2, one line naming the problem and a pointer to --help, nothing on standard
// output, no file touched.

struct BadArguments {
    std::vector<std::string> args;
    const char* says;  // the message, whole
};

// The pointer to the help of the command the line names, or to the program's
// own help when it names none.
std::string help_hint_for(const std::vector<std::string>& args) {
    // help sends its reader to the list of commands.
    static const char* const commands[] = {"show",  "batch", "find",    "bench", "draw", "page",
                                           "poster", "stats", "story", "differs", "class"};
    for (const char* c : commands)
        if (!args.empty() && args[0] == c) return std::string("Run 'orrery-lab ") + c + " --help' for usage.\n";
    return "Run 'orrery-lab --help' for usage.\n";
}

TEST(LabFaults, BadArgumentsAreRefusedBeforeAnyWork) {
    const std::vector<BadArguments> cases = {
        {{}, "no command given; choose one of show, batch, find, bench, draw, page, poster, stats, story, differs, "
         "class, help"},
        {{"shwo", "--seed", "1"}, "unknown command 'shwo'; did you mean 'show'?"},
        {{"frobnicate"}, "unknown command 'frobnicate'; choose one of show, batch, find, bench, draw, page, poster, stats, story, "
                         "differs, class, help"},
        {{"show"}, "give --seed, --at, --seeds, --seeds-from or --from"},
        {{"show", "--seed", "1", "--at", "2025-01-01 00:00:00"}, "give only one of --seed, --at, --seeds, --seeds-from and --from"},
        {{"show", "--seed", "1", "--seed", "2"}, "option '--seed' is given more than once"},
        {{"show", "--seed"}, "option '--seed' needs a value (N)"},
        {{"show", "--sed", "1"}, "unknown option '--sed'; did you mean '--seed'?"},
        // A lone letter is taken for the long option it starts, not for -h.
        {{"show", "-s", "42"}, "unknown option '-s'; did you mean '--seed'?"},
        {{"batch", "-t", "2", "--seeds", "0..3"}, "unknown option '-t'; did you mean '--threads'?"},
        {{"find", "--seeds", "0..3", "-x"}, "unknown option '-x'"},
        {{"show", "--seed", "1", "-o", ""}, "--output: '' is not a file name; give a file, or - for standard output"},
        {{"story", "--seed", "1", "--output="}, "option '--output' needs a value (FILE)"},
        {{"story", "--seed", "1", "--format", "pdf"}, "--format: 'pdf' is not one of html, jsonl"},
        {{"story", "--seed", "1", "--format"}, "option '--format' needs a value (html|jsonl)"},
        {{"differs", "--seeds", "9..3", "-o", "d.html"}, "seed range '9..3' starts after it ends"},
        {{"show", "--seed", "1", "--bogus"}, "unknown option '--bogus'"},
        {{"show", "--seed", "1", "extra"}, "unexpected argument 'extra'"},
        {{"show", "--seed", "-1"}, "--seed: '-1' is not a seed (a whole number from 0 to 4294967295)"},
        {{"show", "--seed", "4294967296"}, "--seed: '4294967296' is not a seed (a whole number from 0 to 4294967295)"},
        {{"show", "--seed", "12ab"}, "--seed: '12ab' is not a seed (a whole number from 0 to 4294967295)"},
        {{"show", "--at", "2025-02-30 00:00:00"}, "--at: '2025-02-30 00:00:00' is not a date and time that exists"},
        {{"show", "--at", "yesterday"}, "--at: 'yesterday' is not a moment of the form \"YYYY-MM-DD HH:MM:SS\" (UTC)"},
        {{"show", "--seed", "1", "--format", "xml", "-o", "out.txt"}, "--format: 'xml' is not one of text, json, save, worlds, worlds-csv, moons-csv"},
        {{"batch", "-o", "out.jsonl"}, "give --seeds or --seeds-from"},
        {{"batch", "--seeds", "10..5", "-o", "out.jsonl"}, "seed range '10..5' starts after it ends"},
        {{"batch", "--seeds", "0..3", "--threads", "0", "-o", "out.jsonl"},
         "--threads: '0' is not a thread count from 1 to 1024"},
        {{"batch", "--seeds", "0..3", "--format", "xml", "-o", "out.jsonl"}, "--format: 'xml' is not one of jsonl, csv, save"},
        {{"batch", "--seeds", "0..3", "--format", "csv", "--format", "csv"}, "option '--format' is given more than once"},
        {{"batch", "--seeds", "0..3", "--thread", "2", "-o", "out.jsonl"},
         "unknown option '--thread'; did you mean '--threads'?"},
        {{"batch", "--seeds", "0..3", "-o", "missing/out.jsonl"}, "output 'missing/out.jsonl': directory 'missing' does not exist"},
        {{"batch", "--seeds", "0..3", "-o", "."}, "output '.' is a directory"},
        {{"find", "--seeds", "0..3", "--temp", "0:30"}, "unknown option '--temp'; did you mean '--temp-c'?"},
        {{"find", "--seeds", "0..3", "--kind", "gas"}, "--kind: 'gas' is not a kind of planet: choose rocky, gas-giant or any"},
        {{"find", "--seeds", "0..3", "--kind", "gas-giant", "-o", "out.txt"},
         "no planet can meet these criteria: gas giants have no surface, so none has the surface values asked for "
         "(temp-c, gravity, pressure, hydrosphere); add --no-defaults to leave out the Earth-like ones"},
        {{"find", "--seeds", "0..3", "--distance", "2:1"}, "--distance: '2:1' is not a range lo:hi of numbers with lo <= hi"},
        {{"bench", "--expect", "eb7a2db989b3f65"}, "--expect: 'eb7a2db989b3f65' is not a signature of 16 hexadecimal digits"},
        {{"stats", "--seeds", "5..1", "-o", "plots"}, "seed range '5..1' starts after it ends"},
        {{"stats", "--seeds", "1..5", "--format", "csv"}, "--format: 'csv' is not one of text, json"},
        {{"help", "fnid"}, "unknown command 'fnid'; did you mean 'find'?"},
    };
    for (const BadArguments& c : cases) {
        std::string line = "orrery-lab";
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        ScratchDir dir("badargs");
        std::vector<std::string> argv = {LAB};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto child = run_child(argv, {.dir = dir.path()}, seconds(30));
        EXPECT_EQ(child->describe(), "exit 2");
        // Two lines: what is wrong, in the program's words, and where to read
        // more: the help of the command the line names.
        EXPECT_EQ(child->err(), "orrery-lab: " + std::string(c.says) + "\n" + help_hint_for(c.args));
        EXPECT_EQ(child->out(), "");
        EXPECT_TRUE(list_dir(dir.path()).empty());
    }
}

// ---------------------------------------------------------------------------
// orrery-lab: output that cannot be written. An earlier file of the same name
// survives intact and no temporary file is left behind.

constexpr const char* EARLIER = "results of an earlier batch\n";

TEST(LabFaults, AFinishedBatchReplacesTheTargetWhole) {
    // The control for the tests below: the same command, left to finish.
    ScratchDir dir("batch");
    write_file(dir / "out.jsonl", EARLIER);
    auto to_file = run_child({LAB, "batch", "--seeds", "0..300", "--threads", "2", "-o", "out.jsonl"},
                             {.dir = dir.path()}, seconds(120));
    ASSERT_EQ(to_file->describe(), "exit 0") << to_file->err();
    auto to_stdout = run_child({LAB, "batch", "--seeds", "0..300", "--threads", "1"}, {.dir = dir.path()},
                               seconds(120));
    ASSERT_EQ(to_stdout->describe(), "exit 0") << to_stdout->err();
    std::string written = read_file(dir / "out.jsonl");
    EXPECT_EQ(written, to_stdout->out());
    EXPECT_GT(written.size(), 100000u);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.jsonl"});
}

TEST(LabFaults, AFullDiskIsReported) {
    ScratchDir dir("full");
    auto child = run_child({LAB, "batch", "--seeds", "0..50", "-o", "/dev/full"}, {.dir = dir.path()}, seconds(60));
    EXPECT_EQ(child->describe(), "exit 1");
    EXPECT_EQ(child->err(), "orrery-lab: /dev/full: No space left on device\n");
    EXPECT_TRUE(list_dir(dir.path()).empty());
}

TEST(LabFaults, AWriteThatFailsHalfwayKeepsTheEarlierFile) {
    // The file-size limit stops the writes partway, as a disk that fills up
    // during a long batch does.
    ScratchDir dir("halfway");
    write_file(dir / "out.jsonl", EARLIER);
    Child::Options options{.dir = dir.path(), .file_size_limit = 256 * 1024};
    auto child = run_child({LAB, "batch", "--seeds", "0..3000", "--threads", "1", "-o", "out.jsonl"}, options,
                           seconds(120));
    EXPECT_EQ(child->describe(), "exit 1");
    EXPECT_EQ(child->err(), "orrery-lab: out.jsonl: File too large\n");
    EXPECT_EQ(read_file(dir / "out.jsonl"), EARLIER);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.jsonl"});

    // Standard output redirected to a file cannot be kept whole, but the cut
    // is said, not passed off as a finished batch.
    auto to_stdout = run_child({LAB, "batch", "--seeds", "0..3000", "--threads", "1"}, options, seconds(120));
    EXPECT_EQ(to_stdout->describe(), "exit 1");
    EXPECT_EQ(to_stdout->err(), "orrery-lab: standard output: File too large\n");
}

TEST(LabFaults, AnUnwritableDirectoryIsReported) {
    ScratchDir dir("unwritable");
    write_file(dir / "out.jsonl", EARLIER);
    Child::Options options{.dir = dir.path()};
    std::string why = make_unwritable(dir.path(), LAB, options);
    if (!why.empty()) GTEST_SKIP() << why;
    auto child = run_child({LAB, "batch", "--seeds", "0..50", "-o", "out.jsonl"}, options, seconds(60));
    EXPECT_EQ(child->describe(), "exit 1");
    EXPECT_EQ(child->err(), "orrery-lab: out.jsonl: Permission denied\n");
    EXPECT_EQ(read_file(dir / "out.jsonl"), EARLIER);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"out.jsonl"});
}

// The outputs open at once are each held among the temporary files an
// interrupt removes, and there is room for only so many. The one refused had
// already made its temporary file: it goes too, with nothing to show for it.
TEST(LabFaults, AnOutputRefusedWhileOpeningLeavesNoTemporary) {
    ScratchDir dir("refused");
    auto name = [&](std::size_t i) { return (dir / ("out" + std::to_string(i) + ".jsonl")).string(); };
    std::vector<std::unique_ptr<common::Output>> open;
    std::string refusal;
    while (refusal.empty() && open.size() < 10000) {
        try {
            open.push_back(std::make_unique<common::Output>(name(open.size())));
        } catch (const common::OutputError& e) {
            refusal = e.what();
        }
    }
    ASSERT_FALSE(open.empty());
    const std::string refused_name = "out" + std::to_string(open.size()) + ".jsonl";
    const std::string refused = (dir / refused_name).string();
    EXPECT_EQ(refusal, refused + ": " + std::strerror(EMFILE));
    // One temporary file for each output still open, none for the refused one.
    EXPECT_EQ(list_dir(dir.path()).size(), open.size());

    // Their places are free again once they are gone.
    open.clear();
    EXPECT_TRUE(list_dir(dir.path()).empty());
    common::Output again(refused);
    again.write(EARLIER);
    again.commit();
    EXPECT_EQ(read_file(refused), EARLIER);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{refused_name});
}

// ---------------------------------------------------------------------------
// orrery-lab: a long run stopped from outside. The process ends with a
// non-zero status (killed by the signal, as a shell reports it), the earlier
// file stays as it was and the temporary file is gone.

bool ended_unsuccessfully(const Child& c) { return c.term_signal() != 0 || (c.exited() && c.exit_code() != 0); }

// Whether a temporary file beside `target` already holds some output.
bool output_under_way(const fs::path& dir, const std::string& target) {
    for (const std::string& name : list_dir(dir))
        if (name.rfind("." + target + ".tmp", 0) == 0 && fs::file_size(dir / name) > 0) return true;
    return false;
}

struct Interruption {
    const char* name;
    int signal;
    const char* threads;
    const char* format;
};

TEST(LabFaults, AnInterruptedBatchLeavesTheEarlierFileAndNoTemporary) {
    const std::vector<Interruption> cases = {
        {"Ctrl-C", SIGINT, "1", "jsonl"},
        {"Ctrl-C with two threads", SIGINT, "2", "csv"},
        {"kill", SIGTERM, "1", "csv"},
        {"hang-up", SIGHUP, "1", "jsonl"},
    };
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("interrupt");
        const std::string target = std::string("out.") + c.format;
        write_file(dir / target, EARLIER);
        // Far more seeds than can finish before the signal comes.
        Child child({LAB, "batch", "--seeds", "0..50000000", "--threads", c.threads, "--format", c.format, "-o",
                     target},
                    {.dir = dir.path()});
        ASSERT_TRUE(child.wait_until([&] { return output_under_way(dir.path(), target); }, seconds(60)))
            << "the batch never started writing: " << child.describe() << " " << child.err();
        child.signal(c.signal);
        child.wait(seconds(30));
        EXPECT_FALSE(child.timed_out()) << "the batch did not stop";
        EXPECT_TRUE(ended_unsuccessfully(child)) << child.describe();
        EXPECT_EQ(child.term_signal(), c.signal) << child.describe();
        EXPECT_EQ(read_file(dir / target), EARLIER);
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{target});
    }
}

TEST(LabFaults, AnInterruptedStatsRunLeavesTheEarlierPlots) {
    ScratchDir dir("stats");
    fs::create_directory(dir / "plots");
    write_file(dir / "plots" / "index.html", "<p>plots of an earlier run</p>\n");
    Child child({LAB, "stats", "--seeds", "0..50000000", "--threads", "1", "-o", "plots"}, {.dir = dir.path()});
    // Under way: it has had time to start, and is far from finished.
    std::this_thread::sleep_for(milliseconds(500));
    ASSERT_TRUE(child.running()) << child.describe() << " " << child.err();
    child.signal(SIGINT);
    child.wait(seconds(30));
    EXPECT_FALSE(child.timed_out()) << "stats did not stop";
    EXPECT_EQ(child.term_signal(), SIGINT) << child.describe();
    EXPECT_EQ(child.out(), "") << "no summary of a partial run";
    EXPECT_EQ(read_file(dir / "plots" / "index.html"), "<p>plots of an earlier run</p>\n");
    EXPECT_EQ(list_dir(dir / "plots"), std::vector<std::string>{"index.html"});
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
