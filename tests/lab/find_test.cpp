// find, checked against every planet of a range: exactly the planets that
// meet every criterion, from the Earth-like defaults or from none.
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

#ifdef ORRERY_LAB_BINARY

// ---------------------------------------------------------------------------
// find, checked against every planet of a range

struct Found {
    // Identifies one planet by its system's seed and its number. The defaulted == lets whole
    // vectors be compared in order.
    std::uint32_t seed;
    int number;
    bool operator==(const Found&) const = default;
};

// The criteria as a reader of the JSON would apply them.
struct JsonCriteria {
    std::vector<std::string> args;
    // The pairs are inclusive lower and upper bounds, in the units meets converts to.
    double temp_lo, temp_hi, g_lo, g_hi, atm_lo, atm_hi, water_lo, water_hi;
    bool runaway_ok;

    // Only rocky planets can match, and a null in any surface field rejects the planet. Values are
    // converted before comparing: kelvin minus 273 gives Celsius, pressure is divided by 1000, and
    // the hydrosphere fraction is multiplied by 100. For example, 288 K becomes 15, which is
    // inside 0..30. Every bound is inclusive. The runaway flag must be 0 unless runaway_ok is set.
    bool meets(const Json& p) const {
        if (p.at("kind") != "rocky") return false;
        for (const char* f : {"surface_temp", "surface_gravity", "surface_pressure", "hydrosphere"})
            if (p.at(f).is_null()) return false;
        const double t = p.at("surface_temp").get<double>() - 273.0;
        const double g = p.at("surface_gravity").get<double>();
        const double atm = p.at("surface_pressure").get<double>() / 1000.0;
        const double water = p.at("hydrosphere").get<double>() * 100.0;
        return t >= temp_lo && t <= temp_hi && g >= g_lo && g <= g_hi && atm >= atm_lo && atm <= atm_hi &&
               water >= water_lo && water <= water_hi && (runaway_ok || p.at("runaway_greenhouse") == 0);
    }
};

