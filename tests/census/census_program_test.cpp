// orrery-census as its users run it: alone or under mpirun, stopped part-way
// by Ctrl-C, SIGTERM or kill -9 and resumed, given wrong arguments or a
// directory it cannot write. Its results are checked against orrery-lab's own
// commands over the same seeds: stats for the counts and plots, find for the
// Earth-like worlds, show and batch for the Earth Similarity Index and the
// extremes.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <orrery/signature.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "math/correctly_rounded.h"

namespace orrery::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

// Paths of the two programs under test, from the build's definitions.
const std::string CENSUS = ORRERY_CENSUS_BINARY;
const std::string LAB = ORRERY_LAB_BINARY;

// Every file under dir (relative name -> bytes).
using Tree = std::map<std::string, std::string>;

// Reads every file under dir into memory, keyed by its path relative to dir. Directories and
// entries that are not regular files, such as FIFOs, leave no key, so an empty directory does not
// show in comparisons.
Tree tree_of(const fs::path& dir) {
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) t[fs::relative(e.path(), dir).string()] = read_file(e.path());
    return t;
}

// The results alone: the summaries, the plots and the index, not the
// manifest and the checkpoints (which name the chunk size).
Tree results_of(const fs::path& dir) {
    Tree t = tree_of(dir);
    // Drops the manifest and every key starting with "chunks/" (rfind at position 0 is a
    // starts-with test). Those record how the work was split, and what remains must not depend on
    // it.
    std::erase_if(t, [](const auto& kv) { return kv.first == "manifest" || kv.first.rfind("chunks/", 0) == 0; });
    return t;
}

// The file names in the map's sorted order, so two trees compare as lists.
std::vector<std::string> names_of(const Tree& t) {
    std::vector<std::string> n;
    for (const auto& [k, v] : t) n.push_back(k);
    return n;
}

// Compares file by file, so a failure names the file.
void expect_same_tree(const Tree& got, const Tree& want) {
    // A missing or extra file fails this line alone. The loop then compares bytes only for names
    // present in both, reporting the name rather than the contents.
    EXPECT_EQ(names_of(got), names_of(want));
    for (const auto& [name, bytes] : want) {
        auto it = got.find(name);
        if (it != got.end()) {
            EXPECT_TRUE(it->second == bytes) << name << " differs";
        }
    }
}

std::unique_ptr<Child> census(const fs::path& dir, std::vector<std::string> args,
                              std::chrono::milliseconds limit = 60s) {
    // Runs orrery-census in dir. The default limit of 60 seconds is raised by the tests that count
    // many seeds.
    args.insert(args.begin(), CENSUS);
    return run_child(args, {.dir = dir}, limit);
}

std::unique_ptr<Child> lab(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), LAB);
    return run_child(args, {.dir = dir}, 60s);
}

// Counts entries whose names start with "chunk-"; temporary names such as
// ".chunk-0000000006.tmp-abcdef" and the damaged folder do not match. The error_code overload
// yields 0 for a chunks directory not yet made, which the polling loops rely on.
std::size_t chunk_files(const fs::path& chunks) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(chunks, ec))
        if (e.path().filename().string().rfind("chunk-", 0) == 0) ++n;
    return n;
}

// Each checkpoint's inode: a checkpoint written again (renamed into place)
// gets a new one, a checkpoint kept keeps its own.
std::map<std::string, ino_t> inodes_of(const fs::path& chunks) {
    // stat follows links, and names it cannot stat are left out; only "chunk-" names are recorded.
    std::map<std::string, ino_t> inodes;
    for (const std::string& name : list_dir(chunks)) {
        struct stat st {};
        if (name.rfind("chunk-", 0) == 0 && ::stat((chunks / name).c_str(), &st) == 0) inodes[name] = st.st_ino;
    }
    return inodes;
}

// Every checkpoint of `before` is still there, untouched.
void expect_kept(const std::map<std::string, ino_t>& before, const fs::path& chunks) {
    // Each checkpoint recorded before must still exist with the same inode. Checkpoints added
    // since are allowed, so a resume may write the missing ones.
    const std::map<std::string, ino_t> after = inodes_of(chunks);
    for (const auto& [name, inode] : before) {
        auto it = after.find(name);
        EXPECT_TRUE(it != after.end() && it->second == inode) << name << " was counted again";
    }
}

// Names holding ".tmp-", the form of a write not yet renamed into place. After a clean stop or a
// resume, none may remain.
std::vector<std::string> temporary_files(const fs::path& chunks) {
    std::vector<std::string> t;
    for (const std::string& name : list_dir(chunks))
        if (name.find(".tmp-") != std::string::npos) t.push_back(name);
    return t;
}

// The census every long test compares with: one uninterrupted run, made once.
// Long enough (several seconds' work for one thread) to be stopped part-way.
// It asks its own question, and writes a catalogue: both must come through a
// stop and a resume whole.
const char* const LONG_RANGE = "1..12000";
// The long runs carry a question: a temperature window of -10 to 40 °C, a JSONL catalogue, and a
// top 20 by surface temperature, lowest first. 12,000 seeds in chunks of 250 make the 48
// checkpoints that the kill test counts.
const std::vector<std::string> QUESTION = {"--temp-c", "-10:40", "--catalogue", "jsonl", "--top", "20",
                                           "--rank-by", "surface_temp", "--lowest-first"};

std::vector<std::string> with_question(std::vector<std::string> args) {
    args.insert(args.end(), QUESTION.begin(), QUESTION.end());
    return args;
}

// Function-local statics: the first test to call this runs the reference census, with 300 seconds
// allowed, and every later caller shares its results. The scratch directory lives until the
// process ends, and a failed run is reported to the test that first called it.
const Tree& uninterrupted() {
    static ScratchDir dir("census-reference");
    static const Tree results = [] {
        auto run = census(dir.path(), with_question({"--seeds", LONG_RANGE, "-o", "out", "--chunk", "250"}), 300s);
        EXPECT_EQ(run->describe(), "exit 0") << run->err();
        return results_of(dir / "out");
    }();
    return results;
}

// ---------------------------------------------------------------------------
// The results, against orrery-lab's commands over the same seeds

class CensusResults : public ::testing::Test {
protected:
    // Runs once for the whole suite: one census over seeds 1..1500 in chunks of 200 (seven of 200
    // and one of 100). Every test reads its standard output and parsed summary. They are held on
    // the heap and freed in TearDownTestSuite in reverse order, so the directory lives as long as
    // the suite.
    static void SetUpTestSuite() {
        dir_ = new ScratchDir("census-results");
        auto run = census(dir_->path(), {"--seeds", "1..1500", "-o", "out", "--chunk", "200"});
        ASSERT_EQ(run->describe(), "exit 0") << run->err();
        stdout_ = new std::string(run->out());
        summary_ = new Json(Json::parse(read_file(dir_->path() / "out/summary.json")));
    }
    static void TearDownTestSuite() {
        delete summary_;
        delete stdout_;
        delete dir_;
    }
    static const Json& summary() { return *summary_; }
    static fs::path out() { return dir_->path() / "out"; }

    static ScratchDir* dir_;
    static std::string* stdout_;
    static Json* summary_;
};
ScratchDir* CensusResults::dir_ = nullptr;
std::string* CensusResults::stdout_ = nullptr;
Json* CensusResults::summary_ = nullptr;

TEST_F(CensusResults, CountsAndPlotsAreThoseOfStats) {
    ScratchDir dir("census-stats");
    // stats over the same seeds, writing its plots into "plots". The census's standard output must
    // be stats's own, and summary.txt must begin with it.
    auto stats = lab(dir.path(), {"stats", "--seeds", "1..1500", "-o", "plots"});
    ASSERT_EQ(stats->describe(), "exit 0") << stats->err();
    EXPECT_EQ(*stdout_, stats->out());
    EXPECT_EQ(read_file(out() / "summary.txt").rfind(stats->out(), 0), 0u) << "summary.txt starts with stats's summary";
    // The plots and the index, byte for byte.
    for (const std::string& name : list_dir(dir / "plots")) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(read_file(out() / name) == read_file(dir / "plots" / name));
    }
    // The counts of the JSON, against stats's text.
    const Json& s = summary();
    // Builds stats's first line from the JSON counts, e.g. "seeds 1..1500: 1500 systems, N planets
    // (R rocky, G gas giants)", so the JSON and the text must agree.
    std::ostringstream line;
    line << "seeds 1..1500: " << s["systems"].get<std::uint64_t>() << " systems, " << s["planets"].get<std::uint64_t>()
         << " planets (" << s["rocky"].get<std::uint64_t>() << " rocky, " << s["gas_giants"].get<std::uint64_t>()
         << " gas giants)\n";
    EXPECT_EQ(stats->out().rfind(line.str(), 0), 0u) << stats->out();
    // The matching systems appear in stats's text as ": M of 1500 (", which ties matching_systems
    // to the text as well.
    EXPECT_NE(stats->out().find(": " + std::to_string(s["matching_systems"].get<std::uint64_t>()) + " of 1500 ("),
              std::string::npos);
    EXPECT_EQ(s["first_seed"], 1);
    EXPECT_EQ(s["last_seed"], 1500);
    EXPECT_EQ(s["systems"], 1500);
}

