// orrery-lab show against the reference systems, and --at naming the system
// of a second.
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
#include "common/parse.h"
#include "lab_run.h"

namespace orrery::testing {
namespace {

using Json = nlohmann::ordered_json;

#ifdef ORRERY_LAB_BINARY

// ---------------------------------------------------------------------------
// The reference systems

class LabGoldenSeed : public ::testing::TestWithParam<std::uint32_t> {};

// The in-process output and the child's stdout must both equal the golden report. With --progress,
// only stderr changes, and it must match the golden "stdout.txt".
TEST_P(LabGoldenSeed, ShowTextIsTheReportAndProgressGoesToStandardError) {
    const std::string seed = std::to_string(GetParam());
    EXPECT_EQ(lab_output({"show", "--seed", seed}), golden_file(GetParam(), "New.System"));

    ScratchDir dir("lab");
    LabRun r = run_lab({"show", "--seed", seed, "--progress"}, dir);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, golden_file(GetParam(), "New.System"));
    EXPECT_EQ(r.err, golden_file(GetParam(), "stdout.txt"));

    // The same scratch directory is reused. The earlier run must have left nothing in it, since
    // the only entry afterwards is the file named by -o. With -o, the report goes to that file and
    // stdout stays empty.
    r = run_lab({"show", "--seed", seed, "-o", "system.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(dir / "system.txt"), golden_file(GetParam(), "New.System"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"system.txt"});
}

// Every value of the reference dump comes back bit for bit through JSON; the
// values a gas giant does not have are null, never the marker.
TEST_P(LabGoldenSeed, ShowJsonCarriesEveryValueOfTheDump) {
    // The seed is read back from the JSON, and every star field of the dump is compared through
    // same_double.
    const Json j = Json::parse(lab_output({"show", "--seed", std::to_string(GetParam()), "--format", "json"}));
    const nlohmann::json dump = golden_dump(GetParam());
    EXPECT_EQ(j.at("seed").get<std::uint32_t>(), GetParam());

    // Equal sizes plus the per-name lookups below mean the JSON star has no extra fields.
    ASSERT_EQ(j.at("star").size(), dump.at("star").size());
    for (const auto& [name, value] : dump.at("star").items())
        EXPECT_TRUE(same_double(dump_double(value), j.at("star").at(name).get<double>())) << "star " << name;

    // Fields that a gas giant's planet in the JSON must give as null, whatever the dump holds for
    // them.
    const std::set<std::string> surface = {"surface_gravity", "volatile_inventory", "surface_pressure",
                                           "boiling_point",   "hydrosphere",        "surface_temp",
                                           "cloud_cover",     "ice_cover"};
    const nlohmann::json& dp = dump.at("planets");
    const Json& jp = j.at("planets");
    ASSERT_EQ(jp.size(), dp.size());
    for (std::size_t i = 0; i < dp.size(); ++i) {
        const std::string at = "planet " + std::to_string(i + 1) + " ";
        // The dump stores the flag as an integer, so 1 means gas giant.
        const bool giant = dp[i].at("is_gas_giant").get<int>() == 1;
        EXPECT_EQ(jp[i].at("number").get<int>(), int(i + 1));
        EXPECT_EQ(jp[i].at("kind").get<std::string>(), giant ? "gas giant" : "rocky") << at;
        // The two extra fields are "number" and "kind", checked just above. Any other extra field
        // fails here.
        EXPECT_EQ(jp[i].size(), dp[i].size() + 2) << at << "has fields the record does not";
        for (const auto& [name, value] : dp[i].items()) {
            ASSERT_TRUE(jp[i].contains(name)) << at << name;
            const Json& v = jp[i].at(name);
            // A surface field of a giant, or any value null in the dump, must be JSON null.
            if ((giant && surface.count(name)) || value.is_null()) {
                EXPECT_TRUE(v.is_null()) << at << name << " = " << v;
            } else if (value.is_number_integer()) {
                EXPECT_TRUE(v.is_number_integer()) << at << name;
                EXPECT_EQ(v.get<long long>(), value.get<long long>()) << at << name;
            } else {
                // JSON has no infinity or NaN, so a non-finite dump value must appear as null.
                const double expected = dump_double(value);
                if (std::isfinite(expected))
                    EXPECT_TRUE(same_double(expected, v.get<double>())) << at << name;
                else
                    EXPECT_TRUE(v.is_null()) << at << name;
            }
        }
    }
}

// One instance per golden seed, named seed_<number> in the test output.
INSTANTIATE_TEST_SUITE_P(Seeds, LabGoldenSeed, ::testing::ValuesIn(golden_seeds()),
                         [](const auto& info) { return "seed_" + std::to_string(info.param); });

// --at names the second orrery ran in; its clock keeps the low 32 bits.

TEST(LabAt, NamesTheSystemOfThatSecond) {
    struct Case {
        const char* moment;
        std::uint32_t seed;
    };
    // Seconds since the epoch, kept to their low 32 bits. 42 s gives 42, and -1 gives 4294967295.
    // 2^32 s gives 0 and 2^32 + 21 s gives 21. 25 min 46 s gives 25·60 + 46 = 1546.
    const Case cases[] = {
        {"1970-01-01 00:00:42", 42}, {"1969-12-31 23:59:59", 4294967295u},  // one second before the epoch
        {"2106-02-07 06:28:16", 0},                                         // 2^32 seconds: the clock's low bits wrap
        {"2106-02-07 06:28:37", 21}, {"1970-01-01 00:25:46", 1546},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        // Checks the mapping directly, then that --at prints exactly what --seed prints for that
        // seed.
        EXPECT_EQ(common::seed_from_utc(c.moment), c.seed);
        EXPECT_EQ(lab_output({"show", "--at", c.moment}), lab_output({"show", "--seed", std::to_string(c.seed)}));
    }
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
