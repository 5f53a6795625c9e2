// orrery-census asked several criteria sets in one pass (--criteria-file):
// each set's directory holds the very bytes of a census of that set alone,
// whether the pass runs in one process, under mpirun or is killed and
// resumed; a resume with another file of sets is refused, saying how the
// sets differ.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Path to the binary under test, fixed at build time; census() puts it first in every command line
// it runs.
const std::string CENSUS = ORRERY_CENSUS_BINARY;

using Tree = std::map<std::string, std::string>;

// Maps each regular file's path, relative to dir, to its whole content, so a directory with no
// files adds nothing; std::map keeps the names sorted, and the throwing directory iterator fails
// if dir does not exist.
Tree tree_of(const fs::path& dir) {
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) t[fs::relative(e.path(), dir).string()] = read_file(e.path());
    return t;
}

// Compares file by file, so that a failure names the file.
void expect_same_tree(const Tree& got, const Tree& want) {
    // Both lists come from sorted maps, so this one EXPECT_EQ reports any missing or extra file by
    // name, in order.
    std::vector<std::string> got_names, want_names;
    for (const auto& kv : got) got_names.push_back(kv.first);
    for (const auto& kv : want) want_names.push_back(kv.first);
    EXPECT_EQ(got_names, want_names);
    // Bytes are compared only for names present in both trees, so a missing file is reported once,
    // by the name check, and not again as a difference.
    for (const auto& [name, bytes] : want) {
        auto it = got.find(name);
        // EXPECT_TRUE on == prints only the file's name on a mismatch, where EXPECT_EQ would print
        // both files' whole contents.
        if (it != got.end()) EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
}

// Runs the census with dir as its working directory, so relative paths such as "sets.json" or "-o
// out" resolve inside dir; args is taken by value, so putting the binary first leaves the caller's
// vector unchanged.
std::unique_ptr<Child> census(const fs::path& dir, std::vector<std::string> args,
                              std::chrono::milliseconds limit = 120s) {
    args.insert(args.begin(), CENSUS);
    return run_child(args, {.dir = dir}, limit);
}

// Three questions that differ in every part: criteria, top list, ranking,
// order and catalogue. Each is both a set of the file and a command line.
struct Question {
    const char* name;
    // Either empty or starting with a comma, because sets_file appends it right after the name
    // pair.
    const char* json;  // the set's keys after its name
    // The same criteria as command-line flags, used for the census of this set alone.
    std::vector<std::string> args;
};
// earth has no keys and no flags, so it is the census with its defaults; "top" is a JSON number
// for giants and a string for mild, so both forms a set may use are run.
const std::vector<Question> QUESTIONS = {
    {"earth", "", {}},
    {"giants",
     R"(, "no-defaults": true, "kind": "gas-giant", "distance": ":3", "top": 10, "rank-by": "mass",
       "catalogue": "csv")",
     {"--no-defaults", "--kind", "gas-giant", "--distance", ":3", "--top", "10", "--rank-by", "mass", "--catalogue",
      "csv"}},
    {"mild",
     R"(, "temp-c": "-10:40", "allow-runaway": true, "lowest-first": true, "rank-by": "surface_temp",
       "catalogue": "jsonl", "top": "20")",
     {"--temp-c", "-10:40", "--allow-runaway", "--lowest-first", "--rank-by", "surface_temp", "--catalogue", "jsonl",
      "--top", "20"}},
};

// For a single set named earth this gives "[\n  {\"name\": \"earth\"}\n]\n"; sets after the first
// are preceded by ",\n", so the array never has a trailing comma.
std::string sets_file(const std::vector<Question>& questions) {
    std::string text = "[\n";
    for (std::size_t i = 0; i < questions.size(); ++i)
        text += std::string(i ? ",\n" : "") + "  {\"name\": \"" + questions[i].name + "\"" + questions[i].json + "}";
    return text + "\n]\n";
}

// Each question's census alone, over `range` in chunks of `chunk`: the
// trees every pass of the sets must equal.
std::map<std::string, Tree> alone(const fs::path& dir, const std::string& range, const std::string& chunk) {
    // EXPECT rather than ASSERT is used below because gtest's ASSERT macros only work in functions
    // returning void; a failed run still has its directory read.
    std::map<std::string, Tree> trees;
    for (const Question& q : QUESTIONS) {
        const std::string out = std::string("alone-") + q.name;
        // Each set writes to its own "alone-<name>" directory in the same scratch dir, so the runs
        // do not collide and none of them touches the directories of the passes over all the sets.
        std::vector<std::string> args = {"--seeds", range, "-o", out, "--chunk", chunk, "--threads", "2"};
        args.insert(args.end(), q.args.begin(), q.args.end());
        auto run = census(dir, args, 300s);
        EXPECT_EQ(run->describe(), "exit 0") << run->err();
        trees[q.name] = tree_of(dir / out);
    }
    return trees;
}