TEST_F(CensusResults, EarthLikeWorldsAreThoseFindFinds) {
    ScratchDir dir("census-find");
    // find with its default criteria prints one JSON line per matching planet. The number of lines
    // gives matching_planets, the distinct seeds give matching_systems, and the criteria string is
    // empty for the defaults.
    auto find = lab(dir.path(), {"find", "--seeds", "1..1500", "--format", "jsonl"});
    ASSERT_EQ(find->describe(), "exit 0") << find->err();
    std::istringstream lines(find->out());
    std::set<std::uint32_t> seeds;
    std::uint64_t planets = 0;
    for (std::string l; std::getline(lines, l);) {
        seeds.insert(Json::parse(l)["seed"].get<std::uint32_t>());
        ++planets;
    }
    EXPECT_GT(planets, 0u);
    EXPECT_EQ(summary()["matching_planets"], planets);
    EXPECT_EQ(summary()["matching_systems"], seeds.size());
    EXPECT_EQ(summary()["criteria"], "");
}

// The published formula, on the values orrery-lab prints (escape velocity in
// cm/s there, km/s in the index).
double esi_of(const Json& planet) {
    // Each term is (1 - |x - x0| / (x + x0)) raised to w/4, with the weight shared over four
    // properties. A planet at the reference values gives 1 for every term and an ESI of 1. A
    // radius of 12756 km gives 6378/19134 = 1/3, and a radius term of (2/3)^0.1425 ≈ 0.944.
    auto term = [](double x, double x0, double w) { return math::cr_pow(1.0 - std::abs((x - x0) / (x + x0)), w / 4.0); };
    return term(planet["radius"].get<double>(), 6378.0, 0.57) * term(planet["density"].get<double>(), 5.51, 1.07) *
           term(planet["escape_velocity"].get<double>() / 100000.0, 11.19, 0.70) *
           term(planet["surface_temp"].get<double>(), 288.0, 5.58);
}

TEST_F(CensusResults, TopEsiEntriesRecomputeFromShow) {
    // The census keeps the best 100 rocky planets by ESI. Each is regrown by show from its seed,
    // and its ESI is recomputed here.
    const Json& top = summary()["top_esi"];
    ASSERT_EQ(top.size(), 100u);
    ScratchDir dir("census-show");
    for (const Json& entry : top) {
        const auto seed = entry["seed"].get<std::uint32_t>();
        const auto number = entry["planet"].get<unsigned>();
        SCOPED_TRACE("seed " + std::to_string(seed) + " planet " + std::to_string(number));
        auto show = lab(dir.path(), {"show", "--seed", std::to_string(seed), "--format", "json"});
        ASSERT_EQ(show->describe(), "exit 0") << show->err();
        // Planet numbers start at 1, so number - 1 is the index. The entry must be rocky, and the
        // exact comparison means the census must arrive at the same double by the same product.
        const Json planet = Json::parse(show->out())["planets"].at(number - 1);
        EXPECT_EQ(planet["kind"], "rocky");
        EXPECT_EQ(entry["esi"].get<double>(), esi_of(planet));
    }
}

// Every planet of the range from orrery-lab batch: the list is the best 100
// of all rocky planets, and the extremes are those of all.
TEST_F(CensusResults, TopEsiAndExtremesAreTheBestOfEveryPlanetOfBatch) {
    // batch prints one JSON system per line for the seeds of the range.
    ScratchDir dir("census-batch");
    auto batch = lab(dir.path(), {"batch", "--seeds", "1..1500"});
    ASSERT_EQ(batch->describe(), "exit 0") << batch->err();
    // The ESI is negated so that an ascending sort puts the highest first. Equal ESIs then fall to
    // the lower seed, then to the lower planet number.
    std::vector<std::tuple<double, std::uint32_t, unsigned>> ranked;  // (-esi, seed, planet)
    // Each extreme is the minimum of (key, seed, planet), so ties go to the lower seed and planet;
    // hottest and heaviest negate their key so the minimum is the largest. Each starts at
    // HUGE_VAL, so the first planet replaces it. Two rocky planets at 350 K in seeds 12 and 7 give
    // (-350, 7, n) < (-350, 12, n), so seed 7 is hottest.
    std::tuple<double, std::uint32_t, unsigned> hottest{HUGE_VAL, 0, 0}, coldest{HUGE_VAL, 0, 0},
        heaviest{HUGE_VAL, 0, 0};
    std::pair<std::size_t, std::uint32_t> most{0, 0};
    std::istringstream lines(batch->out());
    for (std::string l; std::getline(lines, l);) {
        const Json system = Json::parse(l);
        const auto seed = system["seed"].get<std::uint32_t>();
        // Strict >: on a tie, the system read first keeps the place.
        if (system["planets"].size() > most.first) most = {system["planets"].size(), seed};
        for (const Json& p : system["planets"]) {
            const auto n = p["number"].get<unsigned>();
            // Gas giants count only towards the heaviest. Every other kind is ranked as rocky,
            // both for the temperatures and for the ESI list.
            if (p["kind"] == "gas giant") {
                heaviest = std::min(heaviest, {-p["mass"].get<double>(), seed, n});
                continue;
            }
            hottest = std::min(hottest, {-p["surface_temp"].get<double>(), seed, n});
            coldest = std::min(coldest, {p["surface_temp"].get<double>(), seed, n});
            ranked.emplace_back(-esi_of(p), seed, n);
        }
    }
    std::sort(ranked.begin(), ranked.end());
    const Json& top = summary()["top_esi"];
    // Compares the first 100 of the sorted list with the summary's top_esi, in order: seed, planet
    // and exact ESI.
    for (std::size_t i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(top[i]["seed"], std::get<1>(ranked[i]));
        EXPECT_EQ(top[i]["planet"], std::get<2>(ranked[i]));
        EXPECT_EQ(top[i]["esi"].get<double>(), -std::get<0>(ranked[i]));
    }
    const Json& x = summary()["extremes"];
    // The whole most_planets object must equal {seed, planets}, so it may hold no other field.
    EXPECT_EQ(x["most_planets"], (Json{{"seed", most.second}, {"planets", most.first}}));
    EXPECT_EQ(x["hottest_rocky"]["seed"], std::get<1>(hottest));
    EXPECT_EQ(x["hottest_rocky"]["planet"], std::get<2>(hottest));
    EXPECT_EQ(x["hottest_rocky"]["surface_temp"].get<double>(), -std::get<0>(hottest));
    EXPECT_EQ(x["coldest_rocky"]["seed"], std::get<1>(coldest));
    EXPECT_EQ(x["coldest_rocky"]["planet"], std::get<2>(coldest));
    EXPECT_EQ(x["coldest_rocky"]["surface_temp"].get<double>(), std::get<0>(coldest));
    EXPECT_EQ(x["heaviest_gas_giant"]["seed"], std::get<1>(heaviest));
    EXPECT_EQ(x["heaviest_gas_giant"]["planet"], std::get<2>(heaviest));
    EXPECT_EQ(x["heaviest_gas_giant"]["mass"].get<double>(), -std::get<0>(heaviest));
}

