// orrery-census --sweep as its users run it: every point's directory is the
// census that --param gives for that point, byte for byte; the table is the
// same alone, under mpirun and after kill -9 and --resume; a resume of
// another sweep and a sweep file that is not one are refused, saying why.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/parameters.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Path of the orrery-census program that every run in this file starts, set when the tests are
// built.
const std::string CENSUS = ORRERY_CENSUS_BINARY;

using Tree = std::map<std::string, std::string>;

// Keys are paths relative to dir and values are the files' whole contents. Directories get no
// entry of their own, and std::map keeps the keys sorted, so two trees compare regardless of the
// order the iterator walks them.
Tree tree_of(const fs::path& dir) {
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) t[fs::relative(e.path(), dir).string()] = read_file(e.path());
    return t;
}

// File by file, so that a failure names the file.
void expect_same_tree(const Tree& got, const Tree& want) {
    // The sorted name lists are compared first, so a missing or extra file is reported once. Then
    // only names present in both trees are compared by content, so find never dereferences end.
    std::vector<std::string> got_names, want_names;
    for (const auto& [k, v] : got) got_names.push_back(k);
    for (const auto& [k, v] : want) want_names.push_back(k);
    EXPECT_EQ(got_names, want_names);
    for (const auto& [name, bytes] : want) {
        auto it = got.find(name);
        if (it != got.end()) {
            // Comparing with == inside EXPECT_TRUE reports just the file's name. EXPECT_EQ on two
            // strings would print both files' bytes, which are large for plots and checkpoints.
            EXPECT_TRUE(it->second == bytes) << name << " differs";
        }
    }
}

// args is taken by value, so putting the program path in front leaves the caller's vector
// untouched. Every run uses dir as its working directory, so relative paths such as "sweep.json"
// and "-o alone" resolve there.
std::unique_ptr<Child> census(const fs::path& dir, std::vector<std::string> args,
                              std::chrono::milliseconds limit = 300s) {
    args.insert(args.begin(), CENSUS);
    return run_child(args, {.dir = dir}, limit);
}

// When text has no newline, find gives npos and substr(0, npos) returns the whole text. A
// single-line message therefore comes back unchanged.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// rfind with position 0 is a prefix test. The error_code overload makes a directory that does not
// exist yet count as zero instead of throwing, which the polling in the kill test needs before the
// run creates point-0002/chunks.
std::size_t chunk_files(const fs::path& chunks) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(chunks, ec))
        if (e.path().filename().string().rfind("chunk-", 0) == 0) ++n;
    return n;
}

// Five points of the disc's dust, 20,000 seeds each, and a question of its
// own (the rates of a plain Earth-like question are small at this size).
const std::vector<double> DUST = {0.001, 0.0015, 0.002, 0.003, 0.004};
// These values must stay in the same order as DUST. The first test pairs DUST[i] with the
// directory point-000(i+1).
const char* const SWEEP = R"({"kind": "grid", "parameters": {"dust_density": [0.001, 0.0015, 0.002, 0.003, 0.004]}})";
// With --chunk 2000 these 20,000 seeds make 10 chunks per point, which is the bound the kill test
// checks against.
const char* const SEEDS = "1..20000";
const std::vector<std::string> QUESTION = {"--temp-c", "-10:40", "--top", "10"};