void expect_sets_equal_alone(const fs::path& out, const std::map<std::string, Tree>& want) {
    for (const Question& q : QUESTIONS) {
        // Labels any failure below with the set being compared.
        SCOPED_TRACE(std::string("set ") + q.name);
        // Everything: results, catalogue, manifest and every checkpoint.
        expect_same_tree(tree_of(out / q.name), want.at(q.name));
    }
}

TEST(CensusSets, EachSetIsTheCensusOfItsOwnPassAloneAndUnderMpi) {
    ScratchDir dir("census-sets");
    write_file(dir / "sets.json", sets_file(QUESTIONS));
    // Seeds 1..2500 in chunks of 100 give 25 chunks per set.
    const auto want = alone(dir.path(), "1..2500", "100");
    // A catalogue over 10000 bytes means the narrower questions really matched planets, so the
    // byte comparisons are not between near-empty outputs.
    ASSERT_GT(want.at("giants").at("catalogue.csv").size(), 10000u) << "the question must find planets";
    ASSERT_GT(want.at("mild").at("catalogue.jsonl").size(), 10000u) << "the question must find planets";

    // Same seeds, chunk size and thread count as the runs alone, which the byte-for-byte
    // comparison, checkpoints included, depends on.
    auto one = census(dir.path(), {"--seeds", "1..2500", "-o", "sets", "--chunk", "100", "--threads", "2",
                                   "--criteria-file", "sets.json"});
    ASSERT_EQ(one->describe(), "exit 0") << one->err();
    expect_sets_equal_alone(dir / "sets", want);
    // Standard output: each set's summary under its name.
    EXPECT_NE(one->out().find("\nCriteria set giants:\n"), std::string::npos) << one->out();

    const std::string mpirun = find_on_path("mpirun");
    // The skip comes after the single-process checks, so those have already been counted when the
    // MPI part cannot run.
    if (!ORRERY_CENSUS_MPI || mpirun.empty()) GTEST_SKIP() << "orrery-census without MPI, or no mpirun";
    // Two ranks with one thread each; --oversubscribe lets mpirun start both on a machine with
    // fewer slots, and the two environment variables let Open MPI's mpirun run as root.
    auto ranks = run_child({mpirun, "-np", "2", "--oversubscribe", CENSUS, "--seeds", "1..2500", "-o", "ranks",
                            "--chunk", "100", "--threads", "1", "--criteria-file", "sets.json"},
                           {.dir = dir.path(),
                            .extra_env = {"OMPI_ALLOW_RUN_AS_ROOT=1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1"}},
                           300s);
    ASSERT_EQ(ranks->describe(), "exit 0") << ranks->err();
    // The ranks' standard output must equal the single process's, not just their files.
    EXPECT_EQ(ranks->out(), one->out());
    expect_sets_equal_alone(dir / "ranks", want);
    // The whole "ranks" tree, including files outside the set directories, must match the
    // single-process pass.
    expect_same_tree(tree_of(dir / "ranks"), tree_of(dir / "sets"));
}

// Counts entries whose name begins with "chunk-" (rfind at position 0 is a prefix test); the
// error_code overload makes a directory not yet created count as 0 instead of throwing while it is
// polled.
std::size_t chunk_files(const fs::path& chunks) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(chunks, ec))
        if (e.path().filename().string().rfind("chunk-", 0) == 0) ++n;
    return n;
}