// A question of one's own: gas giants within 2 AU, the lightest first, and
// their catalogue. The answers are find's planets and stats's rates over the
// same seeds.
TEST(CensusProgram, AnswersFindsQuestionWithItsPlanetsAndStatssRates) {
    ScratchDir dir("census-question");
    // Gas giants within 2 AU, without find's defaults. The census adds a CSV catalogue and a top 7
    // by mass, lightest first.
    const std::vector<std::string> criteria = {"--no-defaults", "--kind", "gas-giant", "--distance", ":2"};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), criteria.begin(), criteria.end());
        return args;
    };
    auto run = census(dir.path(), with({"--seeds", "1..1500", "-o", "out", "--chunk", "300", "--catalogue", "csv",
                                        "--top", "7", "--rank-by", "mass", "--lowest-first"}));
    ASSERT_EQ(run->describe(), "exit 0") << run->err();
    auto csv = lab(dir.path(), with({"find", "--seeds", "1..1500", "--format", "csv", "-q"}));
    auto jsonl = lab(dir.path(), with({"find", "--seeds", "1..1500", "--format", "jsonl", "-q"}));
    auto stats = lab(dir.path(), with({"stats", "--seeds", "1..1500", "--format", "json", "-q"}));
    auto stats_text = lab(dir.path(), with({"stats", "--seeds", "1..1500", "-q"}));
    // Pointers to the four children, so that one loop can assert each exited 0.
    for (const auto* c : {&csv, &jsonl, &stats, &stats_text}) ASSERT_EQ((*c)->describe(), "exit 0") << (*c)->err();

    // The census's standard output must also be stats's text.
    EXPECT_TRUE(read_file(dir / "out/catalogue.csv") == csv->out()) << "the catalogue is find's, byte for byte";
    EXPECT_EQ(run->out(), stats_text->out());
    const Json summary = Json::parse(read_file(dir / "out/summary.json"));
    // The criteria are recorded as the extra arguments joined by single spaces. Rates and
    // histograms must equal stats's JSON.
    EXPECT_EQ(summary["criteria"], "--no-defaults --kind gas-giant --distance :2");
    EXPECT_EQ(summary["rates"], Json::parse(stats->out())["rates"]);
    EXPECT_EQ(summary["histograms"], Json::parse(stats->out())["histograms"]) << "one layout of the histograms";

    // Every planet find found, the lightest first (ties by seed, then planet).
    std::vector<std::tuple<double, std::uint32_t, unsigned, Json>> found;
    std::set<std::uint32_t> seeds;
    std::istringstream lines(jsonl->out());
    for (std::string l; std::getline(lines, l);) {
        const Json j = Json::parse(l);
        found.emplace_back(j["planet"]["mass"].get<double>(), j["seed"].get<std::uint32_t>(),
                           j["planet"]["number"].get<unsigned>(), j["planet"]);
        seeds.insert(j["seed"].get<std::uint32_t>());
    }
    ASSERT_GT(found.size(), 7u);
    EXPECT_EQ(summary["matching_planets"], found.size());
    EXPECT_EQ(summary["matching_systems"], seeds.size());
    EXPECT_EQ(summary["rates"]["overall"]["matching_planets"], found.size());
    // Ordered by mass, then seed, then planet number, leaving the record out of the key. Lightest
    // comes first, as --lowest-first asks, so the first seven are the expected top 7.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    const Json& top = summary["top"];
    EXPECT_EQ(top["rank_by"], "mass");
    EXPECT_EQ(top["order"], "lowest first");
    ASSERT_EQ(top["planets"].size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const Json& entry = top["planets"][i];
        // Each of the seven must match in seed, planet, exact mass and whole record. Its star is
        // checked against show's star for the same seed.
        const auto& [mass, seed, number, planet] = found[i];
        EXPECT_EQ(entry["seed"], seed);
        EXPECT_EQ(entry["planet"], number);
        EXPECT_EQ(entry["value"].get<double>(), mass);
        EXPECT_EQ(entry["record"], planet);
        auto show = lab(dir.path(), {"show", "--seed", std::to_string(seed), "--format", "json"});
        ASSERT_EQ(show->describe(), "exit 0") << show->err();
        EXPECT_EQ(entry["star"], Json::parse(show->out())["star"]);
    }
}

// The JSON the census and orrery-lab's find and stats write, against the
// schemas in docs/ (which refer to one another and to system.schema.json),
// and documents with a fault that the schemas must refuse.
TEST(CensusProgram, JsonOutputsValidateAgainstTheirSchemas) {
    const std::string python = find_on_path("python3");
    // Skipped when python3 is absent or cannot import jsonschema and referencing; the probe runs
    // in the temporary directory.
    if (python.empty() ||
        run_child({python, "-c", "import jsonschema, referencing"}, {.dir = fs::temp_directory_path()})->describe() !=
            "exit 0")
        GTEST_SKIP() << "python3 with the jsonschema module is not installed";
    ScratchDir dir("census-schemas");
    const std::vector<std::string> question = {"--no-defaults", "--kind", "gas-giant", "--distance", ":2"};
    // The documents to validate are: a census with the defaults, and a census with a question, a
    // JSONL catalogue and a top 5 by star_age. Then come stats with and without that question,
    // stats for seed 5 alone with a star mass from 50, and find over 2,001 seeds.
    auto plain = census(dir.path(), {"--seeds", "0..300", "-o", "plain"});
    std::vector<std::string> asked = {"--seeds", "0..300", "-o", "asked", "--top", "5", "--rank-by", "star_age",
                                      "--catalogue", "jsonl"};
    asked.insert(asked.end(), question.begin(), question.end());
    auto asking = census(dir.path(), asked);
    std::vector<std::string> stats_asked = {"stats", "--seeds", "0..300", "--format", "json", "-q"};
    stats_asked.insert(stats_asked.end(), question.begin(), question.end());
    auto stats = lab(dir.path(), {"stats", "--seeds", "0..300", "--format", "json", "-q"});
    auto stats_other = lab(dir.path(), stats_asked);
    auto empty_stats = lab(dir.path(), {"stats", "--seeds", "5..5", "--format", "json", "-q", "--no-defaults",
                                        "--star-mass", "50:"});
    auto find = lab(dir.path(), {"find", "--seeds", "0..2000", "--format", "jsonl", "-q"});
    for (const auto* c : {&plain, &asking, &stats, &stats_other, &empty_stats, &find})
        ASSERT_EQ((*c)->describe(), "exit 0") << (*c)->err();
    // The lab's outputs are written to files so the script can open them by relative name.
    write_file(dir / "stats.json", stats->out());
    write_file(dir / "stats-other.json", stats_other->out());
    write_file(dir / "stats-empty.json", empty_stats->out());
    write_file(dir / "find.jsonl", find->out());
    // The script loads the four schemas into one registry under their file names, so references
    // between them resolve, and checks each schema against draft 2020-12. It validates each whole
    // document and each JSONL line, demanding at least one line per file. Five documents, each
    // altered in one way, must then fail, and it prints "valid" with the counts.
    const std::string script = R"(
import copy, json, sys, jsonschema, referencing
from referencing.jsonschema import DRAFT202012
docs = sys.argv[1]
def load(name):
    with open(docs + "/" + name) as f:
        return json.load(f)
names = ["system.schema.json", "stats.schema.json", "find.schema.json", "summary.schema.json"]
registry = referencing.Registry().with_resources([(n, DRAFT202012.create_resource(load(n))) for n in names])
def validator(name):
    schema = load(name)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema, registry=registry)
summary, stats, find = validator("summary.schema.json"), validator("stats.schema.json"), validator("find.schema.json")
docs_to_check = [(summary, "plain/summary.json"), (summary, "asked/summary.json"), (stats, "stats.json"),
                 (stats, "stats-other.json"), (stats, "stats-empty.json")]
lines = [(find, "find.jsonl"), (find, "asked/catalogue.jsonl")]
checked = 0
for v, name in docs_to_check:
    v.validate(json.load(open(name)))
    checked += 1
for v, name in lines:
    n = 0
    for line in open(name):
        v.validate(json.loads(line))
        n += 1
    assert n > 0, name + " holds no line"
    checked += n
# Faults the schemas must catch.
good = json.load(open("asked/summary.json"))
line = json.loads(open("find.jsonl").readline())
bad = []
d = copy.deepcopy(good); del d["rates"]["overall"]["share"]; bad.append((summary, d, "a rate without its share"))
d = copy.deepcopy(good); d["top"]["planets"][0]["record"]["mass"] = "heavy"; bad.append((summary, d, "a record's mass as text"))
d = copy.deepcopy(good); d["histograms"]["star_mass"] = [{"from": 0.6, "to": 0.65, "planets": 3}]; bad.append((summary, d, "the other histogram layout"))
d = json.load(open("stats.json")); d["rates"]["share_interval"] = "Wald"; bad.append((stats, d, "another interval"))
d = copy.deepcopy(line); del d["planet"]["kind"]; bad.append((find, d, "a planet without its kind"))
for v, doc, what in bad:
    assert not v.is_valid(doc), what + " passed"
print("valid", checked, "refused", len(bad))
)";
    write_file(dir / "check.py", script);
    // Runs in the scratch directory, where the script's relative names resolve, with the docs
    // directory as its one argument.
    auto check = run_child({python, (dir / "check.py").string(), std::string(ORRERY_SOURCE_DIR) + "/docs"},
                           {.dir = dir.path()});
    EXPECT_EQ(check->describe(), "exit 0") << check->err();
    // The output must begin with "valid ", so a script that ended early without printing also
    // fails here.
    EXPECT_EQ(check->out().rfind("valid ", 0), 0u) << check->out();
}

// ---------------------------------------------------------------------------
// The same bytes however the work is split

// The default chunk gives every thread of the job a dozen chunks or more,
// down to 4,096 seeds, so that many cores are not held to the range's
// thousandth (4,096 chunks of the whole range). The manifest is written
// before any work: the run is stopped as soon as it is there.
TEST(CensusProgram, DefaultChunkShrinksForManyThreads) {
    struct Case {
        const char* threads;
        const char* chunk_line;
    };
    // The cases fit ceil(2^24 / (12 × threads)), held between 4,096 and 16,384. With 100 threads:
    // 16,777,216 / 1200 = 13,981.01, rounded up to 13,982. One thread's 1,398,102 is cut to
    // 16,384, and 1,024 threads' 1,366 is raised to 4,096.
    const Case cases[] = {
        {"1", "chunk 16384\n"},    // a thousandth of 2^24
        {"100", "chunk 13982\n"},  // 2^24 / 1200, rounded up
        {"300", "chunk 4661\n"},   // 2^24 / 3600, rounded up
        {"1024", "chunk 4096\n"},  // never below 4,096 seeds
    };
    ScratchDir dir("census-default-chunk");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.threads) + " threads");
        const std::string out = std::string("t") + c.threads;
        // The range is the whole 2^24 seeds, far too long to finish. The child is killed as soon
        // as the manifest appears, and only the manifest's chunk line is checked.
        Child child({CENSUS, "--seeds", "0..16777215", "-o", out, "--threads", c.threads}, {.dir = dir.path()});
        const bool written = child.wait_until([&] { return fs::exists(dir / out / "manifest"); }, 60s);
        child.signal(SIGKILL);
        child.wait(60s);
        ASSERT_TRUE(written) << child.err();
        EXPECT_NE(read_file(dir / out / "manifest").find(c.chunk_line), std::string::npos)
            << read_file(dir / out / "manifest");
    }
}