// Builds the expected answer from batch output and the criteria table, then checks find against
// it: its JSON lines with two threads, then one thread, its text lines, and --limit.
TEST(LabFind, ReportsExactlyThePlanetsThatMeetEveryCriterion) {
    const std::string range = "0..1499";
    std::vector<Json> systems;
    // Batch writes one JSON line per system, so the range 0..1499 must give 1500 lines.
    for (const std::string& line : lines_of(lab_output({"batch", "--seeds", range}))) systems.push_back(Json::parse(line));
    ASSERT_EQ(systems.size(), 1500u);

    const double inf = std::numeric_limits<double>::infinity();
    // The first row passes no options, so its bounds are the defaults find is expected to apply.
    // An open bound such as "0.01:" or ":100" becomes plus or minus infinity. The last row names
    // only temperature and hydrosphere and keeps the default gravity and pressure, so options
    // replace only the limits they name.
    const JsonCriteria table[] = {
        {{}, 0, 30, 0.8, 1.2, 0.5, 2, 30, 90, false},
        {{"--temp-c", "-50:60", "--gravity", "0.3:3", "--pressure", "0.01:", "--hydrosphere", ":100",
          "--allow-runaway"},
         -50, 60, 0.3, 3, 0.01, inf, -inf, 100, true},
        {{"--temp-c", "-50:60", "--gravity", "0.3:3", "--pressure", "0.01:", "--hydrosphere", ":100"},
         -50, 60, 0.3, 3, 0.01, inf, -inf, 100, false},
        {{"--temp-c", "10:12", "--hydrosphere", "0:100"}, 10, 12, 0.8, 1.2, 0.5, 2, 0, 100, false},
    };
    for (const JsonCriteria& c : table) {
        SCOPED_TRACE(join(c.args));
        std::vector<Found> expected;
        std::vector<Json> expected_planets;
        // Systems are visited in batch order, seed by seed and planet by planet, so find must list
        // its matches in that same order.
        for (const Json& sys : systems)
            for (const Json& p : sys.at("planets"))
                if (c.meets(p)) {
                    expected.push_back({sys.at("seed").get<std::uint32_t>(), p.at("number").get<int>()});
                    expected_planets.push_back(p);
                }

        std::vector<std::string> args = {"find", "--seeds", range, "--format", "jsonl", "--threads", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string jsonl = lab_output(args);
        std::vector<Found> found;
        for (const std::string& line : lines_of(jsonl)) {
            const Json j = Json::parse(line);
            found.push_back({j.at("seed").get<std::uint32_t>(), j.at("planet").at("number").get<int>()});
            // The full planet object is compared only while the found list still matches the
            // expected list position by position. After the first divergence, the final vector
            // comparison reports the failure, and no index runs past expected_planets.
            if (found.size() <= expected_planets.size() && found.back() == expected[found.size() - 1]) {
                EXPECT_EQ(j.at("planet"), expected_planets[found.size() - 1]);
            }
        }
        EXPECT_EQ(found, expected);

        // Index 6 holds the thread count. Output with one thread must match the two-thread output
        // byte for byte.
        args[6] = "1";
        EXPECT_EQ(lab_output(args), jsonl) << "depends on the thread count";

        // The text lines name the same planets, one per line.
        args[4] = "text";
        const std::vector<std::string> text = lines_of(lab_output(args));
        ASSERT_EQ(text.size(), expected.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::string head =
                "seed " + std::to_string(expected[i].seed) + " planet " + std::to_string(expected[i].number) + ": ";
            // rfind with position 0 is a starts-with test: each line must begin "seed S planet N:
            // ".
            EXPECT_EQ(text[i].rfind(head, 0), 0u) << text[i];
        }

        // --limit keeps the first planets in seed order.
        if (expected.size() > 3) {
            // At this point args still selects text format, so the first three text lines, each
            // with its newline, are the whole expected output.
            args.insert(args.end(), {"--limit", "3"});
            EXPECT_EQ(lab_output(args), text[0] + "\n" + text[1] + "\n" + text[2] + "\n");
        }
    }
    // The table must exercise real matches, not an empty answer.
    JsonCriteria earth = table[0];
    // The defaults are counted again over every planet, and the bool from meets adds as 0 or 1.
    // Fewer than 11 matches fails the test.
    std::size_t earths = 0;
    for (const Json& sys : systems)
        for (const Json& p : sys.at("planets")) earths += earth.meets(p);
    EXPECT_GT(earths, 10u);
}

// The criteria beyond the Earth-like ones, from no criteria at all or
// narrowing the defaults, checked against every planet of a range as a
// reader of the batch output would check them; the CSV rows find writes are
// the very rows batch writes for those planets.
TEST(LabFind, EveryCriterionAndTheNoDefaultsStart) {
    const std::string range = "0..1499";
    std::vector<Json> systems;
    for (const std::string& line : lines_of(lab_output({"batch", "--seeds", range}))) systems.push_back(Json::parse(line));
    // Maps (seed, planet number) to the full CSV row batch wrote for that planet.
    std::map<std::pair<std::uint32_t, int>, std::string> csv_rows;
    const std::vector<std::string> batch_csv = lines_of(lab_output({"batch", "--seeds", range, "--format", "csv"}));
    // Row 0 is the header, so the loop starts at 1. The first two comma-separated fields are the
    // key, so "9,1,rocky,..." is stored under {9, 1}.
    for (std::size_t i = 1; i < batch_csv.size(); ++i) {
        const std::string& row = batch_csv[i];
        const std::size_t a = row.find(','), b = row.find(',', a + 1);
        csv_rows[{std::stoul(row.substr(0, a)), std::stoi(row.substr(a + 1, b - a - 1))}] = row;
    }

    using Test = std::function<bool(const Json& star, const Json& planet)>;
    // Null becomes NaN, and every comparison with NaN is false, so a planet missing a value never
    // matches a bound on it.
    auto num = [](const Json& v) { return v.is_null() ? std::nan("") : v.get<double>(); };
    struct Case {
        std::vector<std::string> args;
        Test wanted;
    };
    const Case cases[] = {
        // Warm giants: gas giants within 1.5 AU.
        {{"--no-defaults", "--kind", "gas-giant", "--distance", ":1.5"},
         [&](const Json&, const Json& p) { return p.at("kind") == "gas giant" && num(p.at("distance")) <= 1.5; }},
        // Earth masses by the model's factor, around heavier stars; any kind.
        {{"--no-defaults", "--mass", "0.5:2", "--star-mass", "1:"},
         [&](const Json& s, const Json& p) {
             // Solar masses times 332775.64 gives Earth masses. For example, 3.0e-6 solar masses
             // becomes about 0.998, inside 0.5..2.
             const double m = num(p.at("mass")) * 332775.64;
             return m >= 0.5 && m <= 2 && num(s.at("mass_ratio")) >= 1;
         }},
        {{"--no-defaults", "--kind", "any", "--eccentricity", "0.2:", "--radius", ":3000"},
         [&](const Json&, const Json& p) { return num(p.at("eccentricity")) >= 0.2 && num(p.at("radius")) <= 3000; }},
        {{"--no-defaults", "--kind", "rocky", "--year", "1:2", "--day", ":24"},
         [&](const Json&, const Json& p) {
             // Dividing by 365.25 turns days into years, so "1:2" accepts 365.25 to 730.5 days.
             const double years = num(p.at("year_days")) / 365.25;
             return p.at("kind") == "rocky" && years >= 1 && years <= 2 && num(p.at("day_hours")) <= 24;
         }},
        // The defaults narrowed: Earth-like and close to Earth's mass. The
        // runaway greenhouse counts only where the report prints it.
        {{"--mass", "0.8:1.25", "--temp-c", "-10:40"},
         [&](const Json&, const Json& p) {
             if (p.at("kind") != "rocky") return false;
             const double m = num(p.at("mass")) * 332775.64, t = num(p.at("surface_temp")) - 273.0;
             const double g = num(p.at("surface_gravity")), atm = num(p.at("surface_pressure")) / 1000.0;
             const double water = num(p.at("hydrosphere")) * 100.0;
             // A runaway flag disqualifies only when the surface pressure is above 1e-5. At or
             // below that, the flag is ignored.
             const bool runaway = p.at("runaway_greenhouse") == 1 && num(p.at("surface_pressure")) > 1e-5;
             return m >= 0.8 && m <= 1.25 && t >= -10 && t <= 40 && g >= 0.8 && g <= 1.2 && atm >= 0.5 &&
                    atm <= 2 && water >= 30 && water <= 90 && !runaway;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        std::vector<Found> expected;
        std::string expected_csv;
        for (const Json& sys : systems)
            for (const Json& p : sys.at("planets"))
                if (c.wanted(sys.at("star"), p)) {
                    const Found f{sys.at("seed").get<std::uint32_t>(), p.at("number").get<int>()};
                    expected.push_back(f);
                    // at() throws if batch's CSV lacks a row for a matching planet, so every
                    // expected match must also appear in batch CSV.
                    expected_csv += csv_rows.at({f.seed, f.number}) + "\n";
                }
        // Four or more matches are required, so an empty or near-empty answer cannot pass by
        // agreeing with an empty expectation.
        EXPECT_GT(expected.size(), 3u) << "the case must hold real matches";

        std::vector<std::string> args = {"find", "--seeds", range, "--format", "jsonl", "--threads", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<Found> found;
        for (const std::string& line : lines_of(lab_output(args))) {
            const Json j = Json::parse(line);
            found.push_back({j.at("seed").get<std::uint32_t>(), j.at("planet").at("number").get<int>()});
        }
        EXPECT_EQ(found, expected);

        args[4] = "csv";
        // The CSV from find must be batch's header line followed by batch's exact rows for the
        // matched planets, in the same order.
        EXPECT_EQ(lab_output(args), batch_csv.front() + "\n" + expected_csv);

        // A giant's line gives no surface values it does not have.
        args[4] = "text";
        const std::vector<std::string> text = lines_of(lab_output(args));
        EXPECT_EQ(text.size(), expected.size());
        for (const std::string& line : text) {
            // A line ending in this suffix is treated as a giant and must contain no " atm". Every
            // other line must contain " atm, ".
            const std::string giant_end = " Earth masses, gas giant";
            if (line.size() > giant_end.size() && line.substr(line.size() - giant_end.size()) == giant_end)
                EXPECT_EQ(line.find(" atm"), std::string::npos) << line;
            else
                EXPECT_NE(line.find(" atm, "), std::string::npos) << line;
        }
    }
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