TEST(CensusSets, KilledPassResumesToEachSetsOwnBytes) {
    ScratchDir dir("census-sets-kill");
    write_file(dir / "sets.json", sets_file(QUESTIONS));
    // 1..9000 in chunks of 250 gives the 36 chunks named below.
    const auto want = alone(dir.path(), "1..9000", "250");
    // Killed once some checkpoints are down and long before the end
    // (36 chunks, one thread).
    Child child({CENSUS, "--seeds", "1..9000", "-o", "out", "--chunk", "250", "--threads", "1", "--criteria-file",
                 "sets.json"},
                Child::Options{.dir = dir.path()});
    // Polls, for up to 120s, until mild's chunk directory holds at least three checkpoints.
    const bool started = child.wait_until([&] { return chunk_files(dir / "out/mild/chunks") >= 3; }, 120s);
    EXPECT_TRUE(started) << child.describe() << "\n" << child.err();
    // The process must still be running at the kill, or the kill would not interrupt a pass.
    EXPECT_TRUE(child.running()) << "the census ended before it could be stopped part-way";
    // SIGKILL cannot be caught, so the census gets no chance to tidy its partial output.
    child.signal(SIGKILL);
    child.wait(60s);
    EXPECT_EQ(child.describe(), "killed by signal 9");
    // Fewer than 36 earth checkpoints and no earth summary show the pass really stopped part-way.
    EXPECT_LT(chunk_files(dir / "out/earth/chunks"), 36u) << "killed part-way";
    EXPECT_FALSE(fs::exists(dir / "out/earth/summary.json"));
    // The resume passes neither --chunk nor --threads, yet its result must still equal the runs
    // alone done in chunks of 250.
    auto resumed = census(dir.path(), {"--seeds", "1..9000", "-o", "out", "--resume", "--criteria-file", "sets.json"},
                          300s);
    ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
    // A clean resume writes nothing to standard error.
    EXPECT_EQ(resumed->err(), "");
    expect_sets_equal_alone(dir / "out", want);
}

// A set missing one set's checkpoints (as when the pass was killed between
// writing two sets' checkpoints of a chunk) counts them again, and only them.
TEST(CensusSets, ASetsLostCheckpointsAreCountedAgainAlone) {
    ScratchDir dir("census-sets-lost");
    write_file(dir / "sets.json", sets_file(QUESTIONS));
    // 1..1000 in chunks of 100 gives ten chunks, chunk-0000000000 to chunk-0000000009.
    auto first = census(dir.path(),
                        {"--seeds", "1..1000", "-o", "out", "--chunk", "100", "--criteria-file", "sets.json"});
    ASSERT_EQ(first->describe(), "exit 0") << first->err();
    const Tree before = tree_of(dir / "out");
    fs::remove(dir / "out/giants/chunks/chunk-0000000004");
    fs::remove(dir / "out/giants/summary.json");
    // Keeps the write time of earth's checkpoint for the same chunk, to show later that it was
    // left alone.
    const auto earth_inode = fs::last_write_time(dir / "out/earth/chunks/chunk-0000000004");
    auto resumed = census(dir.path(),
                          {"--seeds", "1..1000", "-o", "out", "--resume", "--criteria-file", "sets.json"});
    ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
    // The whole tree must return to its bytes before the removal, so giants' recounted checkpoint
    // and summary equal the originals.
    expect_same_tree(tree_of(dir / "out"), before);
    EXPECT_EQ(fs::last_write_time(dir / "out/earth/chunks/chunk-0000000004"), earth_inode)
        << "a kept checkpoint was written again";
}