TEST(CensusProgram, ThreadsAndChunkSizeNeverChangeAByte) {
    ScratchDir dir("census-split");
    struct Split {
        const char* threads;
        const char* chunk;
    };
    // The same 1500 seeds, split four ways over one to three threads: one chunk, 215 chunks of 7
    // (the last of 2), 24 of 64 (the last of 28), and two of 1499 (the last of 1).
    const std::vector<Split> splits = {{"1", "1500"}, {"2", "7"}, {"3", "64"}, {"2", "1499"}};
    Tree first;
    for (const Split& s : splits) {
        SCOPED_TRACE(std::string("threads ") + s.threads + ", chunk " + s.chunk);
        const std::string out = std::string("out-") + s.threads + "-" + s.chunk;
        auto run = census(dir.path(), {"--seeds", "3001..4500", "-o", out, "--threads", s.threads, "--chunk", s.chunk});
        ASSERT_EQ(run->describe(), "exit 0") << run->err();
        const Tree results = results_of(dir / out);
        // The first split's results become the reference for every other split.
        if (first.empty())
            first = results;
        else
            expect_same_tree(results, first);
    }
    // Eight result files and no catalogue, since none was asked for.
    EXPECT_EQ(names_of(first), (std::vector<std::string>{"distance-by-kind.svg", "index.html",
                                                          "mass-against-distance.svg", "planets-per-system.svg",
                                                          "rocky-temperature.svg", "star-mass-against-planets.svg",
                                                          "summary.json", "summary.txt"}));
}

TEST(CensusProgram, TwoMpiRanksWriteTheBytesOfOneProcess) {
    // ORRERY_CENSUS_MPI is a build-time constant. Without MPI, or without mpirun on the PATH, the
    // test is skipped.
    if (!ORRERY_CENSUS_MPI) GTEST_SKIP() << "orrery-census was built without MPI (libopenmpi-dev not found)";
    const std::string mpirun = find_on_path("mpirun");
    if (mpirun.empty()) GTEST_SKIP() << "mpirun is not installed (Debian: openmpi-bin; scripts/setup-deps installs it)";
    ScratchDir dir("census-mpi");
    const std::vector<std::string> question = {"--no-defaults", "--kind", "gas-giant", "--distance", ":2",
                                               "--catalogue", "csv", "--top", "10", "--rank-by", "star_mass_ratio"};
    // One process with two threads, against two ranks with one thread each, over the same 25
    // chunks of 100 seeds and the same question.
    std::vector<std::string> args = {"--seeds", "1..2500", "-o", "alone", "--chunk", "100", "--threads", "2"};
    args.insert(args.end(), question.begin(), question.end());
    auto alone = census(dir.path(), args);
    ASSERT_EQ(alone->describe(), "exit 0") << alone->err();
    // Open MPI refuses root unless told twice; two ranks on fewer cores need
    // --oversubscribe.
    std::vector<std::string> ranks_args = {mpirun, "-np", "2", "--oversubscribe", CENSUS, "--seeds", "1..2500", "-o",
                                           "ranks", "--chunk", "100", "--threads", "1"};
    ranks_args.insert(ranks_args.end(), question.begin(), question.end());
    auto ranks = run_child(ranks_args,
                           {.dir = dir.path(),
                            .extra_env = {"OMPI_ALLOW_RUN_AS_ROOT=1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1"}},
                           120s);
    ASSERT_EQ(ranks->describe(), "exit 0") << ranks->err();
    // The manifest and checkpoints are compared here too, so nothing written may depend on the
    // count of ranks or threads.
    EXPECT_EQ(ranks->out(), alone->out());
    // Everything: results, catalogue, manifest and every checkpoint.
    expect_same_tree(tree_of(dir / "ranks"), tree_of(dir / "alone"));
    // The catalogue must exceed 10,000 bytes, so the comparison is not of near-empty files.
    EXPECT_GT(read_file(dir / "alone/catalogue.csv").size(), 10000u) << "the question must find planets";
}

// The final merge is shared out: each rank folds a block of the
// checkpoints and the ranks' parts go up a binary tree to rank 0. Rank
// counts that leave a rank without a partner at some step (3, 5), blocks of
// uneven length (25 chunks), and a run killed alone and resumed under
// mpirun all give the bytes of one process.
TEST(CensusProgram, MoreRanksMergeUpATreeToTheBytesOfOneProcess) {
    if (!ORRERY_CENSUS_MPI) GTEST_SKIP() << "orrery-census was built without MPI (libopenmpi-dev not found)";
    const std::string mpirun = find_on_path("mpirun");
    if (mpirun.empty()) GTEST_SKIP() << "mpirun is not installed (Debian: openmpi-bin; scripts/setup-deps installs it)";
    const std::vector<std::string> root = {"OMPI_ALLOW_RUN_AS_ROOT=1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1"};
    ScratchDir dir("census-mpi-tree");
    // 2500 seeds in chunks of 100 make 25 checkpoints, which 3 ranks cannot share evenly. The run
    // also asks for a top 300 by mass, lightest first, and a JSONL catalogue.
    const std::vector<std::string> question = {"--seeds",  "1..2500", "--chunk",     "100",     "--no-defaults",
                                               "--kind",   "any",     "--top",       "300",     "--rank-by",
                                               "mass",     "--lowest-first", "--catalogue", "jsonl"};
    std::vector<std::string> args = {"-o", "alone", "--threads", "2"};
    args.insert(args.end(), question.begin(), question.end());
    auto alone = census(dir.path(), args);
    ASSERT_EQ(alone->describe(), "exit 0") << alone->err();
    const Tree want = tree_of(dir / "alone");
    // 3 and 5 ranks, each compared file by file with the single process, manifest and checkpoints
    // included.
    for (const char* ranks : {"3", "5"}) {
        SCOPED_TRACE(std::string(ranks) + " ranks");
        const std::string out = std::string("ranks-") + ranks;
        std::vector<std::string> ranks_args = {mpirun, "-np", ranks, "--oversubscribe", CENSUS, "-o", out,
                                               "--threads", "1"};
        ranks_args.insert(ranks_args.end(), question.begin(), question.end());
        auto run = run_child(ranks_args, {.dir = dir.path(), .extra_env = root}, 180s);
        ASSERT_EQ(run->describe(), "exit 0") << run->err();
        EXPECT_EQ(run->out(), alone->out());
        expect_same_tree(tree_of(dir / out), want);
    }
    // Killed alone part-way, finished by three ranks.
    std::vector<std::string> killed_args = {CENSUS, "-o", "resumed", "--threads", "1"};
    killed_args.insert(killed_args.end(), question.begin(), question.end());
    Child killed(killed_args, {.dir = dir.path()});
    // A single process is killed by SIGKILL once three checkpoints exist, before all 25 are
    // written. Three ranks then finish it with --resume, and the tree must equal the uninterrupted
    // one.
    ASSERT_TRUE(killed.wait_until([&] { return chunk_files(dir / "resumed/chunks") >= 3; }, 120s)) << killed.err();
    killed.signal(SIGKILL);
    killed.wait(60s);
    EXPECT_LT(chunk_files(dir / "resumed/chunks"), 25u) << "killed part-way";
    std::vector<std::string> resume_args = {mpirun, "-np", "3", "--oversubscribe", CENSUS, "-o", "resumed",
                                            "--threads", "1", "--resume"};
    resume_args.insert(resume_args.end(), question.begin(), question.end());
    auto resumed = run_child(resume_args, {.dir = dir.path(), .extra_env = root}, 180s);
    ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
    expect_same_tree(tree_of(dir / "resumed"), want);
}

// Under a file-size limit too small for MPI's start-up (its session files),
// the census says so in one line before MPI starts, rather than dying of
// SIGXFSZ half-way through it with pages of the library's messages; and
// leaves nothing behind. A limit MPI can start under counts as ever.
TEST(CensusProgram, AFileSizeLimitMpiCannotStartUnderIsSaidClearly) {
    if (!ORRERY_CENSUS_MPI) GTEST_SKIP() << "orrery-census was built without MPI (libopenmpi-dev not found)";
    const std::vector<std::string> root = {"OMPI_ALLOW_RUN_AS_ROOT=1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1"};
    ScratchDir dir("census-fsize");
    // 1024 matches the message's 1 KiB, and 8 << 20 matches the 8192 KiB it asks for.
    auto small = run_child({CENSUS, "--seeds", "1..10", "-o", "out", "--threads", "1"},
                           {.dir = dir.path(), .extra_env = root, .file_size_limit = 1024}, 60s);
    // Refused with exit 1 and exactly this one line, with nothing on standard output and nothing
    // created in the directory.
    EXPECT_EQ(small->describe(), "exit 1") << small->err();
    EXPECT_EQ(small->err(),
              "orrery-census: MPI cannot start under a file-size limit of 1 KiB (ulimit -f 1): its start-up writes "
              "files of several MiB; raise the limit to 8192 KiB or more (ulimit -f 8192), or lift it\n");
    EXPECT_EQ(small->out(), "");
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{});

    auto enough = run_child({CENSUS, "--seeds", "1..10", "-o", "out", "--threads", "1"},
                            {.dir = dir.path(), .extra_env = root, .file_size_limit = 8 << 20}, 60s);
    // With 8 MiB allowed, the census counts the ten seeds as usual.
    EXPECT_EQ(enough->describe(), "exit 0") << enough->err();
    EXPECT_NE(enough->out().find("10 systems"), std::string::npos) << enough->out();
}

