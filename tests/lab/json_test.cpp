// The JSON of orrery-lab: values that are not numbers as null, the schema in
// the repository naming every unit and accepting real output, and the story
// of a formation as JSON lines.
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <orrery/orrery.h>

#include "support/child_process.h"
#include "support/doubles.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "lab_run.h"

namespace orrery::testing {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

#ifdef ORRERY_LAB_BINARY

// ---------------------------------------------------------------------------
// JSON and CSV of values that are not numbers

TEST(LabFormats, ValuesThatAreNotNumbersAreNull) {
    // A default Planet with NaN and both infinities in chosen fields. Each of those must be
    // written as null, while the finite albedo keeps its value.
    Planet p;
    p.distance = 1.0;
    p.radius = std::nan("");
    p.density = std::numeric_limits<double>::infinity();
    p.surface_temp = -std::numeric_limits<double>::infinity();
    p.albedo = 0.1;
    const Json j = Json::parse(planet_to_json(p, 3));
    EXPECT_EQ(j.at("number"), 3);
    // With is_gas_giant left at its default, the kind is written as "rocky".
    EXPECT_EQ(j.at("kind"), "rocky");
    EXPECT_TRUE(j.at("radius").is_null());
    EXPECT_TRUE(j.at("density").is_null());
    EXPECT_TRUE(j.at("surface_temp").is_null());
    EXPECT_EQ(j.at("albedo").get<double>(), 0.1);

    Planet giant = p;
    giant.is_gas_giant = 1;
    giant.radius = 50000.0;
    // HUGE_VALUE in surface_gravity must be written as null. The dump must also contain no "e+37"
    // anywhere.
    giant.surface_gravity = HUGE_VALUE;
    giant.cloud_cover = 0.5;  // never written by the model for a giant
    const Json g = Json::parse(planet_to_json(giant, 1));
    EXPECT_EQ(g.at("kind"), "gas giant");
    EXPECT_TRUE(g.at("surface_gravity").is_null());
    EXPECT_TRUE(g.at("cloud_cover").is_null());
    EXPECT_EQ(g.at("radius").get<double>(), 50000.0);
    EXPECT_EQ(g.dump().find("e+37"), std::string::npos);

    std::string csv;
    // System seed 9 with the two planets. The rows take numbers 1 and 2 from their positions, and
    // append_csv_rows adds no header, so exactly two lines come out.
    append_csv_rows(csv, System{9, Star{}, {p, giant}});
    const std::vector<std::string> rows = lines_of(csv);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("9,1,rocky,1,", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("9,2,gas giant,1,", 0), 0u) << rows[1];
    // The CSV must hold no textual NaN, infinity or exponent form anywhere.
    EXPECT_EQ(csv.find("nan"), std::string::npos);
    EXPECT_EQ(csv.find("inf"), std::string::npos);
    EXPECT_EQ(csv.find("e+37"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The JSON schema in the repository accepts real output

// Every field of the schema names its unit (or says it has none), and the
// schema and the README give the model's Earth masses per solar mass as the
// library holds it.
TEST(LabSchema, EveryFieldNamesItsUnit) {
    const Json schema = Json::parse(read_file(fs::path(ORRERY_SOURCE_DIR) / "docs/system.schema.json"));
    // A description passes if it contains any one of these substrings. "no unit", "dimensionless"
    // and "relative to" cover quantities without a physical unit.
    const char* const units[] = {"AU", "solar masses", "km", "g/cm3", "days", "hours", "years", "cm/s",
                                 "cm/s2", "Earth gravities", "millibars", "kelvin", "degrees", "dimensionless",
                                 "no unit", "relative to"};
    for (const char* record : {"star", "planet"}) {
        for (const auto& [name, field] : schema.at("$defs").at(record).at("properties").items()) {
            if (name == "kind") continue;  // a word, not a quantity
            SCOPED_TRACE(std::string(record) + "." + name);
            const std::string description = field.value("description", "");
            bool named = false;
            // named stays true once any unit matches, so a single hit is enough.
            for (const char* unit : units) named = named || description.find(unit) != std::string::npos;
            EXPECT_TRUE(named) << description;
        }
    }
    char factor[32];
    std::snprintf(factor, sizeof factor, "%.2f", EARTH_MASSES_PER_SOLAR_MASS);
    std::string with_comma = factor;
    // The comma goes three characters before the point: "332775.64" has its point at index 6, so a
    // comma is inserted at index 3, giving "332,775.64". Only one thousands group is handled,
    // which the next line pins.
    with_comma.insert(with_comma.find('.') - 3, ",");
    ASSERT_EQ(with_comma, "332,775.64");
    // The top-level schema description, the planet mass description and the README must all carry
    // the grouped factor.
    for (const std::string& text : {schema.at("description").get<std::string>(),
                                    schema.at("$defs").at("planet").at("properties").at("mass").at("description").get<std::string>(),
                                    read_file(fs::path(ORRERY_SOURCE_DIR) / "README.md")})
        EXPECT_NE(text.find(with_comma), std::string::npos) << text.substr(0, 200);
}

// python3, when it has the jsonschema module; empty otherwise.
std::string python_with_jsonschema() {
    // An empty result from find_on_path means python3 is not on the path. The import check runs in
    // the temp directory and must report "exit 0".
    const std::string python = find_on_path("python3");
    if (python.empty() ||
        run_child({python, "-c", "import jsonschema"}, {.dir = fs::temp_directory_path()})->describe() != "exit 0")
        return {};
    return python;
}

// The start of a Python check: the schema named by its first argument,
// itself checked, as the validator v.
constexpr const char* LOAD_SCHEMA =
    "import json, sys, jsonschema\n"
    "schema = json.load(open(sys.argv[1]))\n"
    "jsonschema.Draft202012Validator.check_schema(schema)\n"
    "v = jsonschema.Draft202012Validator(schema)\n";

TEST(LabSchema, RealOutputValidates) {
    const std::string python = python_with_jsonschema();
    if (python.empty()) GTEST_SKIP() << "python3 with the jsonschema module is not installed";
    ScratchDir dir("lab");
    // Seeds with gas giants, a resonant planet and an airless rocky planet.
    write_file(dir / "batch.jsonl", lab_output({"batch", "--seeds", "0..200"}) +
                                        lab_output({"batch", "--seeds", "4294967295..4294967295"}));
    write_file(dir / "show.json", lab_output({"show", "--seed", "2450", "--format", "json"}));
    // A system with an empty star and no planets, which the script asserts the schema refuses.
    write_file(dir / "bad.json", R"({"seed": 1, "star": {}, "planets": []})");
    const fs::path script = dir / "check.py";
    write_file(script,
               std::string(LOAD_SCHEMA) +
               "docs = [json.loads(l) for l in open(sys.argv[2])] + [json.load(open(sys.argv[3]))]\n"
               "for d in docs: v.validate(d)\n"
               "kinds = {p['kind'] for d in docs for p in d['planets']}\n"
               "assert kinds == {'rocky', 'gas giant'}, kinds\n"
               "assert not v.is_valid(json.load(open(sys.argv[4])))\n"
               "print(len(docs))\n");
    // The argument order matches sys.argv in the script: schema, batch lines, show document, then
    // the document to refuse.
    auto check = run_child({python, script.string(), std::string(ORRERY_SOURCE_DIR) + "/docs/system.schema.json",
                            (dir / "batch.jsonl").string(), (dir / "show.json").string(), (dir / "bad.json").string()},
                           {.dir = dir.path()});
    EXPECT_EQ(check->describe(), "exit 0") << check->out() << check->err();
    // Besides the count, stderr must be empty, so even warnings from the script fail the test.
    EXPECT_EQ(check->out(), "203\n");
    EXPECT_EQ(check->err(), "");
}

// ---------------------------------------------------------------------------
// The story of a formation as JSON lines

// The fields each kind of event carries after "pass" and "event", in order.
std::vector<std::string> fields_of(AccretionEventKind kind) {
    // The keys are listed in output order. Merge and insert carry the same five fields.
    switch (kind) {
        case AccretionEventKind::skip: return {"distance", "eccentricity"};
        case AccretionEventKind::inject: return {"distance", "eccentricity", "dust_density", "critical_mass"};
        case AccretionEventKind::grow: return {"mass", "inner_reach", "outer_reach", "takes_gas"};
        case AccretionEventKind::bands: return {"bands"};
        case AccretionEventKind::fail: return {};
        case AccretionEventKind::merge:
        case AccretionEventKind::insert: return {"index", "distance", "eccentricity", "mass", "is_gas_giant"};
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

TEST(LabStory, JsonLinesCarryEveryEventToTheBit) {
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Formation f = record_formation(seed);
        // The story must write one line per recorded event, in the order record_formation gives
        // them.
        const std::vector<std::string> lines = lines_of(lab_output({"story", "--seed", std::to_string(seed), "--format", "jsonl"}));
        ASSERT_EQ(lines.size(), f.events.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const AccretionEvent& e = f.events[i];
            SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
            const Json j = Json::parse(lines[i]);
            std::vector<std::string> keys;
            // Json is ordered_json, which keeps keys in parsed order, so the comparison checks the
            // order of fields as well as their names.
            for (const auto& item : j.items()) keys.push_back(item.key());
            std::vector<std::string> want = {"pass", "event"};
            for (const std::string& k : fields_of(e.kind)) want.push_back(k);
            ASSERT_EQ(keys, want);
            ASSERT_EQ(j["pass"].get<std::uint64_t>(), e.pass);
            ASSERT_EQ(j["event"].get<std::string>(), event_name(e.kind));
            const std::pair<const char*, double> reals[] = {
                {"distance", e.distance},   {"eccentricity", e.eccentricity}, {"dust_density", e.dust_density},
                {"critical_mass", e.critical_mass}, {"mass", e.mass},         {"inner_reach", e.inner_reach},
                {"outer_reach", e.outer_reach}};
            // Only the real fields the line actually carries are checked, each with same_double
            // against the recorded event.
            for (const auto& [name, value] : reals)
                if (j.contains(name)) { ASSERT_TRUE(same_double(value, j[name].get<double>())) << name; }
            if (j.contains("takes_gas")) { ASSERT_EQ(j["takes_gas"], e.takes_gas); }
            if (j.contains("index")) { ASSERT_EQ(j["index"].get<std::size_t>(), e.index); }
            if (j.contains("is_gas_giant")) { ASSERT_EQ(j["is_gas_giant"], e.is_gas_giant); }
            if (j.contains("bands")) {
                // Every band must match its recorded edges and dust and gas flags, position by
                // position.
                ASSERT_EQ(j["bands"].size(), e.bands.size());
                for (std::size_t b = 0; b < e.bands.size(); ++b) {
                    const Json& band = j["bands"][b];
                    ASSERT_TRUE(same_double(e.bands[b].inner_edge, band["inner_edge"].get<double>()));
                    ASSERT_TRUE(same_double(e.bands[b].outer_edge, band["outer_edge"].get<double>()));
                    ASSERT_EQ(band["has_dust"], e.bands[b].has_dust);
                    ASSERT_EQ(band["has_gas"], e.bands[b].has_gas);
                }
            }
        }
    }
}

TEST(LabSchema, StoryLinesValidate) {
    const std::string python = python_with_jsonschema();
    if (python.empty()) GTEST_SKIP() << "python3 with the jsonschema module is not installed";
    ScratchDir dir("lab");
    // The two seeds' stories are joined, and together they must show all seven event kinds.
    write_file(dir / "story.jsonl", lab_output({"story", "--seed", "42", "--format", "jsonl"}) +
                                        lab_output({"story", "--seed", "21", "--format", "jsonl"}));
    const fs::path script = dir / "check.py";
    write_file(script,
               std::string(LOAD_SCHEMA) +
               "events = [json.loads(l) for l in open(sys.argv[2])]\n"
               "for e in events: v.validate(e)\n"
               "kinds = {e['event'] for e in events}\n"
               "assert kinds == {'skip', 'inject', 'grow', 'bands', 'fail', 'merge', 'insert'}, kinds\n"
               "bad = [{'pass': 1, 'event': 'grow', 'mass': 1.0},\n"
               "       {'pass': 0, 'event': 'fail'},\n"
               "       {'pass': 2, 'event': 'insert', 'index': 0, 'distance': 1.0, 'eccentricity': 0.1,\n"
               "        'mass': 1e-6, 'is_gas_giant': 2},\n"
               "       {'pass': 3, 'event': 'skip', 'distance': 1.0, 'eccentricity': 0.1, 'mass': 1.0},\n"
               "       {'pass': 4, 'event': 'explode'}]\n"
               "for b in bad: assert not v.is_valid(b), b\n"
               "print(len(events))\n");
    auto check = run_child({python, script.string(), std::string(ORRERY_SOURCE_DIR) + "/docs/formation.schema.json",
                            (dir / "story.jsonl").string()},
                           {.dir = dir.path()});
    EXPECT_EQ(check->describe(), "exit 0") << check->out() << check->err();
    // The script prints how many events it read, which must equal the number of lines in the file.
    EXPECT_EQ(check->out(), std::to_string(lines_of(read_file(dir / "story.jsonl")).size()) + "\n");
    EXPECT_EQ(check->err(), "");
}

// ---------------------------------------------------------------------------
// The save form, written by show and batch and read back by show --from

TEST(LabSave, ShowAndBatchWriteTheSaveFormAndShowReadsItBack) {
    // Seeds 3, 17 and 42. Index 2 is seed 42.
    const std::vector<System> three = {make_system(3), make_system(17), make_system(42)};
    EXPECT_EQ(lab_output({"show", "--seed", "42", "--format", "save"}), to_saved_json(three[2]));
    // One seed gives the save form of a single system, and several seeds give the list form.
    EXPECT_EQ(lab_output({"show", "--seeds", "3,17,42", "--format", "save"}), to_saved_json(three));
    const std::vector<std::string> lines = lines_of(lab_output({"batch", "--seeds", "3,17,42", "--format", "save"}));
    ASSERT_EQ(lines.size(), 3u);
    // Batch writes one save document per line, and lines_of drops the newline, so it is added back
    // for the comparison.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i] + "\n", to_saved_json(three[i]));

    // Whatever form the file has, show --from gives what show gives for the
    // seeds: the reports, the JSON, the save form.
    ScratchDir dir("lab-save");
    write_file(dir / "list.json", to_saved_json(three));
    write_file(dir / "lines.jsonl", lab_output({"batch", "--seeds", "3,17,42"}));
    write_file(dir / "array.json", lab_output({"show", "--seeds", "3,17,42", "--format", "json"}));
    write_file(dir / "one.json", lab_output({"show", "--seed", "42", "--format", "json"}));
    // Each file form, read with --from, must reproduce show's output for those seeds in all three
    // formats. one.json is checked separately in text only.
    for (const char* file : {"list.json", "lines.jsonl", "array.json"}) {
        SCOPED_TRACE(file);
        for (const char* format : {"text", "json", "save"}) {
            const LabRun r = run_lab({"show", "--from", file, "--format", format}, dir);
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.out, lab_output({"show", "--seeds", "3,17,42", "--format", format})) << format;
        }
    }
    const LabRun one = run_lab({"show", "--from", "one.json"}, dir);
    EXPECT_EQ(one.out, format_report(three[2]));

    // A file that is not systems: a usage error with the reader's place.
    std::string bad = to_json(three[0]);
    bad.replace(bad.find("\"seed\":3"), 8, "\"seed\":-3");
    write_file(dir / "bad.json", "\n" + bad);
    // A file holding only a newline.
    write_file(dir / "empty.json", "\n");
    const struct {
        const char* file;
        const char* message;
    } refusals[] = {
        {"bad.json", "orrery-lab: --from: 'bad.json', line 2, column 9 (offset 9): seed: -3 is out of range"},
        {"empty.json", "orrery-lab: --from: 'empty.json' holds no system"},
        {"missing.json", "orrery-lab: --from: cannot read 'missing.json'"},
    };
    // Each refusal exits 2, writes nothing to stdout, and starts stderr with the exact message.
    for (const auto& c : refusals) {
        const LabRun r = run_lab({"show", "--from", c.file}, dir);
        EXPECT_EQ(r.exit_code, 2) << c.file;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    }
    // --from together with --seed is also a usage error.
    const LabRun both = run_lab({"show", "--from", "one.json", "--seed", "4"}, dir);
    EXPECT_EQ(both.exit_code, 2);
}

// The save form against docs/save.schema.json (which refers to
// system.schema.json), and documents the schema must refuse.
TEST(LabSchema, SavedOutputValidates) {
    // This check also imports referencing, which the registry below needs in order to resolve
    // save.schema.json's reference to system.schema.json.
    const std::string python = find_on_path("python3");
    if (python.empty() ||
        run_child({python, "-c", "import jsonschema, referencing"}, {.dir = fs::temp_directory_path()})->describe() !=
            "exit 0")
        GTEST_SKIP() << "python3 with the jsonschema and referencing modules is not installed";
    ScratchDir dir("lab-save-schema");
    write_file(dir / "one.json", lab_output({"show", "--seed", "2450", "--format", "save"}));
    // Seeds 0..40 give 41 systems, and seed 4294967295 makes 42, the size the script asserts.
    write_file(dir / "list.json", lab_output({"show", "--seeds", "0..40,4294967295", "--format", "save"}));
    // 41 lines here, plus one.json and list.json, give the 43 valid documents in the expected
    // output.
    write_file(dir / "lines.jsonl", lab_output({"batch", "--seeds", "0..40", "--format", "save"}));
    const std::string script = R"(
import copy, json, sys, jsonschema, referencing
from referencing.jsonschema import DRAFT202012
docs = sys.argv[1]
def load(name):
    with open(docs + "/" + name) as f:
        return json.load(f)
names = ["system.schema.json", "save.schema.json"]
registry = referencing.Registry().with_resources([(n, DRAFT202012.create_resource(load(n))) for n in names])
schema = load("save.schema.json")
jsonschema.Draft202012Validator.check_schema(schema)
v = jsonschema.Draft202012Validator(schema, registry=registry)
checked = [json.load(open("one.json")), json.load(open("list.json"))] + [json.loads(l) for l in open("lines.jsonl")]
for d in checked:
    v.validate(d)
assert len(checked[1]["systems"]) == 42
bad = []
d = copy.deepcopy(checked[0]); d["format_version"] = "2.0"; bad.append((d, "a newer major version"))
d = copy.deepcopy(checked[0]); del d["library_version"]; bad.append((d, "no library version"))
d = copy.deepcopy(checked[0]); d["format"] = "orrery-systems"; bad.append((d, "a system called a list"))
d = copy.deepcopy(checked[1]); d["systems"][3]["planets"][0]["mass"] = "heavy"; bad.append((d, "a mass as text"))
d = copy.deepcopy(checked[0]); d["colour"] = "red"; bad.append((d, "an unknown field"))
for doc, what in bad:
    assert not v.is_valid(doc), what + " passed"
print("valid", len(checked), "refused", len(bad))
)";
    write_file(dir / "check.py", script);
    // The docs directory is passed as argv[1]. The working directory is the scratch dir, so the
    // script's relative opens of one.json, list.json and lines.jsonl find the written files.
    auto check = run_child({python, (dir / "check.py").string(), std::string(ORRERY_SOURCE_DIR) + "/docs"},
                           {.dir = dir.path()});
    EXPECT_EQ(check->describe(), "exit 0") << check->out() << check->err();
    // All 43 documents must validate, and each of the 5 altered copies must be refused.
    EXPECT_EQ(check->out(), "valid 43 refused 5\n");
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