TEST(CensusSets, AnotherFileOfSetsOrAnotherKindOfCensusIsRefused) {
    ScratchDir dir("census-sets-refuse");
    write_file(dir / "sets.json", sets_file(QUESTIONS));
    auto first = census(dir.path(),
                        {"--seeds", "1..300", "-o", "out", "--chunk", "100", "--criteria-file", "sets.json"});
    ASSERT_EQ(first->describe(), "exit 0") << first->err();
    // A census of one set with no --criteria-file, for the case that mixes the two kinds of
    // census.
    auto single = census(dir.path(), {"--seeds", "1..300", "-o", "one", "--chunk", "100"});
    ASSERT_EQ(single->describe(), "exit 0") << single->err();
    const Tree before = tree_of(dir / "out");
    const Tree single_before = tree_of(dir / "one");

    // Four altered files: one set added, giants' keys changed, mild dropped, and earth and giants
    // swapped.
    std::vector<Question> added = QUESTIONS;
    added.push_back({"more", R"(, "no-defaults": true, "kind": "any")", {}});
    std::vector<Question> changed = QUESTIONS;
    changed[1].json = R"(, "no-defaults": true, "kind": "gas-giant", "distance": ":2")";
    const std::vector<Question> dropped(QUESTIONS.begin(), QUESTIONS.end() - 1);
    std::vector<Question> reordered = {QUESTIONS[1], QUESTIONS[0], QUESTIONS[2]};
    write_file(dir / "added.json", sets_file(added));
    write_file(dir / "changed.json", sets_file(changed));
    write_file(dir / "dropped.json", sets_file(dropped));
    write_file(dir / "reordered.json", sets_file(reordered));
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each case must exit with 2 and its error output must contain the given text; the last three
    // check a run without --resume, a resume without a file of sets, and a file of sets given to a
    // single-set directory.
    const std::vector<Case> cases = {
        {{"-o", "out", "--criteria-file", "added.json", "--resume"},
         "cannot resume: 'out' holds a census of other criteria sets (earth, giants, mild), and set 'more' is not "
         "among them; resume with the same --criteria-file"},
        {{"-o", "out", "--criteria-file", "changed.json", "--resume"},
         "set 'giants' asks criteria --no-defaults --kind gas-giant --distance :2"},
        {{"-o", "out", "--criteria-file", "dropped.json", "--resume"}, "set 'mild' is missing from this run's file"},
        {{"-o", "out", "--criteria-file", "reordered.json", "--resume"}, "the sets come in another order"},
        {{"-o", "out", "--criteria-file", "sets.json"},
         "'out' already holds a census of the criteria sets earth, "
         "giants, mild; add --resume"},
        {{"-o", "out", "--resume"}, "'out' holds a census of several criteria sets"},
        {{"-o", "one", "--criteria-file", "sets.json", "--resume"}, "'one' holds a census of one criteria set"},
    };
    for (const Case& c : cases) {
        std::string line;
        // Rebuilds the case's flags as one line so a failure shows which case it came from.
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        std::vector<std::string> args = {"--seeds", "1..300"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto run = census(dir.path(), args);
        EXPECT_EQ(run->describe(), "exit 2");
        EXPECT_NE(run->err().find(c.says), std::string::npos) << run->err();
        // A refused run prints nothing to standard output and leaves both existing directories
        // byte-identical.
        EXPECT_EQ(run->out(), "");
        expect_same_tree(tree_of(dir / "out"), before);
        expect_same_tree(tree_of(dir / "one"), single_before);
    }
}

TEST(CensusSets, BadFilesOfSetsAreRefusedBeforeAnyWork) {
    struct Case {
        const char* file;  // nullptr: no file
        std::vector<std::string> extra;
        const char* says;
    };
    // Sets are counted from 1, as the duplicate-name case's "set 2" shows; extra flags go after
    // --criteria-file.
    const std::vector<Case> cases = {
        {nullptr, {}, "--criteria-file: 'sets.json' does not exist"},
        {"[{\"name\": \"a\"", {}, "is not JSON"},
        {"{\"name\": \"a\"}", {}, "must be a JSON array of criteria sets"},
        {"[]", {}, "must be a JSON array of criteria sets, at least one"},
        {"[{\"kind\": \"rocky\"}]", {}, "set 1 has no \"name\""},
        {"[{\"name\": \"a\"}, {\"name\": \"a\"}]", {}, "set 2 ('a'): another set has the same name"},
        {"[{\"name\": \"up/down\"}]", {}, "only letters, digits"},
        {"[{\"name\": \".hidden\"}]", {}, "it starts with '.'"},
        {"[{\"name\": \"chunks\"}]", {}, "'chunks' is a name the census keeps"},
        {"[{\"name\": \"a\", \"seeds\": \"1..5\"}]", {}, "set 1 ('a')"},
        {"[{\"name\": \"a\", \"temp-c\": \"warm\"}]", {}, "--temp-c: 'warm' is not a range"},
        {"[{\"name\": \"a\", \"top\": 1.5}]", {}, "\"top\" must be a string, a whole number or true/false"},
        {"[{\"name\": \"a\", \"kind\": \"gas-giant\"}]", {}, "no planet can meet these criteria"},
        {"[{\"name\": \"a\"}]", {"--temp-c", "5:25"}, "--temp-c: with --criteria-file, each set gives its own"},
        {"[{\"name\": \"a\"}]", {"--catalogue", "csv"}, "--catalogue: with --criteria-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        // A fresh scratch directory per case, so no file from an earlier case is left behind; the
        // nullptr case writes no sets.json at all.
        ScratchDir dir("census-sets-args");
        if (c.file) write_file(dir / "sets.json", c.file);
        std::vector<std::string> args = {"--seeds", "1..10", "-o", "out", "--criteria-file", "sets.json"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        auto run = census(dir.path(), args);
        EXPECT_EQ(run->describe(), "exit 2");
        EXPECT_NE(run->err().find(c.says), std::string::npos) << run->err();
        EXPECT_EQ(run->out(), "");
        // No output directory may exist, so each refusal comes before the census creates anything.
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

}  // namespace
}  // namespace orrery::testing