// ---------------------------------------------------------------------------
// Stopped part-way, resumed

// Starts a long census and stops it with `sig` once a few chunks are done.
// Returns the stopped child.
std::unique_ptr<Child> stopped_census(const ScratchDir& dir, int sig) {
    auto child = std::make_unique<Child>(
        with_question({CENSUS, "--seeds", LONG_RANGE, "-o", "out", "--chunk", "250", "--threads", "1"}),
        Child::Options{.dir = dir.path()});
    // The signal is sent once three checkpoints exist, within 120 seconds. The child must still be
    // running then, or the stop would not be part-way.
    const bool started = child->wait_until([&] { return chunk_files(dir / "out/chunks") >= 3; }, 120s);
    EXPECT_TRUE(started) << child->describe() << "\n" << child->err();
    EXPECT_TRUE(child->running()) << "the census ended before it could be stopped part-way";
    child->signal(sig);
    child->wait(60s);
    return child;
}

TEST(CensusProgram, KilledRunResumesToTheBytesOfAnUninterruptedOne) {
    const Tree& want = uninterrupted();
    ScratchDir dir("census-kill");
    // SIGKILL cannot be caught, so the census stops wherever it was.
    auto killed = stopped_census(dir, SIGKILL);
    EXPECT_EQ(killed->describe(), "killed by signal 9");
    // 12,000 / 250 = 48 checkpoints in all; fewer means the kill came part-way.
    const std::size_t kept = chunk_files(dir / "out/chunks");
    EXPECT_LT(kept, 48u) << "killed part-way";
    const auto finished = inodes_of(dir / "out/chunks");
    // The resume gives no --chunk, so the size comes from the manifest.
    auto resumed = census(dir.path(), with_question({"--seeds", LONG_RANGE, "-o", "out", "--resume"}), 300s);
    ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
    // Every checkpoint left by the killed run was whole: none was recounted.
    EXPECT_EQ(resumed->err(), "");
    expect_same_tree(results_of(dir / "out"), want);
    // No temporary file may be left, all 48 checkpoints must be present, and those finished before
    // the kill must keep their inodes.
    EXPECT_EQ(temporary_files(dir / "out/chunks"), std::vector<std::string>{});
    EXPECT_EQ(chunk_files(dir / "out/chunks"), 48u);
    expect_kept(finished, dir / "out/chunks");
}

TEST(CensusProgram, InterruptedRunStopsCleanlyAndResumes) {
    const Tree& want = uninterrupted();
    // For SIGINT and SIGTERM alike, the census must end by that signal and print nothing to
    // stderr. It must leave no temporary file and no summary, and keep at least one finished
    // checkpoint.
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        ScratchDir dir("census-stop");
        auto stopped = stopped_census(dir, sig);
        EXPECT_EQ(stopped->describe(), "killed by signal " + std::to_string(sig)) << stopped->err();
        EXPECT_EQ(stopped->err(), "");
        EXPECT_EQ(temporary_files(dir / "out/chunks"), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(dir / "out/summary.json"));
        const auto finished = inodes_of(dir / "out/chunks");
        EXPECT_FALSE(finished.empty());
        // This resume repeats --chunk 250, the size the manifest holds, and must succeed.
        auto resumed =
            census(dir.path(), with_question({"--seeds", LONG_RANGE, "-o", "out", "--chunk", "250", "--resume"}), 300s);
        ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
        EXPECT_EQ(resumed->err(), "");
        expect_same_tree(results_of(dir / "out"), want);
        expect_kept(finished, dir / "out/chunks");
    }
}

