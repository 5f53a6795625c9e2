// orrery-census with the model's parameters: it counts the systems that
// orrery-lab grows with the same parameters, keeps them beside its results,
// and refuses to resume a census of other parameters.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/parameters.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Puts the program's path in front of the arguments and runs it in dir with a limit of 120
// seconds. The arguments are taken by value, so the caller's vector is untouched.
std::unique_ptr<Child> run_program(const std::string& program, const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    return run_child(args, {.dir = dir}, 120s);
}

std::unique_ptr<Child> run_census(const fs::path& dir, std::vector<std::string> args) {
    return run_program(ORRERY_CENSUS_BINARY, dir, std::move(args));
}

// The text up to its first newline; with no newline, find gives npos and the whole text is
// returned.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The top list's entries carry their planet's record, made again for the
// summary: with the census's parameters, so that the record is the planet
// that was counted (its value, what the list ranks by, is the record's).
TEST(CensusParameters, TopListRecordsAreThePlanetsCountedWithTheParameters) {
    // One run per rank-by field, each under gas_to_dust 81 and critical_mass 2e-5. A record remade
    // with the model's own parameters would belong to another planet, and its field would differ
    // from the value ranked on.
    ScratchDir dir("census-parameters-top");
    for (const char* rank_by : {"mass", "distance", "surface_temp"}) {
        SCOPED_TRACE(rank_by);
        const std::string out = std::string("run-") + rank_by;
        // One thread over 400 seeds, every kind, and the top 20; the summary must hold exactly 20
        // entries.
        auto run = run_census(dir.path(), {"--seeds", "1..400", "--threads", "1", "--output", out, "--no-defaults",
                                           "--kind", "any", "--top", "20", "--rank-by", rank_by, "--param",
                                           "gas_to_dust=81", "--param", "critical_mass=2e-5"});
        ASSERT_EQ(run->exit_code(), 0) << run->err();
        const auto summary = nlohmann::json::parse(read_file(dir / out / "summary.json"));
        const auto& planets = summary.at("top").at("planets");
        ASSERT_EQ(planets.size(), 20u);
        // Exact equality: the value ranked on must be the very double the record prints under the
        // same name.
        for (const auto& e : planets)
            EXPECT_EQ(e.at("value").get<double>(), e.at("record").at(rank_by).get<double>())
                << "seed " << e.at("seed") << " planet " << e.at("planet");
    }
}