// The sweep file name is fixed to sweep.json, which SetUpTestSuite writes into the scratch
// directory. Extra options go last, after the shared question.
std::vector<std::string> sweep_args(const std::string& out, std::vector<std::string> more) {
    std::vector<std::string> args = {"--seeds", SEEDS, "-o", out, "--sweep", "sweep.json", "--chunk", "2000"};
    args.insert(args.end(), QUESTION.begin(), QUESTION.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The reference sweep is run once and its standard output and its output tree are kept for every
// test in the suite.
class CensusSweep : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The "alone" run with two threads is the reference
    // that the MPI run (one thread per rank), the killed and resumed run, and the refused resumes
    // are all compared against.
    static void SetUpTestSuite() {
        dir_ = new ScratchDir("census-sweep");
        write_file(dir_->path() / "sweep.json", SWEEP);
        auto run = census(dir_->path(), sweep_args("alone", {"--threads", "2"}));
        ASSERT_EQ(run->describe(), "exit 0") << run->err();
        // The output and the tree are kept on the heap behind static pointers, so they live until
        // TearDownTestSuite frees them along with the scratch directory.
        stdout_ = new std::string(run->out());
        alone_ = new Tree(tree_of(dir_->path() / "alone"));
    }
    // Frees in the reverse order of creation, the scratch directory last.
    static void TearDownTestSuite() {
        delete alone_;
        delete stdout_;
        delete dir_;
    }
    static fs::path dir() { return dir_->path(); }
    static const Tree& alone() { return *alone_; }

    // Only alone_ is the reference. Tests write into other subdirectories of dir_, except the
    // resume test, whose runs target 'alone' and must leave it as it was.
    static ScratchDir* dir_;
    static std::string* stdout_;
    static Tree* alone_;
};
// Null until SetUpTestSuite fills them.
ScratchDir* CensusSweep::dir_ = nullptr;
std::string* CensusSweep::stdout_ = nullptr;
Tree* CensusSweep::alone_ = nullptr;

// Keeps the entries under prefix and strips the prefix, so "point-0001/x" becomes "x". A point's
// files can then be compared with a plain census tree.
Tree subtree(const Tree& t, const std::string& prefix) {
    Tree s;
    for (const auto& [k, v] : t)
        if (k.rfind(prefix, 0) == 0) s[k.substr(prefix.size())] = v;
    return s;
}

// Each of the five points is rerun as a plain census using --param, and its directory must match
// the matching point's directory in the reference.
TEST_F(CensusSweep, EveryPointIsByteForByteTheCensusOfItsParameters) {
    for (std::size_t i = 0; i < DUST.size(); ++i) {
        char value[64], name[32];
        // %.17g prints enough significant digits for the text to read back as the same double that
        // the sweep file gives.
        std::snprintf(value, sizeof value, "dust_density=%.17g", DUST[i]);
        // Points are numbered from 1 with four digits: i = 0 gives "point-0001/". The trailing
        // slash makes subtree strip the whole directory part.
        std::snprintf(name, sizeof name, "point-%04zu/", i + 1);
        std::vector<std::string> args = {"--seeds", SEEDS, "-o", "plain", "--chunk", "2000", "--param", value};
        args.insert(args.end(), QUESTION.begin(), QUESTION.end());
        // Cleared before each run, so one point's census is never found in 'plain' by the next.
        fs::remove_all(dir() / "plain");
        auto plain = census(dir(), args);
        ASSERT_EQ(plain->describe(), "exit 0") << plain->err();
        SCOPED_TRACE(name);
        // Every file: summaries, plots, parameters.json, the manifest and
        // every checkpoint.
        expect_same_tree(subtree(alone(), name), tree_of(dir() / "plain"));
    }
    // map::at throws if points.csv is missing, which fails the test instead of reading a missing
    // entry.
    const std::string csv = alone().at("points.csv");
    EXPECT_EQ(*stdout_, csv) << "the table goes to standard output";
    // The sweep.json stored in the output is the sweep rewritten in a fixed indented layout, not a
    // copy of the input file's single line.
    EXPECT_EQ(alone().at("sweep.json"),
              "{\n  \"kind\": \"grid\",\n  \"parameters\": {\n    \"dust_density\": [0.001, 0.0015, 0.002, 0.003, "
              "0.004]\n  }\n}\n");
    // The rates move with the dust: not five copies of one census.
    std::vector<std::string> rows;
    // Starts after the header line. For each data row it keeps the text after the row's second
    // comma, so the rates can be compared without the columns before them.
    for (std::size_t at = csv.find('\n') + 1, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(csv.substr(csv.find(',', csv.find(',', at) + 1) + 1, end - at));
    // One row per point, for the five points.
    ASSERT_EQ(rows.size(), 5u) << csv;
    // Every later row must differ from the first, so a sweep that ignored its parameter fails
    // here.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_NE(rows[i], rows[0]) << csv;
}

TEST_F(CensusSweep, TwoMpiRanksWriteTheBytesOfOneProcess) {
    // ORRERY_CENSUS_MPI comes from the build. Without MPI support, or without mpirun on PATH, the
    // test is skipped rather than failed.
    if (!ORRERY_CENSUS_MPI) GTEST_SKIP() << "orrery-census was built without MPI (libopenmpi-dev not found)";
    const std::string mpirun = find_on_path("mpirun");
    if (mpirun.empty()) GTEST_SKIP() << "mpirun is not installed (Debian: openmpi-bin)";
    // --oversubscribe lets Open MPI start two ranks even on a machine with fewer slots.
    std::vector<std::string> args = {mpirun, "-np", "2", "--oversubscribe", CENSUS};
    for (const std::string& a : sweep_args("ranks", {"--threads", "1"})) args.push_back(a);
    auto ranks = run_child(
        args, {.dir = dir(), .extra_env = {"OMPI_ALLOW_RUN_AS_ROOT=1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1"}}, 300s);
    ASSERT_EQ(ranks->describe(), "exit 0") << ranks->err();
    // The standard output of the whole mpirun must be exactly one process's table, so it is not
    // written once per rank.
    EXPECT_EQ(ranks->out(), *stdout_);
    expect_same_tree(tree_of(dir() / "ranks"), alone());
}

TEST_F(CensusSweep, KilledSweepResumesToTheBytesOfAnUninterruptedOne) {
    // Starts from an empty directory, so --resume later finds only what this killed run left
    // behind.
    fs::remove_all(dir() / "killed");
    std::vector<std::string> args = {CENSUS};
    for (const std::string& a : sweep_args("killed", {"--threads", "1"})) args.push_back(a);
    // Built directly instead of through census(), so the test holds the process while it runs and
    // can poll it and signal it.
    auto child = std::make_unique<Child>(args, Child::Options{.dir = dir()});
    // Killed inside the second point, with some of its chunks done.
    const bool started = child->wait_until([&] { return chunk_files(dir() / "killed/point-0002/chunks") >= 2; },
                                           300s);
    // started is false if the time ran out before two chunks of point 2 appeared.
    ASSERT_TRUE(started) << child->describe() << "\n" << child->err();
    // A run that had already finished would make the kill prove nothing about resuming part-way.
    ASSERT_TRUE(child->running()) << "the sweep ended before it could be killed part-way";
    // SIGKILL cannot be caught, so the program gets no chance to finish a write. The resume must
    // cope with whatever is on disk.
    child->signal(SIGKILL);
    child->wait(60s);
    EXPECT_EQ(child->describe(), "killed by signal 9");
    // The table is written only when every point is done, so a sweep killed inside point 2 has
    // none.
    EXPECT_FALSE(fs::exists(dir() / "killed/points.csv"));
    // Ten chunks make a whole point (20,000 seeds in chunks of 2000). Fewer than ten shows point 2
    // was cut off part-way.
    EXPECT_LT(chunk_files(dir() / "killed/point-0002/chunks"), 10u) << "killed part-way";

    // Resumed with two threads where the killed run used one. The bytes must still equal the
    // reference.
    auto resumed = census(dir(), sweep_args("killed", {"--threads", "2", "--resume"}));
    ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
    // Resuming reports damaged checkpoints on standard error, so an empty stream shows that the
    // kill left none.
    EXPECT_EQ(resumed->err(), "") << "no checkpoint was damaged";
    EXPECT_EQ(resumed->out(), *stdout_);
    expect_same_tree(tree_of(dir() / "killed"), alone());

    // Resumed once more, when complete: the same again.
    auto again = census(dir(), sweep_args("killed", {"--resume"}));
    // Resuming a sweep that is already complete must succeed and change no byte.
    ASSERT_EQ(again->describe(), "exit 0") << again->err();
    expect_same_tree(tree_of(dir() / "killed"), alone());
}

// What a resume refuses, and the refusal changes nothing.
TEST_F(CensusSweep, ResumeOfAnotherSweepIsRefusedNamingTheDifference) {
    // An empty message means the run must succeed and print the reference table. Otherwise the
    // message is a prefix of the first line of standard error.
    struct Case {
        const char* sweep;  // written to other.json
        std::vector<std::string> more;
        std::string message;
    };
    // The shared tail of the refusals for a sweep that differs from the one stored in 'alone'.
    const std::string keep = " (alone/sweep.json holds the sweep's own), or choose another directory";
    // The sixth case's message stops mid-sentence and is matched only as a prefix. The last case
    // respells the same values in a different key order and number form, and is accepted.
    const Case cases[] = {
        {R"({"kind": "grid", "parameters": {"dust_density": [0.001, 0.0015, 0.002, 0.003, 0.005]}})",
         {"--resume"},
         "orrery-census: cannot resume: 'alone' holds a grid of 5 points over dust_density whose point 5 is "
         "dust_density=0.004, and this run's point 5 is dust_density=0.005; resume with the same sweep file" +
             keep},
        {R"({"kind": "grid", "parameters": {"dust_density": [0.001, 0.002]}})",
         {"--resume"},
         "orrery-census: cannot resume: 'alone' holds a grid of 5 points over dust_density, and this run asks for "
         "a grid of 2 points over dust_density; resume with the same sweep file" +
             keep},
        {R"({"kind": "sobol", "points": 5, "parameters": {"dust_density": {"from": 0.001, "to": 0.004}}})",
         {"--resume"},
         "orrery-census: cannot resume: 'alone' holds a grid of 5 points over dust_density, and this run asks for "
         "a Sobol sample of 5 points over dust_density; resume with the same sweep file" +
             keep},
        {R"({"kind": "grid", "parameters": {"gas_to_dust": [40, 50, 60, 70, 80]}})",
         {"--resume"},
         "orrery-census: cannot resume: 'alone' holds a grid of 5 points over dust_density, and this run asks for "
         "a grid of 5 points over gas_to_dust; resume with the same sweep file" +
             keep},
        {SWEEP,
         {},
         "orrery-census: 'alone' already holds a sweep (a grid of 5 points over dust_density); add --resume to "
         "continue it, or choose another directory"},
        // The same points from another base: the first point's census names
        // its parameters.
        {SWEEP,
         {"--resume", "--param", "gas_to_dust=60"},
         "orrery-census: cannot resume: 'alone/point-0001' holds a census grown with the parameters of identity "},
        // The same points spelt otherwise are the same sweep.
        {R"({"parameters": {"dust_density": [1e-3, 0.0015, 0.002, 0.003, 0.0040]}, "kind": "grid"})",
         {"--resume"},
         ""},
    };
    // Resuming the complete reference sweep reprints its table, which the accepted case must
    // match.
    const std::string table = alone().at("points.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sweep);
        // Every case rewrites other.json and aims at 'alone', the reference directory itself.
        write_file(dir() / "other.json", c.sweep);
        std::vector<std::string> args = {"--seeds", SEEDS, "-o", "alone", "--sweep", "other.json", "--chunk", "2000"};
        args.insert(args.end(), QUESTION.begin(), QUESTION.end());
        args.insert(args.end(), c.more.begin(), c.more.end());
        auto run = census(dir(), args);
        if (c.message.empty()) {
            EXPECT_EQ(run->describe(), "exit 0") << run->err();
            EXPECT_EQ(run->out(), table);
        } else {
            // Exit status 2 is the refusal status, the same one used for bad sweep files.
            EXPECT_EQ(run->describe(), "exit 2");
            // Only the first message.size() characters of the first line are compared, so detail
            // after the expected text does not matter.
            EXPECT_EQ(first_line(run->err()).substr(0, c.message.size()), c.message) << run->err();
        }
    }
    // After all the cases, refused and accepted alike, the reference tree must be byte for byte
    // unchanged.
    expect_same_tree(tree_of(dir() / "alone"), alone());
}

// Needs no fixture: each bad file must be refused before any census runs.
TEST(CensusSweepFile, BadSweepFilesAreRefusedBeforeAnyWork) {
    ScratchDir dir("census-sweep-bad");
    struct Case {
        const char* file;
        std::string message;  // after "orrery-census: --sweep: 'bad.json', "
    };
    // Each message completes the fixed prefix checked below. The last case's range gives a second
    // point of 0.0205, outside dust_density's allowed range.
    const Case cases[] = {
        {"",
         "not JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        {"[1, 2]", "a sweep file is one JSON object"},
        {R"({"parameters": {"dust_density": [0.001]}})", "the sweep has no \"kind\" (\"grid\" or \"sobol\")"},
        {R"({"kind": "random", "parameters": {"dust_density": [0.001]}})",
         "\"kind\" must be \"grid\" or \"sobol\", not \"random\""},
        {R"({"kind": "grid", "parameters": {}})",
         "the sweep needs \"parameters\": an object of the parameters to vary, one at least"},
        {R"({"kind": "grid", "parameters": {"dust": [0.001]}})",
         "\"dust\" is not a parameter a sweep can vary (they are star_mass_min, star_mass_max, dust_density, "
         "dust_falloff, dust_falloff_power, gas_to_dust, eccentricity_exponent, injection_inner, injection_outer, "
         "disc_outer, critical_mass, cloud_eccentricity)"},
        {R"({"kind": "grid", "parameters": {"allow_star_mass_outside_model": [true]}})",
         "\"allow_star_mass_outside_model\" is not a parameter a sweep can vary (they are star_mass_min, "
         "star_mass_max, dust_density, dust_falloff, dust_falloff_power, gas_to_dust, eccentricity_exponent, "
         "injection_inner, injection_outer, disc_outer, critical_mass, cloud_eccentricity)"},
        {R"({"kind": "grid", "parameters": {"dust_density": [0.001], "dust_density": [0.002]}})",
         "\"dust_density\" appears twice in one object"},
        {R"({"kind": "grid", "parameters": {"dust_density": []}})", "\"dust_density\" lists no value"},
        {R"({"kind": "grid", "parameters": {"dust_density": [0.001, "0.002"]}})",
         "\"dust_density\"'s value 2 must be a number, not \"0.002\""},
        {R"({"kind": "grid", "parameters": {"dust_density": [0.001, 0.001]}})", "\"dust_density\" lists 0.001 twice"},
        {R"({"kind": "grid", "parameters": {"dust_density": [0.001, 0.05]}})",
         "point 2 (dust_density=0.05): dust_density 0.05 is out of range: it must be from 0.0001 to 0.02 solar "
         "masses per AU^3"},
        {R"({"kind": "grid", "parameters": {"star_mass_min": [0.8, 1.0], "star_mass_max": [0.9]}})",
         "point 2 (star_mass_min=1, star_mass_max=0.9): star_mass_min 1 is above star_mass_max 0.9: the lightest "
         "star drawn cannot be heavier than the heaviest"},
        {R"({"kind": "grid", "parameters": {"dust_density": {"from": 0.001, "to": 0.004}}})",
         "\"dust_density\" has no \"count\" (the number of values, 2 or more)"},
        {R"({"kind": "grid", "parameters": {"dust_density": {"from": 0.004, "to": 0.001, "count": 3}}})",
         "\"dust_density\"'s \"from\" must be below its \"to\""},
        {R"({"kind": "grid", "parameters": {"dust_density": {"from": 0.001, "to": 0.004, "count": 1}}})",
         "\"dust_density\"'s \"count\" must be a whole number from 2 to 9999, not 1"},
        {R"({"kind": "grid", "points": 4, "parameters": {"dust_density": [0.001]}})",
         "a grid has no \"points\": its points are every combination of its parameters' values"},
        {R"({"kind": "grid", "parameters": {"dust_density": [0.001]}, "seeds": "1..10"})",
         "the sweep has an unknown key \"seeds\" (it takes \"kind\", \"points\", \"parameters\")"},
        {R"({"kind": "grid", "parameters": {"dust_density": {"from": 0.0001, "to": 0.02, "count": 100},
                                              "gas_to_dust": {"from": 1, "to": 500, "count": 100}}})",
         "the grid has more than 9999 points"},
        {R"({"kind": "sobol", "parameters": {"dust_density": {"from": 0.001, "to": 0.004}}})",
         "a Sobol sample needs \"points\", the number of points"},
        {R"({"kind": "sobol", "points": 0, "parameters": {"dust_density": {"from": 0.001, "to": 0.004}}})",
         "\"points\" must be a whole number from 1 to 9999, not 0"},
        {R"({"kind": "sobol", "points": 2.5, "parameters": {"dust_density": {"from": 0.001, "to": 0.004}}})",
         "\"points\" must be a whole number from 1 to 9999, not 2.5"},
        {R"({"kind": "sobol", "points": 4, "parameters": {"dust_density": [0.001, 0.002]}})",
         "\"dust_density\" must be {\"from\", \"to\"}"},
        {R"({"kind": "sobol", "points": 4, "parameters": {"dust_density": {"from": 0.001, "to": 0.004, "count": 3}}})",
         "\"dust_density\" has an unknown key \"count\" (it takes \"from\", \"to\")"},
        {R"({"kind": "sobol", "points": 4, "parameters": {"dust_density": {"from": 0.001, "to": 0.04}}})",
         "point 2 (dust_density=0.0205): dust_density 0.0205 is out of range: it must be from 0.0001 to 0.02 solar "
         "masses per AU^3"},
    };
    // bad.json is overwritten for each case in the same scratch directory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_file(dir / "bad.json", c.file);
        // A small seed range and a short limit are enough, since every case should stop before any
        // work.
        auto run = census(dir.path(), {"--seeds", "1..10", "-o", "out", "--sweep", "bad.json"}, 60s);
        EXPECT_EQ(run->describe(), "exit 2");
        // The whole of standard error is compared, including the usage hint on its second line.
        EXPECT_EQ(run->err(),
                  "orrery-census: --sweep: 'bad.json', " + c.message + "\nRun 'orrery-census --help' for usage.\n");
        // The absence of 'out' shows the refusal came before the output directory was created.
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
    // Only the first line is compared, so anything the program adds after it does not matter.
    auto missing = census(dir.path(), {"--seeds", "1..10", "-o", "out", "--sweep", "none.json"}, 60s);
    EXPECT_EQ(missing->describe(), "exit 2");
    EXPECT_EQ(first_line(missing->err()),
              "orrery-census: --sweep: cannot read 'none.json': No such file or directory");

    // A census directory is not a sweep's, nor the other way round.
    auto plain = census(dir.path(), {"--seeds", "1..10", "-o", "plain"}, 60s);
    // A plain census in 'plain' serves as the wrong kind of directory for the sweep that follows.
    ASSERT_EQ(plain->describe(), "exit 0") << plain->err();
    write_file(dir / "good.json", R"({"kind": "grid", "parameters": {"dust_density": [0.001]}})");
    // Resuming a sweep into a census directory is refused whatever the sweep file holds.
    auto into_census = census(dir.path(), {"--seeds", "1..10", "-o", "plain", "--sweep", "good.json", "--resume"},
                              60s);
    EXPECT_EQ(into_census->describe(), "exit 2");
    EXPECT_EQ(first_line(into_census->err()),
              "orrery-census: 'plain' holds a census, not a sweep; choose another directory");
    // A one-point sweep into 'swept' makes the opposite case.
    auto sweep = census(dir.path(), {"--seeds", "1..10", "-o", "swept", "--sweep", "good.json"}, 60s);
    ASSERT_EQ(sweep->describe(), "exit 0") << sweep->err();
    // A fresh census and a resumed census into the sweep's directory are refused with the same
    // message.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--seeds", "1..10", "-o", "swept"},
                                                 {"--seeds", "1..10", "-o", "swept", "--resume"}}) {
        auto into_sweep = census(dir.path(), args, 60s);
        EXPECT_EQ(into_sweep->describe(), "exit 2");
        EXPECT_EQ(first_line(into_sweep->err()),
                  "orrery-census: 'swept' holds a sweep, not a census; continue it with --sweep and --resume, or "
                  "choose another directory");
    }
    // A census writes a manifest at the top of its directory. Its absence at the top of 'swept'
    // shows the refused runs wrote nothing there.
    EXPECT_FALSE(fs::exists(dir / "swept" / "manifest")) << "the refused census wrote into the sweep";
}

}  // namespace
}  // namespace orrery::testing