// A checkpoint's checksum made again after its bytes were changed: what a
// hand that means harm, not a flipped bit, leaves on a shared disk.
void reseal_checkpoint(std::string& bytes) {
    // The last 8 bytes hold fnv1a64 of all the bytes before them, least significant byte first.
    // This recomputes that sum and writes it back, so the checkpoint passes its own check. The
    // checkpoint must be at least 8 bytes long.
    const std::uint64_t sum = fnv1a64(FNV1A64_OFFSET, std::string_view(bytes).substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>(sum >> (8 * i));
}

// The same for a manifest: its lines, then the checksum of them.
std::string sealed_manifest(const std::string& body) {
    char line[32];
    // The line is "checksum " plus the body's fnv1a64 as 16 zero-padded lower-case hex digits and
    // a newline: 27 bytes, within the buffer's 32.
    std::snprintf(line, sizeof line, "checksum %016llx\n",
                  static_cast<unsigned long long>(fnv1a64(FNV1A64_OFFSET, body)));
    return body + line;
}

// An interrupted census asked with --temp-c -0:30 and resumed with the
// defaults (0:30): one census, whose parts merge. The checkpoint with the
// sign kept is also made by hand, as an older version wrote it.
TEST(CensusProgram, MinusZeroInTheCriteriaResumesAsZero) {
    ScratchDir dir("census-minus-zero");
    // A uses the defaults and Z uses -0:30, both over 800 seeds in chunks of 100. A's chunk 1 is
    // then replaced by Z's.
    auto whole = census(dir.path(), {"--seeds", "0..799", "--chunk", "100", "-o", "A"});
    auto minus = census(dir.path(), {"--seeds", "0..799", "--chunk", "100", "-o", "Z", "--temp-c", "-0:30"});
    ASSERT_EQ(whole->describe(), "exit 0") << whole->err();
    ASSERT_EQ(minus->describe(), "exit 0") << minus->err();
    const Tree want = tree_of(dir / "A");
    fs::copy_file(dir / "Z/chunks/chunk-0000000001", dir / "A/chunks/chunk-0000000001",
                  fs::copy_options::overwrite_existing);
    // Chunk 2 with the lower bound's sign bit set: 0.0 then 30.0 in the bytes.
    std::string signed_zero = read_file(dir / "A/chunks/chunk-0000000002");
    const std::string zero_thirty("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x3e\x40", 16);
    const std::size_t at = signed_zero.find(zero_thirty);
    ASSERT_NE(at, std::string::npos);
    // The eighth byte of the pattern is the top byte of the first double in a little-endian
    // layout, where the sign bit lives; 0x80 turns 0.0 into -0.0.
    signed_zero[at + 7] = '\x80';
    reseal_checkpoint(signed_zero);
    write_file(dir / "A/chunks/chunk-0000000002", signed_zero);
    fs::remove(dir / "A/summary.json");
    // Inodes taken before the resume. Neither the copied nor the crafted checkpoint may be
    // rewritten, so both must be taken as parts of the default census.
    const auto finished = inodes_of(dir / "A/chunks");
    auto resumed = census(dir.path(), {"--seeds", "0..799", "-o", "A", "--resume"});
    ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
    EXPECT_EQ(resumed->err(), "");
    // A's results must equal Z's. A's whole tree apart from the checkpoints, manifest included,
    // must equal what A held before, so the manifest stays the default census's.
    expect_same_tree(results_of(dir / "A"), results_of(dir / "Z"));
    Tree want_results = want;
    std::erase_if(want_results, [](const auto& kv) { return kv.first.rfind("chunks/", 0) == 0; });
    Tree got = tree_of(dir / "A");
    std::erase_if(got, [](const auto& kv) { return kv.first.rfind("chunks/", 0) == 0; });
    expect_same_tree(got, want_results);
    expect_kept(finished, dir / "A/chunks");
}

// Checkpoints with a sound checksum whose contents no census wrote, and
// files that are not checkpoints at all where one should be: each is moved
// aside and counted again, or refused with a message naming it, never an
// abort or a wait without end.
TEST(CensusProgram, CraftedCheckpointsAreMovedAsideOrRefused) {
    ScratchDir dir("census-crafted");
    // 800 seeds in chunks of 100, ranked by mass, top 5, with no criteria.
    auto first = census(dir.path(), {"--seeds", "1..800", "-o", "whole", "--chunk", "100", "--no-defaults",
                                     "--rank-by", "mass", "--top", "5"});
    ASSERT_EQ(first->describe(), "exit 0") << first->err();
    const Tree before = tree_of(dir / "whole");
    // The resume arguments leave out --chunk, which is read from the manifest, and -o, which each
    // case adds.
    const std::vector<std::string> again = {"--seeds", "1..800", "--no-defaults", "--rank-by", "mass", "--top", "5",
                                            "--resume"};
    // Not a regular file: a link to an endless device, and a FIFO.
    {
        const fs::path out = dir / "specials";
        fs::copy(dir / "whole", out, fs::copy_options::recursive);
        fs::remove(out / "chunks/chunk-0000000002");
        // Reading the link to /dev/zero never reaches an end, and opening a FIFO for reading waits
        // for a writer. The 30-second limit turns a hang into a failure.
        fs::create_symlink("/dev/zero", out / "chunks/chunk-0000000002");
        fs::remove(out / "chunks/chunk-0000000003");
        ASSERT_EQ(::mkfifo((out / "chunks/chunk-0000000003").c_str(), 0644), 0);
        fs::remove(out / "summary.json");
        std::vector<std::string> args = again;
        args.insert(args.end(), {"-o", "specials"});
        auto resumed = census(dir.path(), args, 30s);
        ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
        // Each is reported and moved under chunks/damaged as what it was (a link, a FIFO), and its
        // seeds are counted again. The rest of the tree, summary included, must equal the first
        // run's.
        for (const char* c : {"chunk-0000000002", "chunk-0000000003"})
            EXPECT_NE(resumed->err().find(std::string("specials/chunks/") + c + ": it is not a regular file; moved to "
                                          "specials/chunks/damaged/" + c + ", and its seeds are counted again"),
                      std::string::npos)
                << resumed->err();
        EXPECT_TRUE(fs::is_symlink(out / "chunks/damaged/chunk-0000000002"));
        EXPECT_TRUE(fs::is_fifo(out / "chunks/damaged/chunk-0000000003"));
        Tree got = tree_of(out);
        std::erase_if(got, [](const auto& kv) { return kv.first.rfind("chunks/damaged/", 0) == 0; });
        expect_same_tree(got, before);
    }
    // A top-list entry naming planet 99 of its system: refused at the end
    // with the checkpoint's name, exit 1.
    {
        const fs::path out = dir / "planet99";
        fs::copy(dir / "whole", out, fs::copy_options::recursive);
        const Json summary = Json::parse(before.at("summary.json"));
        const Json best = summary["top"]["planets"].at(0);
        const std::uint32_t seed = best["seed"].get<std::uint32_t>();
        // The range starts at seed 1 with chunks of 100, so seed 257 lies in chunk (257 - 1) / 100
        // = 2, the file chunk-0000000002.
        const std::uint64_t chunk = (seed - 1) / 100;
        char name[32];
        std::snprintf(name, sizeof name, "chunk-%010llu", static_cast<unsigned long long>(chunk));
        std::string bytes = read_file(out / "chunks" / name);
        // The top-list entry as searched for in the bytes: the seed in four bytes, low first, then
        // the planet number in one byte, then the value's eight bytes, low first.
        std::string entry;
        for (int i = 0; i < 4; ++i) entry += char(seed >> (8 * i));
        entry += char(best["planet"].get<int>());
        const double value = best["value"].get<double>();
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        for (int i = 0; i < 8; ++i) entry += char(bits >> (8 * i));
        const std::size_t at = bytes.rfind(entry);
        ASSERT_NE(at, std::string::npos);
        // The planet byte is set to 99 and the checksum remade. The checkpoint is then sound by
        // its checksum, and the fault is caught only when the top list is checked against the
        // system.
        bytes[at + 4] = 99;
        reseal_checkpoint(bytes);
        write_file(out / "chunks" / name, bytes);
        fs::remove(out / "summary.json");
        std::vector<std::string> args = again;
        args.insert(args.end(), {"-o", "planet99"});
        auto resumed = census(dir.path(), args);
        // Exit 1, with the message naming the checkpoint, the seed and the planet. This checkpoint
        // stays where it was rather than being moved aside.
        EXPECT_EQ(resumed->describe(), "exit 1");
        EXPECT_NE(resumed->err().find(std::string("planet99/chunks/") + name + ": the top list names seed " +
                                      std::to_string(seed) + " planet 99, and that system has"),
                  std::string::npos)
            << resumed->err();
        EXPECT_TRUE(fs::exists(out / "chunks" / name));
    }
}

// The standard output full: said, and exit 1, as orrery-lab does; the files
// are written all the same.
TEST(CensusProgram, FullStandardOutputIsAnOutputError) {
    ScratchDir dir("census-full");
    // /dev/full accepts no write. The census must report it and exit 1, but still write
    // summary.json.
    auto run = run_child({CENSUS, "--seeds", "1..50", "-o", "out"}, {.dir = dir.path(), .stdout_path = "/dev/full"},
                         60s);
    EXPECT_EQ(run->describe(), "exit 1");
    EXPECT_NE(run->err().find("orrery-census: standard output: No space left on device"), std::string::npos)
        << run->err();
    EXPECT_TRUE(fs::exists(dir / "out/summary.json"));
    // Closed by the caller: the same, and the summary lands in no file.
    auto closed = run_child({"/bin/sh", "-c", "exec 1>&-; exec \"$0\" --seeds 1..50 -o closed", CENSUS},
                            {.dir = dir.path()}, 60s);
    // sh closes descriptor 1 and execs the census, with the census's path as $0. Writing to the
    // closed descriptor fails with EBADF.
    EXPECT_EQ(closed->describe(), "exit 1");
    EXPECT_NE(closed->err().find("orrery-census: standard output: Bad file descriptor"), std::string::npos)
        << closed->err();
    // With descriptor 1 closed, the next file opened may take that number. The summary must equal
    // the first run's, so no printed text went into it.
    EXPECT_TRUE(read_file(dir / "closed/summary.json") == read_file(dir / "out/summary.json"));
}

TEST(CensusProgram, DamagedCheckpointsAreCountedAgain) {
    ScratchDir dir("census-damage");
    auto first = census(dir.path(), {"--seeds", "1..800", "-o", "out", "--chunk", "100"});
    ASSERT_EQ(first->describe(), "exit 0") << first->err();
    const Tree before = tree_of(dir / "out");
    const fs::path chunks = dir / "out/chunks";
    // Three kinds of damage: one bit flipped (0x20) in the middle of chunk 2, chunk 5 cut to a
    // third of its size, and a temporary file for chunk 6 of the kind a killed write leaves.
    std::string flipped = read_file(chunks / "chunk-0000000002");
    flipped[flipped.size() / 2] ^= 0x20;
    write_file(chunks / "chunk-0000000002", flipped);
    const std::string whole = read_file(chunks / "chunk-0000000005");
    write_file(chunks / "chunk-0000000005", whole.substr(0, whole.size() / 3));
    write_file(chunks / ".chunk-0000000006.tmp-abcdef", "left by a killed run");
    fs::remove(dir / "out/summary.json");
    auto resumed = census(dir.path(), {"--seeds", "1..800", "-o", "out", "--resume"});
    ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
    const std::string err = resumed->err();
    EXPECT_NE(err.find("out/chunks/chunk-0000000002: its checksum does not match its contents; moved to "
                       "out/chunks/damaged/chunk-0000000002, and its seeds are counted again"),
              std::string::npos)
        << err;
    // A 900-byte checkpoint cut to 300 would read "cut short: 300 of its 900 bytes".
    EXPECT_NE(err.find("out/chunks/chunk-0000000005: cut short: " + std::to_string(whole.size() / 3) + " of its " +
                       std::to_string(whole.size()) + " bytes; moved to out/chunks/damaged/chunk-0000000005, and its "
                       "seeds are counted again"),
              std::string::npos)
        << err;
    // Moved aside, not deleted: the damaged bytes are there to look at.
    Tree after = tree_of(dir / "out");
    // The damaged files are kept under chunks/damaged with the bytes they had. Everything else
    // must equal the first run's tree, so the stray temporary file is gone.
    EXPECT_TRUE(after["chunks/damaged/chunk-0000000002"] == flipped);
    EXPECT_EQ(after["chunks/damaged/chunk-0000000005"].size(), whole.size() / 3);
    std::erase_if(after, [](const auto& kv) { return kv.first.rfind("chunks/damaged/", 0) == 0; });
    expect_same_tree(after, before);
    // A result's temporary file that a run killed while writing it left
    // beside the results (the catalogue's may be large): gone after a resume.
    write_file(dir / "out/.catalogue.jsonl.tmp-Ab3dEf", "part of a catalogue");
    write_file(dir / "out/.summary.json.tmp-zzzzzz", "{");
    write_file(dir / "out/.notes.tmp-abcdef", "not the census's");
    auto tidied = census(dir.path(), {"--seeds", "1..800", "-o", "out", "--resume"});
    ASSERT_EQ(tidied->describe(), "exit 0") << tidied->err();
    EXPECT_FALSE(fs::exists(dir / "out/.catalogue.jsonl.tmp-Ab3dEf"));
    EXPECT_FALSE(fs::exists(dir / "out/.summary.json.tmp-zzzzzz"));
    EXPECT_TRUE(fs::exists(dir / "out/.notes.tmp-abcdef"));
}

// Every single-bit flip of the manifest's chunk line, and of the rest of
// it: each is found (the manifest has a checksum) and recovered from the
// checkpoints with --resume, and no sound checkpoint is ever thrown away.
TEST(CensusProgram, EveryBitFlipOfTheManifestKeepsEveryCheckpoint) {
    ScratchDir dir("census-manifest-flips");
    auto first = census(dir.path(), {"--seeds", "1..500", "-o", "whole", "--chunk", "100"});
    ASSERT_EQ(first->describe(), "exit 0") << first->err();
    const Tree before = tree_of(dir / "whole");
    const std::string manifest = before.at("manifest");
    const std::size_t chunk_line = manifest.find("chunk 100\n");
    ASSERT_NE(chunk_line, std::string::npos);
    std::vector<std::size_t> bits;
    // All 80 bits of the 10 bytes "chunk 100\n", then every 97th bit of the whole manifest.
    for (std::size_t b = chunk_line * 8; b < (chunk_line + 10) * 8; ++b) bits.push_back(b);  // every bit of it
    for (std::size_t b = 0; b < manifest.size() * 8; b += 97) bits.push_back(b);               // and a spread elsewhere
    const fs::path out = dir / "out";
    for (std::size_t bit : bits) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        fs::remove_all(out);
        fs::copy(dir / "whole", out, fs::copy_options::recursive);
        std::string flipped = manifest;
        // Bit b flips bit b % 8 of byte b / 8; for example, b = 83 flips 0x08 of byte 10.
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        write_file(out / "manifest", flipped);
        fs::remove(out / "summary.json");
        const auto finished = inodes_of(out / "chunks");
        // Each flipped manifest must be recovered from the checkpoints with none rewritten. The
        // whole tree, manifest included, must equal the first run's.
        auto resumed = census(dir.path(), {"--seeds", "1..500", "-o", "out", "--resume"});
        ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
        expect_kept(finished, out / "chunks");
        expect_same_tree(tree_of(out), before);
    }
}