TEST(CensusParameters, CountsWhatStatsCountsWithTheSameParametersAndResumesOnlyWithThem) {
    ScratchDir dir("census-parameters");
    // 3000 seeds in chunks of 1000 make three checkpoints, worked by two threads.
    const std::vector<std::string> range = {"--seeds", "1..3000", "--chunk", "1000", "--threads", "2"};
    // Appends `more` to a copy of `args`. Nested calls build the range, then the output directory,
    // then the parameters.
    auto with = [&](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const std::vector<std::string> gas = {"--param", "gas_to_dust=80", "--param", "critical_mass=2e-5"};

    auto first = run_census(dir.path(), with(with(range, {"--output", "run"}), gas));
    ASSERT_EQ(first->exit_code(), 0) << first->err();
    // orrery-lab stats over the same seeds with the same parameters; its standard output must
    // equal the census's, character for character.
    auto stats = run_program(ORRERY_LAB_BINARY, dir.path(), with({"stats", "--seeds", "1..3000", "--quiet"}, gas));
    ASSERT_EQ(stats->exit_code(), 0) << stats->err();
    EXPECT_EQ(first->out(), stats->out()) << "the census's summary is stats' over the same systems";
    // The same census with the model's own parameters. A differing summary shows the parameters
    // reached the counts, and no parameters.json is written for the defaults.
    auto plain = run_census(dir.path(), with(range, {"--output", "plain"}));
    ASSERT_EQ(plain->exit_code(), 0) << plain->err();
    EXPECT_NE(plain->out(), first->out()) << "the parameters changed no count";
    EXPECT_FALSE(fs::exists(dir / "plain" / "parameters.json")) << "the model's own parameters need no file";

    Parameters p;
    p.gas_to_dust = 80;
    p.critical_mass = 2e-5;
    // The file must hold exactly the library's own serialisation of these parameters. The manifest
    // must name their identity after "+parameters.".
    EXPECT_EQ(read_file(dir / "run" / "parameters.json"), to_parameters_json(p));
    EXPECT_NE(read_file(dir / "run" / "manifest").find("+parameters." + parameters_identity(p)), std::string::npos);

    // Other parameters, or none, are refused with the reason; nothing changes.
    const std::string identity = parameters_identity(p);
    struct Refusal {
        std::vector<std::string> args;
        std::string message;
    };
    Parameters other = p;
    other.gas_to_dust = 81;
    // Four refusals, each with exit 2 and this exact first line. They are: a resume with no
    // parameters, a resume with gas_to_dust 81, a resume of the default census with parameters,
    // and a fresh run with gas_to_dust 0, outside 1 to 500.
    const Refusal refusals[] = {
        {with(range, {"--output", "run", "--resume"}),
         "orrery-census: cannot resume: 'run' holds a census grown with the parameters of identity " + identity +
             ", and this run asks for the model's own parameters; resume with the same --param and --params "
             "(run/parameters.json holds the census's own), or choose another directory"},
        {with(with(range, {"--output", "run", "--resume"}),
              {"--param", "gas_to_dust=81", "--param", "critical_mass=2e-5"}),
         "orrery-census: cannot resume: 'run' holds a census grown with the parameters of identity " + identity +
             ", and this run asks for the parameters of identity " + parameters_identity(other) +
             "; resume with the same --param and --params (run/parameters.json holds the census's own), or "
             "choose another directory"},
        {with(with(range, {"--output", "plain", "--resume"}), gas),
         "orrery-census: cannot resume: 'plain' holds a census grown with the model's own parameters, and this run "
         "asks for the parameters of identity " +
             identity + "; resume with the same --param and --params, or choose another directory"},
        {with(range, {"--output", "bad", "--param", "gas_to_dust=0"}),
         "orrery-census: gas_to_dust 0 is out of range: it must be from 1 to 500"},
    };
    // Read now to show that no refusal rewrites the manifest. "bad" must not exist afterwards, so
    // the range check comes before any directory is made.
    const std::string manifest = read_file(dir / "run" / "manifest");
    for (const Refusal& r : refusals) {
        auto refused = run_census(dir.path(), r.args);
        EXPECT_EQ(refused->exit_code(), 2);
        EXPECT_EQ(first_line(refused->err()), r.message);
    }
    EXPECT_EQ(read_file(dir / "run" / "manifest"), manifest);
    EXPECT_FALSE(fs::exists(dir / "bad"));

    // With the same parameters it resumes: a lost checkpoint is counted again
    // and the results are those of the whole run.
    const std::string summary = read_file(dir / "run" / "summary.json");
    // One checkpoint and the summary are removed. The resume counts that chunk again and must
    // rebuild the summary byte for byte, printing what the first run printed.
    fs::remove(dir / "run" / "chunks" / "chunk-0000000001");
    fs::remove(dir / "run" / "summary.json");
    auto resumed = run_census(dir.path(), with(with(range, {"--output", "run", "--resume"}), gas));
    ASSERT_EQ(resumed->exit_code(), 0) << resumed->err();
    EXPECT_EQ(resumed->out(), first->out());
    EXPECT_EQ(read_file(dir / "run" / "summary.json"), summary);

    // A lost manifest: the checkpoints of other parameters are not counted
    // over (they cannot name their census), whichever side has the model's
    // own; with the same parameters the manifest is recovered.
    fs::remove(dir / "run" / "manifest");
    // With both manifests gone, the parameters can only be learnt from the checkpoints, and a
    // mismatch in either direction is refused.
    fs::remove(dir / "plain" / "manifest");
    const Refusal lost[] = {
        {with(range, {"--output", "run", "--resume"}),
         "orrery-census: cannot resume: 'run' has lost its manifest, and its checkpoints were grown with the "
         "parameters of identity " +
             identity +
             ", while this run asks for the model's own parameters; resume with the same --param and --params, or "
             "choose another directory"},
        {with(with(range, {"--output", "plain", "--resume"}), gas),
         "orrery-census: cannot resume: 'plain' has lost its manifest, and its checkpoints were grown with the "
         "model's own parameters, while this run asks for the parameters of identity " +
             identity + "; resume with the same --param and --params, or choose another directory"},
    };
    for (const Refusal& r : lost) {
        auto refused = run_census(dir.path(), r.args);
        EXPECT_EQ(refused->exit_code(), 2);
        EXPECT_EQ(first_line(refused->err()), r.message);
    }
    // The refusals recreated no manifest. A resume with the census's own parameters then rebuilds
    // it, byte for byte, from the checkpoints.
    EXPECT_FALSE(fs::exists(dir / "run" / "manifest"));
    auto recovered = run_census(dir.path(), with(with(range, {"--output", "run", "--resume"}), gas));
    ASSERT_EQ(recovered->exit_code(), 0) << recovered->err();
    EXPECT_EQ(recovered->out(), first->out());
    EXPECT_EQ(read_file(dir / "run" / "manifest"), manifest);
}

}  // namespace
}  // namespace orrery::testing