// A manifest is read exactly as the program writes it: text that only looks
// like one, or whose sizes are beyond the command line's, is not taken for
// one (and, with --resume, the census is recovered from its checkpoints).
TEST(CensusProgram, ManifestIsReadExactlyAsWritten) {
    ScratchDir dir("census-manifest-exact");
    auto first = census(dir.path(), {"--seeds", "1..300", "-o", "out", "--chunk", "100"});
    ASSERT_EQ(first->describe(), "exit 0") << first->err();
    const Tree before = tree_of(dir / "out");
    const std::string manifest = before.at("manifest");
    // The body is everything in the manifest before its checksum line. edited replaces the first
    // occurrence and reseals the result, so each case passes the checksum and must be refused on
    // its form alone.
    const std::string body = manifest.substr(0, manifest.find("checksum "));
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string b = body;
        const std::size_t at = b.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) b.replace(at, from.size(), to);
        return sealed_manifest(b);
    };
    // The version line without its newline, from "version " to just before "\nseeds".
    const std::string version_line = body.substr(body.find("version "), body.find("\nseeds") - body.find("version "));
    struct Case {
        const char* what;
        std::string manifest;
    };
    // Eight forms the program does not write: the key joined to its value, a line run into the
    // next, a misspelt order, a leading zero, a line after the checksum, a checksum in capitals,
    // and a manifest claiming chunks of one seed over all 4,294,967,296 seeds, with and without a
    // checksum.
    const std::vector<Case> cases = {
        {"version run into its key", edited(version_line, "version" + version_line.substr(8) + ".")},
        {"chunk run into the next line", edited("chunk 100\ncriteria ", "chunk 100criteria ")},
        {"an order the program never writes", edited("order highest", "order lowezt")},
        {"a leading zero", edited("chunk 100", "chunk 0100")},
        {"a line after the checksum", manifest + "more\n"},
        {"a checksum in capitals", body + "checksum " + [&] {
             std::string sum = manifest.substr(manifest.find("checksum ") + 9, 16);
             for (char& c : sum) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return sum;
         }() + "\n"},
        {"a chunk of one seed over the whole range",
         sealed_manifest("orrery-census manifest 3\n" + version_line + "\nseeds 0..4294967295\nchunk 1\n" +
                         body.substr(body.find("criteria ")))},
        {"the same in the older layout, without a checksum",
         "orrery-census manifest 2\n" + version_line + "\nseeds 0..4294967295\nchunk 1\n" +
             body.substr(body.find("criteria "))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "out/manifest", c.manifest);
        // Without --resume, each must be refused with exit 2 as not a census manifest.
        auto refused = census(dir.path(), {"--seeds", "1..300", "-o", "out"});
        EXPECT_EQ(refused->describe(), "exit 2");
        EXPECT_NE(refused->err().find("out/manifest is not a census manifest"), std::string::npos) << refused->err();
        // A bound on the address space shows a size read from the manifest
        // is held before anything is allocated. AddressSanitizer reserves
        // far more address space than that for its own shadow memory, so
        // its build resumes without the bound.
#if defined(__SANITIZE_ADDRESS__)
        Child::Options limited{.dir = dir.path()};
#else
        // 2LL << 30 is 2 GiB of address space. Under it, the resume must still recover from the
        // checkpoints and leave the tree as it was.
        Child::Options limited{.dir = dir.path(), .address_space_limit = 2LL << 30};
#endif
        auto resumed = run_child({CENSUS, "--seeds", "1..300", "-o", "out", "--resume"}, limited, 60s);
        ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
        EXPECT_NE(resumed->err().find("recovered from the checkpoints"), std::string::npos) << resumed->err();
        expect_same_tree(tree_of(dir / "out"), before);
    }
    // An older manifest, without a checksum, is still read.
    const std::string older = "orrery-census manifest 2" + body.substr(body.find('\n'));
    write_file(dir / "out/manifest", older);
    auto resumed = census(dir.path(), {"--seeds", "1..300", "-o", "out", "--resume"});
    EXPECT_EQ(resumed->describe(), "exit 0") << resumed->err();
    EXPECT_EQ(resumed->err(), "");
}

// With the manifest lost, a --resume over another range would throw away
// the checkpoints that do not fit it: refused instead, every one kept.
TEST(CensusProgram, ResumeOverAnotherRangeThanTheCheckpointsIsRefused) {
    ScratchDir dir("census-other-range");
    // 900 seeds in chunks of 200 make four chunks of 200 and a last of 100 (800..899). The
    // manifest is then removed, so only the checkpoints tell the range.
    auto first = census(dir.path(), {"--seeds", "0..899", "-o", "out", "--chunk", "200"});
    ASSERT_EQ(first->describe(), "exit 0") << first->err();
    fs::remove(dir / "out/manifest");
    const Tree before = tree_of(dir / "out");
    struct Case {
        const char* seeds;
        const char* says;
    };
    // 0..499 ends inside the chunk 400..599. 0..1199 runs past the last, short chunk, which shows
    // the census ended at 899. 100..899 starts after the chunk 0..199 begins.
    const std::vector<Case> cases = {
        {"0..499", "holds seeds 400..599 of a census of seeds 0..599 or beyond"},
        {"0..1199", "holds seeds 800..899 of a census of seeds 0..899,"},
        {"100..899", "holds seeds 0..199 of a census of seeds 0..199 or beyond"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seeds);
        const auto finished = inodes_of(dir / "out/chunks");
        auto run = census(dir.path(), {"--seeds", c.seeds, "-o", "out", "--resume"});
        EXPECT_EQ(run->describe(), "exit 2");
        EXPECT_NE(run->err().find("cannot resume: out/chunks/chunk-"), std::string::npos) << run->err();
        EXPECT_NE(run->err().find(c.says), std::string::npos) << run->err();
        // Each refusal exits 2 and leaves every checkpoint with its inode, and the tree unchanged.
        expect_kept(finished, dir / "out/chunks");
        expect_same_tree(tree_of(dir / "out"), before);
    }
}

// The manifest lost, emptied or damaged: the checkpoints say which chunk,
// chunk size, version and question they hold, so --resume rebuilds the
// manifest from them and keeps every finished chunk.
TEST(CensusProgram, DamagedManifestIsRecoveredFromTheCheckpoints) {
    ScratchDir dir("census-manifest");
    auto first = census(dir.path(), with_question({"--seeds", "1..800", "-o", "whole", "--chunk", "100"}));
    ASSERT_EQ(first->describe(), "exit 0") << first->err();
    const Tree before = tree_of(dir / "whole");
    const std::string manifest = before.at("manifest");
    struct Case {
        const char* what;
        std::optional<std::string> manifest;  // none: removed
    };
    // Four ways to lose the manifest; each case works on a fresh copy of the finished census,
    // without its summary.
    const std::vector<Case> cases = {
        {"emptied", std::string()},
        {"cut short", manifest.substr(0, manifest.size() / 2)},
        {"overwritten", std::string("a shopping list\n")},
        {"removed", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = dir / (std::string("out-") + c.what);
        fs::copy(dir / "whole", out, fs::copy_options::recursive);
        if (c.manifest)
            write_file(out / "manifest", *c.manifest);
        else
            fs::remove(out / "manifest");
        fs::remove(out / "summary.json");
        const auto finished = inodes_of(out / "chunks");
        // The resume repeats the question. The message must give the chunk size read from the
        // checkpoints, and the tree, with its manifest rebuilt, must equal the first run's.
        auto resumed = census(dir.path(), with_question({"--seeds", "1..800", "-o", out.filename().string(), "--resume"}));
        ASSERT_EQ(resumed->describe(), "exit 0") << resumed->err();
        EXPECT_NE(resumed->err().find("; recovered from the checkpoints in"), std::string::npos) << resumed->err();
        EXPECT_NE(resumed->err().find("in chunks of 100 seeds"), std::string::npos) << resumed->err();
        expect_same_tree(tree_of(out), before);
        expect_kept(finished, out / "chunks");
    }
    // Without --resume a damaged manifest is refused, naming the way out.
    write_file(dir / "whole/manifest", "");
    // Without --resume, the emptied manifest is refused, and the message points to --resume.
    auto refused = census(dir.path(), with_question({"--seeds", "1..800", "-o", "whole"}));
    EXPECT_EQ(refused->describe(), "exit 2");
    EXPECT_NE(refused->err().find("add --resume to recover the census from its checkpoints"), std::string::npos)
        << refused->err();
    // A recovered census of another question is not resumed into this one.
    auto other = census(dir.path(), {"--seeds", "1..800", "-o", "whole", "--resume"});
    // With the default criteria, the recovered question differs, so the resume is refused and the
    // empty manifest is left as it was.
    EXPECT_EQ(other->describe(), "exit 2");
    EXPECT_NE(other->err().find("cannot resume"), std::string::npos) << other->err();
    EXPECT_EQ(read_file(dir / "whole/manifest"), "");
    // Another program's file named manifest, and no checkpoint to recover
    // from: left alone.
    fs::create_directories(dir / "foreign");
    write_file(dir / "foreign/manifest", "my notes\n");
    // A manifest that is not one, with no checkpoint to recover from: refused without the --resume
    // hint, and the file kept.
    auto foreign = census(dir.path(), {"--seeds", "1..800", "-o", "foreign", "--resume"});
    EXPECT_EQ(foreign->describe(), "exit 2");
    EXPECT_NE(foreign->err().find("foreign/manifest is not a census manifest, and no checkpoint"), std::string::npos)
        << foreign->err();
    EXPECT_EQ(foreign->err().find("add --resume"), std::string::npos) << foreign->err();
    EXPECT_EQ(read_file(dir / "foreign/manifest"), "my notes\n");
}

// ---------------------------------------------------------------------------
// Refusals

TEST(CensusProgram, ResumeOfAnotherCensusIsRefused) {
    ScratchDir dir("census-refuse");
    auto first = census(dir.path(), {"--seeds", "1..300", "-o", "out", "--chunk", "100"});
    ASSERT_EQ(first->describe(), "exit 0") << first->err();
    const Tree before = tree_of(dir / "out");
    struct Case {
        std::vector<std::string> args;
        // When empty, the real manifest is kept; otherwise this text is written over it for the
        // case and the real one is restored after.
        std::string manifest;  // written over the manifest first, when not empty
        const char* says;
    };
    const std::string other_version =
        "orrery-census manifest 1\nversion 0.9.0\nseeds 1..300\nchunk 100\n";
    // Each case must be refused with exit 2 and nothing on standard output. The cases are: another
    // range, another first seed, another chunk size, a manifest naming 0.9.0, a fresh run into a
    // finished census, a file that is no manifest, other criteria, and another catalogue.
    const std::vector<Case> cases = {
        {{"--seeds", "1..301", "--resume"}, "", "cannot resume: 'out' holds a census of seeds 1..300 in chunks of 100"},
        {{"--seeds", "0..300", "--chunk", "100", "--resume"}, "", "asks for seeds 0..300 in chunks of 100"},
        {{"--seeds", "1..300", "--chunk", "50", "--resume"}, "", "asks for seeds 1..300 in chunks of 50"},
        {{"--seeds", "1..300", "--resume"}, other_version, "by orrery-census 0.9.0"},
        {{"--seeds", "1..300", "--chunk", "100"}, "", "'out' already holds a census (seeds 1..300 in chunks of 100"},
        {{"--seeds", "1..300", "--chunk", "100"}, "a shopping list\n", "out/manifest is not a census manifest"},
        {{"--seeds", "1..300", "--resume", "--temp-c", "5:25"}, "",
         "holds a census of criteria: find's Earth-like defaults, top 100, rank-by esi, order highest, catalogue "
         "none, and this run asks for criteria --temp-c 5:25"},
        {{"--seeds", "1..300", "--resume", "--catalogue", "csv"}, "", "this run asks for criteria: find's Earth-like "
                                                                      "defaults, top 100, rank-by esi, order highest, "
                                                                      "catalogue csv"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        const std::string manifest = read_file(dir / "out/manifest");
        if (!c.manifest.empty()) write_file(dir / "out/manifest", c.manifest);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "out"});
        auto run = census(dir.path(), args);
        EXPECT_EQ(run->describe(), "exit 2");
        EXPECT_NE(run->err().find(c.says), std::string::npos) << run->err();
        EXPECT_EQ(run->out(), "");
        // The real manifest goes back after each case, and the tree must equal the first run's, so
        // no refusal wrote anything.
        write_file(dir / "out/manifest", manifest);
        expect_same_tree(tree_of(dir / "out"), before);
    }
    // The same census resumes, its chunk size read from its manifest.
    auto again = census(dir.path(), {"--seeds", "1..300", "-o", "out", "--resume"});
    // The chunk size is read from the manifest. Nothing is left to count, and the tree stays the
    // same.
    EXPECT_EQ(again->describe(), "exit 0") << again->err();
    expect_same_tree(tree_of(dir / "out"), before);
}

TEST(CensusProgram, BadArgumentsAreRefusedBeforeAnyWork) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // "make 1048833 chunks": 4,294,967,296 seeds in chunks of 4,095 are 1,048,832 full chunks plus
    // one of 256.
    const std::vector<Case> cases = {
        {{"-o", "out"}, "--seeds is required"},
        {{"--seeds", "1..10"}, "--output is required"},
        {{"--seeds", "10..1", "-o", "out"}, "starts after it ends"},
        {{"--seeds", "1..4294967296", "-o", "out"}, "'4294967296' is not a seed"},
        {{"--seeds", "1..10", "-o", "out", "--chunk", "0"}, "--chunk: '0' is not a number of seeds"},
        {{"--seeds", "1..10", "-o", "out", "--chunk", "many"}, "--chunk: 'many'"},
        {{"--seeds", "0..4294967295", "-o", "out", "--chunk", "4095"}, "make 1048833 chunks"},
        {{"--seeds", "1..10", "-o", "out", "--threads", "0"}, "--threads: '0' is not a thread count"},
        {{"--seeds", "1..10", "-o", "out", "--top", "-1"}, "from 0 to 100000"},
        {{"--seeds", "1..10", "-o", "missing/out"}, "directory 'missing' does not exist"},
        // Control characters in a name are shown, not sent to the terminal.
        {{"--seeds", "1..10", "-o", "gone\x1b[2J\n/out"}, "directory 'gone\\x1B[2J\\n' does not exist"},
        {{"--seeds", "1..10", "-o", "a-file"}, "'a-file' exists and is not a directory"},
        {{"--seeds", "1..10", "-o", ""}, "the directory name is empty"},
        {{"--seeds", "1..10", "-o", "out", "--bogus"}, "--bogus"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        // Each case runs in a fresh directory holding only a-file, so "exists and is not a
        // directory" has a file to hit and the last check can see anything created.
        ScratchDir dir("census-args");
        write_file(dir / "a-file", "not a directory\n");
        auto run = census(dir.path(), c.args);
        EXPECT_EQ(run->describe(), "exit 2");
        // Every refusal starts with the program's name, contains its reason and points to --help.
        EXPECT_EQ(run->err().rfind("orrery-census: ", 0), 0u) << run->err();
        EXPECT_NE(run->err().find(c.says), std::string::npos) << run->err();
        EXPECT_NE(run->err().find("orrery-census --help"), std::string::npos) << run->err();
        const std::string err = run->err();
        // No control character but the newline may reach the terminal. ch >= 0 leaves out bytes
        // above 0x7F where char is signed.
        EXPECT_EQ(std::count_if(err.begin(), err.end(),
                                [](char ch) { return (ch >= 0 && ch < 0x20 && ch != '\n') || ch == 0x7F; }),
                  0)
            << err;
        EXPECT_EQ(run->out(), "");
        // Only a-file remains, so none of these refusals created a file or directory.
        EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"a-file"});
    }
}

TEST(CensusProgram, UnwritableDirectoryIsAnOutputError) {
    ScratchDir dir("census-unwritable");
    Child::Options options{.dir = dir.path()};
    // make_unwritable adjusts the options, and returns a reason when it cannot make the directory
    // unwritable for the child; the test is then skipped.
    const std::string why = make_unwritable(dir.path(), CENSUS, options);
    if (!why.empty()) GTEST_SKIP() << why;
    auto run = run_child({CENSUS, "--seeds", "1..10", "-o", "out"}, options, 60s);
    EXPECT_EQ(run->describe(), "exit 1");
    // Exit 1 with exactly this line, and nothing created in the directory.
    EXPECT_EQ(run->err(), "orrery-census: out: Permission denied\n");
    EXPECT_TRUE(list_dir(dir.path()).empty());
}

}  // namespace
}  // namespace orrery::testing
