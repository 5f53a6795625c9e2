// orrery-lab as its users run it: the real program against the reference
// systems, its answers to bad input and failing output, its output being the
// same whatever the thread count, and find's answers checked against every
// planet of a range. The shared pieces are also checked in-process where a
// fixture shows a fault more directly than a run can.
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

#include "support/child_process.h"
#include "support/doubles.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "common/errors.h"
#include "common/parse.h"
#include "lab/run/seeds_in_order.h"
#include <orrery/orrery.h>
#include <nlohmann/json.hpp>

namespace orrery::testing {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Splits text at each newline; a final newline adds no empty entry, so "a\nb\n" gives two lines
// and an empty string gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

#ifdef ORRERY_LAB_BINARY

// What one finished run of orrery-lab left behind: its status, the signal that ended it (0 when it
// exited) and everything it wrote to standard output and standard error.
struct LabRun {
    int exit_code = -1;  // -1 when the process died of a signal
    int signal = 0;
    std::string out;
    std::string err;
};

// Runs orrery-lab to its end in dir, a directory of its own so that anything
// it writes there can be seen; standard output goes to stdout_path when one
// is given (a device such as /dev/full).
LabRun run_lab(const std::vector<std::string>& args, const ScratchDir& dir, const fs::path& stdout_path = {}) {
    // The program path from ORRERY_LAB_BINARY goes first, as argv[0], followed by the caller's
    // arguments unchanged.
    std::vector<std::string> argv = {ORRERY_LAB_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // The child runs with dir as its working directory, so relative -o paths and any stray files
    // land in the scratch directory. An empty stdout_path leaves standard output captured. Five
    // minutes bounds a run that hangs.
    auto child = run_child(argv, {.dir = dir.path(), .stdout_path = stdout_path}, std::chrono::seconds(300));
    // A timeout is recorded as a failure, but the result is still filled in from whatever the
    // child reports, so the caller's own checks go on.
    EXPECT_FALSE(child->timed_out()) << "orrery-lab did not end in time";
    LabRun run;
    run.exit_code = child->exit_code();
    run.signal = child->term_signal();
    run.out = child->out();
    run.err = child->err();
    return run;
}

// Runs a command that must succeed quietly and returns its standard output.
std::string lab_output(const std::vector<std::string>& args) {
    // A fresh scratch directory per call: its entries are empty only if the command wrote nothing
    // beside its standard output.
    ScratchDir dir("lab");
    LabRun r = run_lab(args, dir);
    // Status 0, a silent standard error and an empty directory are all required. The output is
    // returned even when a check fails, so the caller's comparison still runs.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{}) << "wrote files beside its output";
    return r.out;
}

// Joins with single spaces for trace messages; {"show","--seed","1"} gives "show --seed 1" and an
// empty list gives "".
std::string join(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
}

// ---------------------------------------------------------------------------
// The reference systems

class LabGoldenSeed : public ::testing::TestWithParam<std::uint32_t> {};

// Runs once for each reference seed. The report must be byte for byte the golden New.System file,
// whichever way it is sent.
TEST_P(LabGoldenSeed, ShowTextIsTheReportAndProgressGoesToStandardError) {
    const std::string seed = std::to_string(GetParam());
    // lab_output also proves that the plain run writes nothing to standard error.
    EXPECT_EQ(lab_output({"show", "--seed", seed}), golden_file(GetParam(), "New.System"));

    ScratchDir dir("lab");
    // With --progress the report on standard output is unchanged. The progress lines, which the
    // reference files keep in stdout.txt, appear on standard error instead.
    LabRun r = run_lab({"show", "--seed", seed, "--progress"}, dir);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, golden_file(GetParam(), "New.System"));
    EXPECT_EQ(r.err, golden_file(GetParam(), "stdout.txt"));

    // The same scratch directory is reused, so the final entries check also shows that the
    // --progress run left no file behind.
    r = run_lab({"show", "--seed", seed, "-o", "system.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // With -o the report goes to the file only, and standard output stays empty.
    EXPECT_EQ(read_file(dir / "system.txt"), golden_file(GetParam(), "New.System"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"system.txt"});
}

// Every value of the reference dump comes back bit for bit through JSON; the
// values a gas giant does not have are null, never the marker.
TEST_P(LabGoldenSeed, ShowJsonCarriesEveryValueOfTheDump) {
    // ordered_json keeps the program's key order. The golden dump is read as ordinary json, so
    // fields are looked up by name, not by position.
    const Json j = Json::parse(lab_output({"show", "--seed", std::to_string(GetParam()), "--format", "json"}));
    const nlohmann::json dump = golden_dump(GetParam());
    EXPECT_EQ(j.at("seed").get<std::uint32_t>(), GetParam());

    // The star record must have exactly as many fields as the dump's star. Each must match to the
    // bit once dump_double has turned the dump's encoding into a double.
    ASSERT_EQ(j.at("star").size(), dump.at("star").size());
    for (const auto& [name, value] : dump.at("star").items())
        EXPECT_TRUE(same_double(dump_double(value), j.at("star").at(name).get<double>())) << "star " << name;

    // Fields that only mean something on a rocky planet. For a gas giant each must come out null,
    // whatever the dump holds.
    const std::set<std::string> surface = {"surface_gravity", "volatile_inventory", "surface_pressure",
                                           "boiling_point",   "hydrosphere",        "surface_temp",
                                           "cloud_cover",     "ice_cover"};
    const nlohmann::json& dp = dump.at("planets");
    const Json& jp = j.at("planets");
    ASSERT_EQ(jp.size(), dp.size());
    for (std::size_t i = 0; i < dp.size(); ++i) {
        const std::string at = "planet " + std::to_string(i + 1) + " ";
        // The dump stores the flag as an integer; only the value 1 marks a giant.
        const bool giant = dp[i].at("is_gas_giant").get<int>() == 1;
        // Planets are numbered from 1 in output order.
        EXPECT_EQ(jp[i].at("number").get<int>(), int(i + 1));
        EXPECT_EQ(jp[i].at("kind").get<std::string>(), giant ? "gas giant" : "rocky") << at;
        // The JSON planet adds exactly "number" and "kind" to the dump's fields; anything more is
        // a field the record does not have.
        EXPECT_EQ(jp[i].size(), dp[i].size() + 2) << at << "has fields the record does not";
        for (const auto& [name, value] : dp[i].items()) {
            ASSERT_TRUE(jp[i].contains(name)) << at << name;
            const Json& v = jp[i].at(name);
            // Null is required for a giant's surface field and wherever the dump itself holds
            // null.
            if ((giant && surface.count(name)) || value.is_null()) {
                EXPECT_TRUE(v.is_null()) << at << name << " = " << v;
            } else if (value.is_number_integer()) {
                EXPECT_TRUE(v.is_number_integer()) << at << name;
                EXPECT_EQ(v.get<long long>(), value.get<long long>()) << at << name;
            } else {
                // A non-finite value from the dump cannot be written as a JSON number, so the
                // program must give null. Finite values must round-trip bit for bit.
                const double expected = dump_double(value);
                if (std::isfinite(expected))
                    EXPECT_TRUE(same_double(expected, v.get<double>())) << at << name;
                else
                    EXPECT_TRUE(v.is_null()) << at << name;
            }
        }
    }
}

// Each instance is named seed_<n>, so a failure names the reference seed it came from.
INSTANTIATE_TEST_SUITE_P(Seeds, LabGoldenSeed, ::testing::ValuesIn(golden_seeds()),
                         [](const auto& info) { return "seed_" + std::to_string(info.param); });

// --at names the second orrery ran in; its clock keeps the low 32 bits.
TEST(LabAt, NamesTheSystemOfThatSecond) {
    // moment is the UTC text given to --at; seed is the system it must name.
    struct Case {
        const char* moment;
        std::uint32_t seed;
    };
    // The seed is the Unix second modulo 2^32. One second before the epoch is -1, which wraps to
    // 4294967295. 2^32 seconds wraps to 0, and 21 seconds past that gives 21. 25 minutes 46
    // seconds gives 25*60+46 = 1546.
    const Case cases[] = {
        {"1970-01-01 00:00:42", 42},
        {"1969-12-31 23:59:59", 4294967295u},  // one second before the epoch
        {"2106-02-07 06:28:16", 0},            // 2^32 seconds: the clock's low bits wrap
        {"2106-02-07 06:28:37", 21},
        {"1970-01-01 00:25:46", 1546},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        // Checked twice: in-process through the parser, and through the program, whose --at output
        // must equal its --seed output for the same number.
        EXPECT_EQ(common::seed_from_utc(c.moment), c.seed);
        EXPECT_EQ(lab_output({"show", "--at", c.moment}), lab_output({"show", "--seed", std::to_string(c.seed)}));
    }
}

#endif  // ORRERY_LAB_BINARY

// The calendar arithmetic agrees with the C library's over four centuries,
// leap days and century years included.
TEST(LabAt, AgreesWithTheCLibraryCalendar) {
    // Each step is a week plus 3607 seconds, so the time of day moves by one hour and seven
    // seconds per step. The walk therefore meets many hours, minutes and seconds across leap and
    // century years.
    for (std::int64_t t = -2208988800LL; t < 10413792000LL; t += 86400LL * 7 + 3607) {
        const std::time_t tt = static_cast<std::time_t>(t);
        // gmtime_r fills tm with the UTC calendar fields of tt; a null return means the C library
        // could not represent the moment.
        std::tm tm{};
        ASSERT_NE(gmtime_r(&tt, &tm), nullptr);
        char text[32];
        // The C library's text in the exact layout --at accepts, so parsing it back must give the
        // library's seed_from_time for the same second.
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
        ASSERT_EQ(common::seed_from_utc(text), seed_from_time(t)) << text;
    }
    // Leap days pinned to fixed values, one at the first second of the day and one at the last.
    EXPECT_EQ(common::seed_from_utc("2000-02-29 00:00:00"), 951782400u);
    EXPECT_EQ(common::seed_from_utc("2024-02-29 23:59:59"), 1709251199u);
}

TEST(LabAt, RejectsWhatIsNotADateAndTime) {
    // Rejected: a leap day in a year without one, including a century year; month 13; April 31;
    // hour 24; minute or second 60; a date without a time; an unpadded month; a trailing zone
    // letter; a word; and the empty string. Each must throw UsageError.
    for (const char* bad : {"2023-02-29 00:00:00", "1900-02-29 00:00:00", "2000-13-01 00:00:00",
                            "2000-04-31 00:00:00", "2000-01-01 24:00:00", "2000-01-01 00:60:00",
                            "2000-01-01 00:00:60", "2000-01-01", "2000-1-01 00:00:00", "2000-01-01 00:00:00Z",
                            "yesterday", ""})
        EXPECT_THROW(common::seed_from_utc(bad), common::UsageError) << bad;
}

TEST(LabParse, SeedsAndRanges) {
    // Both ends of the 32-bit range are accepted, and leading zeros are read as decimal.
    EXPECT_EQ(common::parse_seed("0"), 0u);
    EXPECT_EQ(common::parse_seed("4294967295"), 4294967295u);
    EXPECT_EQ(common::parse_seed("000042"), 42u);
    // Rejected: empty text, any sign, one past the top, a number far past any integer width,
    // exponent form, surrounding spaces and hex.
    for (const char* bad : {"", "-1", "+1", "4294967296", "99999999999999999999999", "1e3", " 1", "1 ", "0x10"})
        EXPECT_THROW(common::parse_seed(bad), common::UsageError) << bad;

    // first..last, with both ends included.
    const lab::SeedRange whole = common::parse_seed_range("0..4294967295");
    EXPECT_EQ(whole.first, 0u);
    EXPECT_EQ(whole.last, 4294967295u);
    // size() is last - first + 1 in a wider type. The whole range holds 2^32 seeds, one more than
    // a 32-bit count can hold.
    EXPECT_EQ(whole.size(), 4294967296ull);
    // A range whose ends are equal holds exactly one seed.
    const lab::SeedRange one = common::parse_seed_range("7..7");
    EXPECT_EQ(one.size(), 1u);
    // Rejected: a descending range, a missing end, three dots, two ranges, non-digits, a dash and
    // empty text.
    for (const char* bad : {"5..4", "1..", "..2", "1...2", "1..2..3", "a..b", "1-2", ""})
        EXPECT_THROW(common::parse_seed_range(bad), common::UsageError) << bad;
}

TEST(LabParse, CriterionRanges) {
    // lo and hi are the bounds parse_interval must return for text.
    struct Case {
        const char* text;
        double lo, hi;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // An empty side is unbounded: "0.9:" gives [0.9, +inf) and ":" gives the whole line. Exponents
    // are read on either side.
    const Case good[] = {{"5:25", 5, 25}, {"-10.5:0", -10.5, 0}, {"1:1", 1, 1}, {"0.9:", 0.9, inf},
                         {":1.5", -inf, 1.5}, {":", -inf, inf}, {"1e-3:2E2", 1e-3, 200}};
    for (const Case& c : good) {
        const Interval i = common::parse_interval(c.text);
        // Exact equality is intended: these decimal strings must parse to the same doubles the
        // compiler gives the literals.
        EXPECT_EQ(i.lo, c.lo) << c.text;
        EXPECT_EQ(i.hi, c.hi) << c.text;
    }
    // Rejected: no colon, lo above hi, words, a third part, a comma as decimal point, a leading
    // space, NaN, trailing text and empty text.
    for (const char* bad : {"5", "25:5", "a:b", "1:2:3", "1,5:2", " 1:2", "nan:1", "1:2x", ""})
        EXPECT_THROW(common::parse_interval(bad), common::UsageError) << bad;
}

// The defaults describe an Earth-like world, with both ends of each range
// included and anything the model could not compute left out.
TEST(LabCriteria, EarthLikeByDefault) {
    // Only the four surface quantities are set. The rest keep Planet's defaults, which the default
    // Criteria must accept for Earth.
    Planet earth;
    earth.surface_temp = 288.0;  // 15 C as the report counts it
    earth.surface_gravity = 1.0;
    earth.surface_pressure = 1013.0;
    earth.hydrosphere = 0.7;
    const Criteria c;
    // A Criteria with no changes must accept this Earth; each case below changes one field of a
    // copy.
    ASSERT_TRUE(meets(earth, Star{}, c));

    // change alters one field of a copy of earth; meets is the verdict the default Criteria must
    // give.
    struct Case {
        const char* what;
        void (*change)(Planet&);
        bool meets;
    };
    // The bounds are inclusive, with 273 K as 0 C: 273 K and 303 K pass, while 272.99 K and 303.01
    // K fail. Pressure in millibars is held to 0.5 to 2 atm, gravity to 0.8 to 1.2, and water to
    // 30 to 90 percent. A NaN never compares inside a range, so it fails.
    const Case cases[] = {
        {"gas giant", [](Planet& p) { p.is_gas_giant = 1; }, false},
        {"runaway greenhouse", [](Planet& p) { p.runaway_greenhouse = 1; }, false},
        {"0 C", [](Planet& p) { p.surface_temp = 273.0; }, true},
        {"30 C", [](Planet& p) { p.surface_temp = 303.0; }, true},
        {"below 0 C", [](Planet& p) { p.surface_temp = 272.99; }, false},
        {"above 30 C", [](Planet& p) { p.surface_temp = 303.01; }, false},
        {"0.8 g", [](Planet& p) { p.surface_gravity = 0.8; }, true},
        {"1.2 g", [](Planet& p) { p.surface_gravity = 1.2; }, true},
        {"1.21 g", [](Planet& p) { p.surface_gravity = 1.21; }, false},
        {"0.5 atm", [](Planet& p) { p.surface_pressure = 500.0; }, true},
        {"2 atm", [](Planet& p) { p.surface_pressure = 2000.0; }, true},
        {"0.49 atm", [](Planet& p) { p.surface_pressure = 490.0; }, false},
        {"30 % water", [](Planet& p) { p.hydrosphere = 0.3; }, true},
        {"90 % water", [](Planet& p) { p.hydrosphere = 0.9; }, true},
        {"95 % water", [](Planet& p) { p.hydrosphere = 0.95; }, false},
        {"temperature NaN", [](Planet& p) { p.surface_temp = std::nan(""); }, false},
        {"pressure NaN", [](Planet& p) { p.surface_pressure = std::nan(""); }, false},
    };
    for (const Case& k : cases) {
        Planet p = earth;
        k.change(p);
        EXPECT_EQ(meets(p, Star{}, c), k.meets) << k.what;
    }
    // allow_runaway_greenhouse lifts only the runaway check: the same planet otherwise meets the
    // defaults.
    Planet hot = earth;
    hot.runaway_greenhouse = 1;
    Criteria lenient;
    lenient.allow_runaway_greenhouse = true;
    EXPECT_TRUE(meets(hot, Star{}, lenient));
}

// ---------------------------------------------------------------------------
// Ordered runs on several threads

struct OrderedRun {
    // seeds is the order in which the emit callback saw them; text is their outputs joined in that
    // order.
    std::vector<std::uint32_t> seeds;
    std::string text;
};

// The worker writes "seed;" for each seed and emit appends whatever arrives, so the result shows
// both the order of emits and that each output reached the right seed.
OrderedRun run_ordered(lab::SeedRange range, unsigned threads) {
    OrderedRun r;
    lab::run_seeds_in_order(
        range, threads,
        [](lab::Worker&, std::uint32_t seed, std::string& out) {
            // Uneven work, so that threads finish out of order.
            if (seed % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            // The output depends only on the seed, so any mix-up between threads shows in the
            // text.
            out = std::to_string(seed) + ";";
        },
        [&r](std::uint32_t seed, const std::string& out) {
            // emit is expected one call at a time and in seed order; the vector and string are
            // appended without a lock.
            r.seeds.push_back(seed);
            r.text += out;
        },
        false);
    return r;
}

TEST(LabRunSeeds, EmitsEverySeedOnceInOrderWhateverTheThreads) {
    // A single seed, two seeds, a long run, and a range ending at the top of the 32-bit seeds,
    // where stepping past the last seed would wrap to 0.
    const lab::SeedRange ranges[] = {{5, 5}, {5, 6}, {0, 2999}, {4294967000u, 4294967295u}};
    for (const lab::SeedRange& range : ranges) {
        std::string expected;
        // A 64-bit counter, so that s <= last still ends the loop when last is 4294967295.
        for (std::uint64_t s = range.first; s <= range.last; ++s) expected += std::to_string(s) + ";";
        // One thread and several, including counts that do not divide the range evenly.
        for (unsigned threads : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(range.first) + ".." + std::to_string(range.last) + " on " +
                         std::to_string(threads));
            const OrderedRun r = run_ordered(range, threads);
            // Size, ends and full text together show that every seed was emitted once, with none
            // skipped, repeated or reordered.
            ASSERT_EQ(r.seeds.size(), range.size());
            EXPECT_EQ(r.seeds.front(), range.first);
            EXPECT_EQ(r.seeds.back(), range.last);
            EXPECT_EQ(r.text, expected);
        }
    }
}

// Three ways a run ends early: emit throws StopSeeds, a worker throws, or emit throws OutputError.
TEST(LabRunSeeds, StopsEarlyOrFailsCleanly) {
    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        std::vector<std::uint32_t> seen;
        // Atomic because the worker callback runs on several threads at once.
        std::atomic<std::uint64_t> worked{0};
        lab::run_seeds_in_order(
            {0, 1000000}, threads,
            [&worked](lab::Worker&, std::uint32_t, std::string&) { ++worked; },
            [&seen](std::uint32_t seed, const std::string&) {
                seen.push_back(seed);
                // StopSeeds thrown from the tenth emit ends the run, and it is not passed on to
                // the caller as an error.
                if (seen.size() == 10) throw lab::StopSeeds{};
            },
            false);
        // Exactly seeds 0 to 9 were emitted, and none after the stop.
        EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // Of a million seeds, far fewer than 100000 may be worked, so the workers must notice the
        // stop rather than run to the end.
        EXPECT_LT(worked.load(), 100000u) << "workers went on after the stop";

        std::vector<std::uint32_t> before_failure;
        EXPECT_THROW(lab::run_seeds_in_order(
                         {0, 100000}, threads,
                         [](lab::Worker&, std::uint32_t seed, std::string&) {
                             // A worker that fails on seed 3000 must reach the caller as the same
                             // exception type.
                             if (seed == 3000) throw std::runtime_error("work failed");
                         },
                         [&](std::uint32_t seed, const std::string&) { before_failure.push_back(seed); }, false),
                     std::runtime_error);
        // The seeds emitted before the failure must form an unbroken prefix 0, 1, 2, ... that
        // stops before seed 3000.
        ASSERT_LE(before_failure.size(), 3000u);
        for (std::size_t i = 0; i < before_failure.size(); ++i) ASSERT_EQ(before_failure[i], i);

        EXPECT_THROW(lab::run_seeds_in_order(
                         {0, 100000}, threads, [](lab::Worker&, std::uint32_t, std::string&) {},
                         [](std::uint32_t seed, const std::string&) {
                             // A failure inside emit must also reach the caller, here as
                             // OutputError.
                             if (seed == 500) throw common::OutputError("emit failed");
                         },
                         false),
                     common::OutputError);
    }
}

// ---------------------------------------------------------------------------
// JSON and CSV of values that are not numbers

TEST(LabFormats, ValuesThatAreNotNumbersAreNull) {
    // A rocky planet at distance 1 with NaN, +inf and -inf in three fields. Albedo stays an
    // ordinary number to show that finite values pass through unchanged.
    Planet p;
    p.distance = 1.0;
    p.radius = std::nan("");
    p.density = std::numeric_limits<double>::infinity();
    p.surface_temp = -std::numeric_limits<double>::infinity();
    p.albedo = 0.1;
    // 3 is the planet number written into the record; kind is derived from is_gas_giant.
    const Json j = Json::parse(planet_to_json(p, 3));
    EXPECT_EQ(j.at("number"), 3);
    EXPECT_EQ(j.at("kind"), "rocky");
    EXPECT_TRUE(j.at("radius").is_null());
    EXPECT_TRUE(j.at("density").is_null());
    EXPECT_TRUE(j.at("surface_temp").is_null());
    EXPECT_EQ(j.at("albedo").get<double>(), 0.1);

    Planet giant = p;
    giant.is_gas_giant = 1;
    giant.radius = 50000.0;
    // HUGE_VALUE is the model's marker. A giant's surface fields must be null whether they hold
    // the marker or a real number, such as the 0.5 cloud cover below.
    giant.surface_gravity = HUGE_VALUE;
    giant.cloud_cover = 0.5;  // never written by the model for a giant
    const Json g = Json::parse(planet_to_json(giant, 1));
    EXPECT_EQ(g.at("kind"), "gas giant");
    EXPECT_TRUE(g.at("surface_gravity").is_null());
    EXPECT_TRUE(g.at("cloud_cover").is_null());
    EXPECT_EQ(g.at("radius").get<double>(), 50000.0);
    // The marker must not leak into the text as its printed exponent.
    EXPECT_EQ(g.dump().find("e+37"), std::string::npos);

    std::string csv;
    // Seed 9, a default star and the two planets; rows are appended with no header.
    append_csv_rows(csv, System{9, Star{}, {p, giant}});
    const std::vector<std::string> rows = lines_of(csv);
    ASSERT_EQ(rows.size(), 2u);
    // rfind(x, 0) == 0 is a starts-with test. Each row starts with the seed, the planet number,
    // the kind, then a distance of 1 written as "1".
    EXPECT_EQ(rows[0].rfind("9,1,rocky,1,", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("9,2,gas giant,1,", 0), 0u) << rows[1];
    // Non-finite values and the marker become empty cells in CSV, never their printed forms.
    EXPECT_EQ(csv.find("nan"), std::string::npos);
    EXPECT_EQ(csv.find("inf"), std::string::npos);
    EXPECT_EQ(csv.find("e+37"), std::string::npos);
}

#ifdef ORRERY_LAB_BINARY

// ---------------------------------------------------------------------------
// Bad input and failing output

TEST(LabBadInput, ExitsWithStatus2AMessageAndNothingWritten) {
    // args is the command line after the program name; message is text that must appear in
    // standard error.
    struct Case {
        std::vector<std::string> args;
        const char* message;  // part of what standard error must say
    };
    // Usage errors of every command: unknown commands and options, missing or out-of-range values,
    // a seed given both ways, and bad dates, formats, ranges, thread counts, criteria and limits.
    // Also -o into a directory that does not exist. A bad --threads after a valid -o shows that no
    // file is made before every argument has been read.
    const Case cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "frobnicate"},
        {{"show", "--seed", "1", "--bogus"}, "--bogus"},
        {{"show", "--seed"}, "--seed"},
        {{"show"}, "--seed"},
        {{"show", "--seed", "-1"}, "-1"},
        {{"show", "--seed", "4294967296"}, "4294967296"},
        {{"show", "--seed", "12x"}, "12x"},
        {{"show", "--seed", ""}, "seed"},
        {{"show", "--seed", "1", "--at", "2000-01-01 00:00:00"}, "--at"},
        {{"show", "--at", "2000-02-30 00:00:00"}, "2000-02-30"},
        {{"show", "--seed", "1", "--format", "xml"}, "xml"},
        {{"show", "--seed", "1", "-o", "missing/out.txt"}, "missing"},
        {{"batch"}, "--seeds"},
        {{"batch", "--seeds", "5..4"}, "5..4"},
        {{"batch", "--seeds", "1..x"}, "1..x"},
        {{"batch", "--seeds", "1..2", "--threads", "0"}, "--threads"},
        {{"batch", "--seeds", "1..2", "--threads", "two"}, "--threads"},
        {{"batch", "--seeds", "1..2", "-o", "out.jsonl", "--threads", "0"}, "--threads"},
        {{"batch", "--seeds", "1..2", "-o", "missing/out.jsonl"}, "missing"},
        {{"batch", "--seeds", "1..2", "--format", "xml"}, "xml"},
        {{"find", "--seeds", "1..2", "--temp-c", "5"}, "--temp-c"},
        {{"find", "--seeds", "1..2", "--gravity", "1.2:0.8"}, "--gravity"},
        {{"find", "--seeds", "1..2", "--pressure", "a:b"}, "--pressure"},
        {{"find", "--seeds", "1..2", "--hydrosphere", "30:90:100"}, "--hydrosphere"},
        {{"find", "--seeds", "1..2", "--limit", "0"}, "--limit"},
        {{"find", "--seeds", "1..2", "-o", "missing/found.txt"}, "missing"},
        {{"bench", "--seeds", "3..1"}, "3..1"},
        {{"bench", "--threads", "0"}, "--threads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        ScratchDir dir("lab");
        const LabRun r = run_lab(c.args, dir);
        // Status 2 marks a usage error, unlike status 1 for the output failures below.
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        // Standard error must begin with the program's name and a colon and mention the offending
        // part. Nothing may go to standard output or into the directory.
        EXPECT_EQ(r.err.rfind("orrery-lab: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}

TEST(LabBadInput, HelpAndVersionGoToStandardOutput) {
    // The help of the program and of four commands; lab_output requires status 0, a silent
    // standard error and no files.
    const std::vector<std::vector<std::string>> cases = {
        {"--help"}, {"show", "--help"}, {"batch", "--help"}, {"find", "--help"}, {"bench", "--help"}};
    for (const auto& args : cases) {
        SCOPED_TRACE(join(args));
        const std::string out = lab_output(args);
        EXPECT_NE(out.find("Usage:"), std::string::npos) << out;
    }
    // --version output starts with the program name and a space.
    EXPECT_EQ(lab_output({"--version"}).rfind("orrery-lab ", 0), 0u);
}

// "help CMD" is "CMD --help"; every help ends with examples, and every
// option an example uses is one the command has.
TEST(LabBadInput, HelpOfEveryCommandEndsWithExamplesThatUseItsOptions) {
    // The program's help must equal "help" given with no command.
    const std::string program_help = lab_output({"--help"});
    EXPECT_EQ(lab_output({"help"}), program_help);
    std::vector<std::string> commands;
    // Command names are read from the section between "Subcommands:" and "Examples:".
    const std::size_t list = program_help.find("Subcommands:");
    for (const std::string& line : lines_of(program_help.substr(list, program_help.find("Examples:") - list)))
        if (line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] != ' ') commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    // The listed commands, in this order.
    EXPECT_EQ(commands, (std::vector<std::string>{"show", "batch", "find", "bench", "draw", "page", "stats", "story", "help"}));
    // The empty name stands for the program itself. Its help is checked for examples but not for
    // options.
    commands.push_back("");  // the program's own help
    for (const std::string& command : commands) {
        SCOPED_TRACE(command.empty() ? "orrery-lab --help" : "orrery-lab " + command + " --help");
        const std::string help = command.empty() ? program_help : lab_output({command, "--help"});
        // "help CMD" must print exactly what "CMD --help" prints.
        if (!command.empty()) { EXPECT_EQ(lab_output({"help", command}), help); }
        const std::size_t examples = help.find("\nExamples:\n");
        ASSERT_NE(examples, std::string::npos) << help;
        // 11 is the length of "\nExamples:\n", so the lines start at the first example.
        const std::vector<std::string> lines = lines_of(help.substr(examples + 11));
        ASSERT_FALSE(lines.empty());
        for (const std::string& example : lines) {
            // Blank lines among the examples are skipped; every other line must run the same
            // command.
            if (example.empty()) continue;
            const std::string start = "  orrery-lab " + command;
            EXPECT_EQ(example.rfind(start, 0), 0u) << example;
            // Each option word of a command's example is listed above it.
            if (command.empty()) continue;
            // Only the text above the examples counts as the option list.
            const std::string listed = help.substr(0, examples);
            std::istringstream words(example);
            for (std::string word; words >> word;)
                if (word.rfind("-", 0) == 0 && word != "-") {
                    EXPECT_TRUE(listed.find(" " + word + " ") != std::string::npos ||
                                listed.find(" " + word + ",") != std::string::npos ||
                                listed.find("," + word + " ") != std::string::npos)
                        << example << ": " << word << " is not an option of this command";
                }
        }
    }
}

TEST(LabOutputError, NamesTheFileAndTheSystemErrorWithStatus1) {
    // The C library's message for a full device, which the program must quote after the name of
    // what it wrote to.
    const std::string enospc = std::strerror(ENOSPC);
    const std::vector<std::vector<std::string>> commands = {
        {"show", "--seed", "42"},
        {"show", "--seed", "42", "--format", "json"},
        {"batch", "--seeds", "0..20"},
        {"find", "--seeds", "0..200"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(join(args));
        ScratchDir dir("lab");
        // With -o /dev/full, writing the file fails with ENOSPC, and the message names the path.
        std::vector<std::string> to_full = args;
        to_full.insert(to_full.end(), {"-o", "/dev/full"});
        LabRun r = run_lab(to_full, dir);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "orrery-lab: /dev/full: " + enospc + "\n");

        // The same command with standard output on /dev/full: the message says "standard output"
        // instead of a path. Both runs end with status 1, and standard error holds only that one
        // line.
        r = run_lab(args, dir, "/dev/full");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "orrery-lab: standard output: " + enospc + "\n");
    }
}

// A file that exists is replaced only by a complete one; until then, and
// when the run is stopped, it keeps what it held and no temporary file stays.
TEST(LabOutputFile, ReplacedWholeOrNotAtAll) {
    // Old content with a distinct mode, 0640, so a replacement that made the file afresh would
    // show a different mode.
    ScratchDir dir("lab");
    write_file(dir / "systems.jsonl", "the old content\n");
    ASSERT_EQ(chmod((dir / "systems.jsonl").c_str(), 0640), 0);
    LabRun r = run_lab({"batch", "--seeds", "0..9", "-o", "systems.jsonl"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The replaced file must hold exactly what the same batch prints to standard output.
    EXPECT_EQ(read_file(dir / "systems.jsonl"), lab_output({"batch", "--seeds", "0..9"}));
    // The file itself is the only entry afterwards: no temporary file is left.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"systems.jsonl"});
    struct stat st {};
    ASSERT_EQ(stat((dir / "systems.jsonl").c_str(), &st), 0);
    // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file keeps its permissions";

    // Each stopping signal in turn, each time starting from the old content.
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        write_file(dir / "systems.jsonl", "the old content\n");
        // Four million seeds on one thread take long enough that the run is still writing when the
        // signal arrives.
        Child child({ORRERY_LAB_BINARY, "batch", "--seeds", "0..4000000", "--threads", "1", "-o", "systems.jsonl"},
                    {.dir = dir.path()});
        // Wait until the temporary file exists and has grown, then stop the run.
        bool writing = false;
        // Polls every 10 ms, for up to 400 tries (about four seconds), for a non-empty temporary
        // file whose name is a dot followed by the target's name.
        for (int i = 0; i < 400 && !writing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (const std::string& name : dir.entries())
                if (name.rfind(".systems.jsonl", 0) == 0 && fs::file_size(dir / name) > 0) writing = true;
        }
        EXPECT_TRUE(writing) << "no temporary file appeared";
        // The signal is sent only once writing has begun, so the temporary file exists when the
        // program is stopped.
        child.signal(sig);
        child.wait(std::chrono::seconds(20));
        EXPECT_FALSE(child.timed_out()) << "orrery-lab did not end in time";
        // The program must die of that same signal rather than exit with a status. The target must
        // keep its old content, and the temporary file must be gone.
        EXPECT_EQ(child.term_signal(), sig);
        EXPECT_EQ(read_file(dir / "systems.jsonl"), "the old content\n");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"systems.jsonl"});
    }
}

// Writing through a symbolic link replaces the file it points to and keeps
// the link, as writing to the file in place would.
TEST(LabOutputFile, ALinkKeepsPointingAtTheNewContent) {
    ScratchDir dir("lab");
    // The link is relative and points into the subdirectory real.
    fs::create_directory(dir.path() / "real");
    write_file(dir / "real/system.txt", "the old content\n");
    fs::create_symlink("real/system.txt", dir.path() / "link.txt");
    const LabRun r = run_lab({"show", "--seed", "42", "-o", "link.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The link must still be a link, not a regular file put in its place.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(read_file(dir / "real/system.txt"), golden_file(42, "New.System"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.txt", "real"}));
    // real holds exactly one entry, the replaced target, so no temporary file stays beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "real"), fs::directory_iterator()), 1);
}

// ---------------------------------------------------------------------------
// batch and bench: the same bytes whatever the thread count

TEST(LabBatch, SameBytesWhateverTheThreadsAndTheSameSystemsAsShow) {
    // 0..400 is 401 seeds. One thread gives the reference bytes for both formats.
    const std::string range = "0..400";
    const std::string jsonl = lab_output({"batch", "--seeds", range, "--threads", "1"});
    const std::string csv = lab_output({"batch", "--seeds", range, "--format", "csv", "--threads", "1"});
    for (const char* threads : {"2", "3"}) {
        SCOPED_TRACE(threads);
        // More threads must give the same bytes in both formats.
        EXPECT_EQ(lab_output({"batch", "--seeds", range, "--threads", threads}), jsonl);
        EXPECT_EQ(lab_output({"batch", "--seeds", range, "--format", "csv", "--threads", threads}), csv);
    }

    const std::vector<std::string> systems = lines_of(jsonl);
    // One JSON line per seed.
    ASSERT_EQ(systems.size(), 401u);
    std::vector<std::string> rows = lines_of(csv);
    ASSERT_FALSE(rows.empty());
    const std::string header = rows.front();
    rows.erase(rows.begin());
    // The header starts with the seed and planet columns and ends with the star's columns.
    EXPECT_EQ(header.rfind("seed,number,kind,distance,", 0), 0u) << header;
    const std::string star_columns = ",star_mass_ratio,star_luminosity_ratio,star_main_sequence_life,star_age,"
                                     "star_ecosphere_radius,star_greenhouse_radius";
    EXPECT_EQ(header.substr(header.size() - star_columns.size()), star_columns) << header;

    // row walks the CSV rows in step with the planets of each system, in seed order.
    std::size_t row = 0;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const Json sys = Json::parse(systems[i]);
        ASSERT_EQ(sys.at("seed").get<std::size_t>(), i);
        for (const Json& planet : sys.at("planets")) {
            ASSERT_LT(row, rows.size());
            // Each row is the planet's JSON values, cell for cell, in header order.
            std::vector<std::string> cells, names;
            // The extra comma makes getline keep a final empty cell: "9,x," alone yields two
            // cells, while "9,x,," yields three.
            std::stringstream cs(rows[row++] + ","), hs(header);
            for (std::string cell; std::getline(cs, cell, ',');) cells.push_back(cell);
            for (std::string name; std::getline(hs, name, ',');) names.push_back(name);
            // Every row has as many cells as the header has names.
            ASSERT_EQ(cells.size(), names.size()) << rows[row - 1];
            EXPECT_EQ(cells[0], std::to_string(i));
            for (std::size_t k = 1; k < names.size(); ++k) {
                // The star's values close the row, named star_<field>.
                const bool star_field = names[k].rfind("star_", 0) == 0;
                // A star column such as star_age is looked up as "age" in the system's star, after
                // skipping the 5 letters of "star_".
                const Json& v = star_field ? sys.at("star").at(names[k].substr(5)) : planet.at(names[k]);
                // Null becomes an empty cell, a string is copied as it is, and any number must
                // read back to the same double.
                if (v.is_null())
                    EXPECT_EQ(cells[k], "") << names[k];
                else if (v.is_string())
                    EXPECT_EQ(cells[k], v.get<std::string>()) << names[k];
                else
                    EXPECT_TRUE(same_double(v.get<double>(), std::stod(cells[k]))) << names[k] << " " << cells[k];
            }
        }
    }
    // Every row was matched by a planet, and none are left over.
    EXPECT_EQ(row, rows.size()) << "rows without a planet";
    // Seed 42's batch line must be the same JSON as show --seed 42 --format json.
    EXPECT_EQ(Json::parse(systems[42]),
              Json::parse(lab_output({"show", "--seed", "42", "--format", "json"})));
}

TEST(LabBench, SignatureIsFnv1aOfProgressThenReportWhateverTheThreads) {
    // Returns bench's last line, the signature. The line before it must report a rate, a positive
    // number followed by " systems/s"; stod reads only the leading number.
    auto run = [](const std::vector<std::string>& args) {
        const std::vector<std::string> out = lines_of(lab_output(args));
        EXPECT_GE(out.size(), 2u);
        if (out.size() < 2) return std::string();
        EXPECT_NE(out[out.size() - 2].find(" systems/s"), std::string::npos) << out[out.size() - 2];
        EXPECT_GT(std::stod(out[out.size() - 2]), 0.0);
        return out.back();
    };
    const std::string one = run({"bench", "--seeds", "0..300", "--threads", "1"});
    // "signature " followed by 16 hex digits, one for every 4 bits of the 64-bit hash.
    EXPECT_EQ(one.size(), std::string("signature ").size() + 16) << one;
    EXPECT_EQ(run({"bench", "--seeds", "0..300", "--threads", "2"}), one);
    EXPECT_EQ(run({"bench", "--seeds", "0..300", "--threads", "3"}), one);

    // Computed here, byte by byte, from what show prints for seed 41 and the
    // reference files of seed 42: each seed's progress lines, then its report.
    ScratchDir dir("lab");
    // Seed 41's bytes come from a run of show here; seed 42's progress and report come from its
    // reference files.
    const LabRun show41 = run_lab({"show", "--seed", "41", "--progress"}, dir);
    ASSERT_EQ(show41.exit_code, 0);
    ASSERT_FALSE(show41.err.empty());
    // Order matters: each seed's progress lines, then its report, with seed 41 before 42.
    const std::string bytes = show41.err + show41.out + golden_file(42, "stdout.txt") + golden_file(42, "New.System");
    // The start value and multiplier of 64-bit FNV-1a, as the test's name says. Each byte is xored
    // in, then the hash is multiplied, wrapping modulo 2^64.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    char expected[40];
    // %016llx writes 16 lowercase hex digits, with leading zeros.
    std::snprintf(expected, sizeof expected, "signature %016llx", static_cast<unsigned long long>(h));
    EXPECT_EQ(run({"bench", "--seeds", "41..42", "--threads", "1"}), expected);
    EXPECT_EQ(run({"bench", "--seeds", "41..42", "--threads", "2"}), expected);
}

// --expect turns the signature into a check: status 1 and a line saying so
// when it differs, status 0 when it matches; the output is the same either
// way, with the verdict after the signature.
TEST(LabBench, ExpectChecksTheSignature) {
    // Without --expect, the range 41..42 gives three lines, with the signature last.
    const std::string plain = lab_output({"bench", "--seeds", "41..42", "--threads", "1"});
    const std::vector<std::string> lines = lines_of(plain);
    ASSERT_EQ(lines.size(), 3u) << "a range other than the default says nothing of a published signature";
    // The hex digits after "signature ".
    const std::string signature = lines[2].substr(std::string("signature ").size());
    ASSERT_EQ(signature.size(), 16u);

    // The same signature in capitals must still match: the check ignores case.
    std::string upper = signature;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string wrong = signature;
    // Changes only the last digit, '0' to '1' and anything else to '0', giving a signature that
    // differs in one place.
    wrong[15] = wrong[15] == '0' ? '1' : '0';
    struct Case {
        std::string expect;
        int exit_code;
        std::string verdict;
        std::string err;
    };
    // A match exits 0 with nothing on standard error; a mismatch exits 1 and says so on both
    // streams. On a match the verdict quotes the signature in lowercase, even when the expected
    // one was given in capitals; on a mismatch it quotes the expected one.
    const Case cases[] = {
        {signature, 0, "matches the expected signature " + signature, ""},
        {upper, 0, "matches the expected signature " + signature, ""},
        {wrong, 1, "DIFFERS from the expected signature " + wrong,
         "orrery-lab: signature " + signature + " differs from the expected " + wrong + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        ScratchDir dir("lab");
        const LabRun r = run_lab({"bench", "--seeds", "41..42", "--threads", "2", "--expect", c.expect}, dir);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, c.err);
        const std::vector<std::string> out = lines_of(r.out);
        // --expect adds a fourth line, the verdict, and leaves the signature line as it was.
        ASSERT_EQ(out.size(), 4u) << r.out;
        EXPECT_EQ(out[2], lines[2]);
        EXPECT_EQ(out[3], c.verdict);
    }
}

// ---------------------------------------------------------------------------
// find, checked against every planet of a range

struct Found {
    // A planet as find reports it: its system's seed and its number.
    std::uint32_t seed;
    int number;
    bool operator==(const Found&) const = default;
};

// The criteria as a reader of the JSON would apply them.
struct JsonCriteria {
    // args are the find options for this row. The numbers are the inclusive bounds those options
    // mean, in degrees C, Earth gravities, atm and percent of surface water.
    std::vector<std::string> args;
    double temp_lo, temp_hi, g_lo, g_hi, atm_lo, atm_hi, water_lo, water_hi;
    bool runaway_ok;

    // A planet meets the criteria only if it is rocky, none of its four surface values is null,
    // and each converted value lies within its bounds. A runaway greenhouse is allowed only with
    // runaway_ok.
    bool meets(const Json& p) const {
        if (p.at("kind") != "rocky") return false;
        for (const char* f : {"surface_temp", "surface_gravity", "surface_pressure", "hydrosphere"})
            if (p.at(f).is_null()) return false;
        // The report's units are converted as find reads them: kelvin minus 273 to degrees C,
        // millibars over 1000 to atm, and the water fraction times 100 to percent.
        const double t = p.at("surface_temp").get<double>() - 273.0;
        const double g = p.at("surface_gravity").get<double>();
        const double atm = p.at("surface_pressure").get<double>() / 1000.0;
        const double water = p.at("hydrosphere").get<double>() * 100.0;
        return t >= temp_lo && t <= temp_hi && g >= g_lo && g <= g_hi && atm >= atm_lo && atm <= atm_hi &&
               water >= water_lo && water <= water_hi && (runaway_ok || p.at("runaway_greenhouse") == 0);
    }
};

TEST(LabFind, ReportsExactlyThePlanetsThatMeetEveryCriterion) {
    // 1500 seeds, read once from batch and shared by every row of the table.
    const std::string range = "0..1499";
    std::vector<Json> systems;
    for (const std::string& line : lines_of(lab_output({"batch", "--seeds", range}))) systems.push_back(Json::parse(line));
    ASSERT_EQ(systems.size(), 1500u);

    const double inf = std::numeric_limits<double>::infinity();
    // The defaults; a wide set that allows a runaway greenhouse; the same set without it; and a
    // narrow temperature band with any amount of water.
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
        for (const Json& sys : systems)
            for (const Json& p : sys.at("planets"))
                if (c.meets(p)) {
                    // Expected matches come in seed order, then planet order, as batch lists them.
                    expected.push_back({sys.at("seed").get<std::uint32_t>(), p.at("number").get<int>()});
                    expected_planets.push_back(p);
                }

        // The indices matter below: args[4] is the format and args[6] the thread count.
        std::vector<std::string> args = {"find", "--seeds", range, "--format", "jsonl", "--threads", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string jsonl = lab_output(args);
        std::vector<Found> found;
        for (const std::string& line : lines_of(jsonl)) {
            const Json j = Json::parse(line);
            found.push_back({j.at("seed").get<std::uint32_t>(), j.at("planet").at("number").get<int>()});
            // The whole planet record is compared only while the results still agree with the
            // expected list. A difference is then reported once by the final comparison, not as a
            // cascade of mismatched records.
            if (found.size() <= expected_planets.size() && found.back() == expected[found.size() - 1]) {
                EXPECT_EQ(j.at("planet"), expected_planets[found.size() - 1]);
            }
        }
        EXPECT_EQ(found, expected);

        // One thread must give the same bytes as two.
        args[6] = "1";
        EXPECT_EQ(lab_output(args), jsonl) << "depends on the thread count";

        // The text lines name the same planets, one per line.
        args[4] = "text";
        // In text format, each line begins "seed S planet N: ", naming the same planets in the
        // same order.
        const std::vector<std::string> text = lines_of(lab_output(args));
        ASSERT_EQ(text.size(), expected.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::string head =
                "seed " + std::to_string(expected[i].seed) + " planet " + std::to_string(expected[i].number) + ": ";
            EXPECT_EQ(text[i].rfind(head, 0), 0u) << text[i];
        }

        // --limit keeps the first planets in seed order.
        if (expected.size() > 3) {
            // With the limit, the output is exactly the first three text lines.
            args.insert(args.end(), {"--limit", "3"});
            EXPECT_EQ(lab_output(args), text[0] + "\n" + text[1] + "\n" + text[2] + "\n");
        }
    }
    // The table must exercise real matches, not an empty answer.
    JsonCriteria earth = table[0];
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
    // The same 1500 seeds, this time read in both JSON and CSV.
    const std::string range = "0..1499";
    std::vector<Json> systems;
    for (const std::string& line : lines_of(lab_output({"batch", "--seeds", range}))) systems.push_back(Json::parse(line));
    // Each batch CSV row is keyed by its first two cells, the seed and the planet number, so
    // find's CSV can be compared row for row.
    std::map<std::pair<std::uint32_t, int>, std::string> csv_rows;
    const std::vector<std::string> batch_csv = lines_of(lab_output({"batch", "--seeds", range, "--format", "csv"}));
    // Starting at 1 skips the header.
    for (std::size_t i = 1; i < batch_csv.size(); ++i) {
        const std::string& row = batch_csv[i];
        const std::size_t a = row.find(','), b = row.find(',', a + 1);
        csv_rows[{std::stoul(row.substr(0, a)), std::stoi(row.substr(a + 1, b - a - 1))}] = row;
    }

    using Test = std::function<bool(const Json& star, const Json& planet)>;
    // Null becomes NaN, so any comparison with it is false and the planet fails that range.
    auto num = [](const Json& v) { return v.is_null() ? std::nan("") : v.get<double>(); };
    struct Case {
        std::vector<std::string> args;
        Test wanted;
    };
    // --no-defaults drops the Earth-like criteria and leaves only those given; without it, the
    // given criteria narrow the defaults. The JSON holds mass in solar masses, which is compared
    // as Earth masses, and year_days over 365.25 gives years.
    const Case cases[] = {
        // Warm giants: gas giants within 1.5 AU.
        {{"--no-defaults", "--kind", "gas-giant", "--distance", ":1.5"},
         [&](const Json&, const Json& p) { return p.at("kind") == "gas giant" && num(p.at("distance")) <= 1.5; }},
        // Earth masses by the model's factor, around heavier stars; any kind.
        {{"--no-defaults", "--mass", "0.5:2", "--star-mass", "1:"},
         [&](const Json& s, const Json& p) {
             const double m = num(p.at("mass")) * 332775.64;
             return m >= 0.5 && m <= 2 && num(s.at("mass_ratio")) >= 1;
         }},
        {{"--no-defaults", "--kind", "any", "--eccentricity", "0.2:", "--radius", ":3000"},
         [&](const Json&, const Json& p) { return num(p.at("eccentricity")) >= 0.2 && num(p.at("radius")) <= 3000; }},
        {{"--no-defaults", "--kind", "rocky", "--year", "1:2", "--day", ":24"},
         [&](const Json&, const Json& p) {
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
             // A runaway greenhouse rules the planet out only where surface pressure is above 1e-5
             // millibars, as the comment above says the report prints it.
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
                    expected_csv += csv_rows.at({f.seed, f.number}) + "\n";
                }
        // Each case must match more than three planets, so that it shows something.
        EXPECT_GT(expected.size(), 3u) << "the case must hold real matches";

        std::vector<std::string> args = {"find", "--seeds", range, "--format", "jsonl", "--threads", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<Found> found;
        for (const std::string& line : lines_of(lab_output(args))) {
            const Json j = Json::parse(line);
            found.push_back({j.at("seed").get<std::uint32_t>(), j.at("planet").at("number").get<int>()});
        }
        EXPECT_EQ(found, expected);

        // find's CSV must be batch's header followed by batch's own rows for the matching planets.
        args[4] = "csv";
        EXPECT_EQ(lab_output(args), batch_csv.front() + "\n" + expected_csv);

        // A giant's line gives no surface values it does not have.
        args[4] = "text";
        const std::vector<std::string> text = lines_of(lab_output(args));
        EXPECT_EQ(text.size(), expected.size());
        for (const std::string& line : text) {
            const std::string giant_end = " Earth masses, gas giant";
            // A line ending in " Earth masses, gas giant" belongs to a giant and must hold no "
            // atm". Every other line must give its pressure as " atm, ".
            if (line.size() > giant_end.size() && line.substr(line.size() - giant_end.size()) == giant_end)
                EXPECT_EQ(line.find(" atm"), std::string::npos) << line;
            else
                EXPECT_NE(line.find(" atm, "), std::string::npos) << line;
        }
    }
}

// ---------------------------------------------------------------------------
// The progress bar: on a terminal only

TEST(LabProgress, BarOnATerminalOnly) {
    // The child's standard error is the slave side of the pseudo-terminal, so the program sees a
    // terminal there; the test reads what it wrote from the master side.
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ScratchDir terminal_dir("lab");
    Child child({ORRERY_LAB_BINARY, "batch", "--seeds", "0..400", "--threads", "2", "-o", "/dev/null"},
                {.dir = terminal_dir.path(), .stderr_fd = slave});
    // The parent's copy of the slave is closed, so reads on the master fail with EIO once the
    // child, the last holder, ends.
    close(slave);
    std::string seen;
    char buf[4096];
    for (;;) {
        // EINTR is retried; end of data or any other error ends the loop.
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0)
            seen.append(buf, std::size_t(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // EIO once the program has ended
    }
    close(master);
    // The wait comes only after the master has been drained, so the child is never left blocked
    // writing to a terminal nobody reads.
    child.wait(std::chrono::seconds(60));
    // describe gives "exit 0" for a normal exit with status 0.
    EXPECT_EQ(child.describe(), "exit 0");
    // The bar shows the full count 401/401, a rate and the time left.
    EXPECT_NE(seen.find("401/401"), std::string::npos) << seen;
    EXPECT_NE(seen.find("systems/s"), std::string::npos) << seen;
    EXPECT_NE(seen.find("left"), std::string::npos) << seen;

    // The same run with standard error in a file: not a word.
    ScratchDir dir("lab");
    // The same run, with standard error captured into a file, prints nothing there.
    const LabRun r = run_lab({"batch", "--seeds", "0..400", "--threads", "2", "-o", "/dev/null"}, dir);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
}

// What a terminal sees of a run whose standard error is a pseudo-terminal;
// `when_seen` is called with the text so far after each read and may stop
// the run (by a signal).
std::string terminal_of_run(const std::vector<std::string>& args, const std::function<void(Child&, const std::string&)>& when_seen,
                            std::string* describe) {
    // The same pseudo-terminal arrangement as BarOnATerminalOnly, with a callback after each read.
    int master = -1, slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ScratchDir dir("lab");
    std::vector<std::string> argv = {ORRERY_LAB_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    Child child(argv, {.dir = dir.path(), .stderr_fd = slave});
    close(slave);
    std::string seen;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
            seen.append(buf, std::size_t(n));
            // when_seen gets the whole text so far, not just the new chunk, so it can find text
            // that was split across reads.
            when_seen(child, seen);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the program has ended
        }
    }
    // Closing the master and then waiting collects the child's status, which describe receives as
    // "exit N" or "killed by signal N".
    close(master);
    child.wait(std::chrono::seconds(60));
    *describe = child.describe();
    return seen;
}

TEST(LabProgress, QuietLeavesTheTerminalAlone) {
    // Each command that shows progress, run with --quiet.
    for (const char* command : {"batch", "find", "stats", "bench"}) {
        SCOPED_TRACE(command);
        std::string how;
        const std::string seen = terminal_of_run(
            {command, "--seeds", "0..400", "--threads", "2", "--quiet"}, [](Child&, const std::string&) {}, &how);
        EXPECT_EQ(how, "exit 0");
        // Neither a rate nor a carriage return, which the bar uses to redraw its line, may reach
        // the terminal.
        EXPECT_EQ(seen.find("systems/s"), std::string::npos) << seen;
        EXPECT_EQ(seen.find('\r'), std::string::npos) << seen;
    }
}

// Stopped with Ctrl-C or SIGTERM, the run takes its bar off the terminal
// before it dies, so that the shell's prompt starts on a clean line.
TEST(LabProgress, BarIsClearedWhenTheRunIsStopped) {
    // SIGINT is what Ctrl-C sends.
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        bool sent = false;
        std::string how;
        // A run long enough that it is still going when the signal is sent.
        const std::string seen = terminal_of_run(
            {"batch", "--seeds", "0..4000000", "--threads", "1", "-o", "/dev/null"},
            [&](Child& child, const std::string& so_far) {
                // The signal is sent only once, as soon as the bar has shown a rate.
                if (!sent && so_far.find("systems/s") != std::string::npos) {
                    child.signal(sig);
                    sent = true;
                }
            },
            &how);
        ASSERT_TRUE(sent) << seen;
        // The program must die of the signal; exiting with a status does not count.
        EXPECT_EQ(how, "killed by signal " + std::to_string(sig)) << "it must die of the signal";
        // A carriage return, then the ANSI sequence that erases to the end of the line. It must be
        // the last thing written.
        const std::string erase = "\r\033[K";
        ASSERT_GE(seen.size(), erase.size());
        EXPECT_EQ(seen.substr(seen.size() - erase.size()), erase) << "the bar was left on the terminal";
    }
}

// ---------------------------------------------------------------------------
// The JSON schema in the repository accepts real output

// Every field of the schema names its unit (or says it has none), and the
// schema and the README give the model's Earth masses per solar mass as the
// library holds it.
TEST(LabSchema, EveryFieldNamesItsUnit) {
    // The schema is read from the source tree given by ORRERY_SOURCE_DIR.
    const Json schema = Json::parse(read_file(fs::path(ORRERY_SOURCE_DIR) / "docs/system.schema.json"));
    // A description names its unit if it contains any of these words. "dimensionless", "no unit"
    // and "relative to" count for quantities without a unit.
    const char* const units[] = {"AU", "solar masses", "km", "g/cm3", "days", "hours", "years", "cm/s",
                                 "cm/s2", "Earth gravities", "millibars", "kelvin", "degrees", "dimensionless",
                                 "no unit", "relative to"};
    for (const char* record : {"star", "planet"}) {
        for (const auto& [name, field] : schema.at("$defs").at(record).at("properties").items()) {
            if (name == "kind") continue;  // a word, not a quantity
            SCOPED_TRACE(std::string(record) + "." + name);
            const std::string description = field.value("description", "");
            bool named = false;
            // Any one word found is enough.
            for (const char* unit : units) named = named || description.find(unit) != std::string::npos;
            EXPECT_TRUE(named) << description;
        }
    }
    char factor[32];
    // EARTH_MASSES_PER_SOLAR_MASS printed to two decimals, such as "332775.64".
    std::snprintf(factor, sizeof factor, "%.2f", EARTH_MASSES_PER_SOLAR_MASS);
    std::string with_comma = factor;
    // The comma goes three digits before the point: the '.' at index 6 puts it at index 3, giving
    // "332,775.64". The ASSERT pins the library's value itself.
    with_comma.insert(with_comma.find('.') - 3, ",");
    ASSERT_EQ(with_comma, "332,775.64");
    // The factor, written with the comma, must appear in the schema's description, in the planet
    // mass description and in the README.
    for (const std::string& text : {schema.at("description").get<std::string>(),
                                    schema.at("$defs").at("planet").at("properties").at("mass").at("description").get<std::string>(),
                                    read_file(fs::path(ORRERY_SOURCE_DIR) / "README.md")})
        EXPECT_NE(text.find(with_comma), std::string::npos) << text.substr(0, 200);
}

TEST(LabSchema, RealOutputValidates) {
    // Skipped where python3 or its jsonschema module is missing; the import is tried from the
    // temporary directory.
    const std::string python = find_on_path("python3");
    if (python.empty() ||
        run_child({python, "-c", "import jsonschema"}, {.dir = fs::temp_directory_path()})->describe() != "exit 0")
        GTEST_SKIP() << "python3 with the jsonschema module is not installed";
    // The documents written here are passed to the script by path.
    ScratchDir dir("lab");
    // Seeds with gas giants, a resonant planet and an airless rocky planet.
    write_file(dir / "batch.jsonl", lab_output({"batch", "--seeds", "0..200"}) +
                                        lab_output({"batch", "--seeds", "4294967295..4294967295"}));
    // A single show document, read as one JSON value rather than as lines.
    write_file(dir / "show.json", lab_output({"show", "--seed", "2450", "--format", "json"}));
    // An empty star must fail validation, so the schema is shown to reject something.
    write_file(dir / "bad.json", R"({"seed": 1, "star": {}, "planets": []})");
    const fs::path script = dir / "check.py";
    // The script checks the schema itself, validates every document, requires both planet kinds to
    // occur, requires bad.json to be invalid, and prints the number of documents.
    write_file(script,
               "import json, sys, jsonschema\n"
               "schema = json.load(open(sys.argv[1]))\n"
               "jsonschema.Draft202012Validator.check_schema(schema)\n"
               "v = jsonschema.Draft202012Validator(schema)\n"
               "docs = [json.loads(l) for l in open(sys.argv[2])] + [json.load(open(sys.argv[3]))]\n"
               "for d in docs: v.validate(d)\n"
               "kinds = {p['kind'] for d in docs for p in d['planets']}\n"
               "assert kinds == {'rocky', 'gas giant'}, kinds\n"
               "assert not v.is_valid(json.load(open(sys.argv[4])))\n"
               "print(len(docs))\n");
    auto check = run_child({python, script.string(), std::string(ORRERY_SOURCE_DIR) + "/docs/system.schema.json",
                            (dir / "batch.jsonl").string(), (dir / "show.json").string(), (dir / "bad.json").string()},
                           {.dir = dir.path()});
    EXPECT_EQ(check->describe(), "exit 0") << check->out() << check->err();
    // 201 systems from 0..200, one from the last seed and one from show make 203.
    EXPECT_EQ(check->out(), "203\n");
    EXPECT_EQ(check->err(), "");
}

// ---------------------------------------------------------------------------
// The story of a formation as JSON lines

// The fields each kind of event carries after "pass" and "event", in order.
std::vector<std::string> fields_of(AccretionEventKind kind) {
    // The order here is the key order every JSON line must have.
    switch (kind) {
        case AccretionEventKind::skip: return {"distance", "eccentricity"};
        case AccretionEventKind::inject: return {"distance", "eccentricity", "dust_density", "critical_mass"};
        case AccretionEventKind::grow: return {"mass", "inner_reach", "outer_reach", "takes_gas"};
        case AccretionEventKind::bands: return {"bands"};
        case AccretionEventKind::fail: return {};
        case AccretionEventKind::merge:
        // merge and insert carry the same fields.
        case AccretionEventKind::insert: return {"index", "distance", "eccentricity", "mass", "is_gas_giant"};
    }
    // Reached only for a value outside the named kinds, which carries no fields.
    return {};
}

TEST(LabStory, JsonLinesCarryEveryEventToTheBit) {
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The formation recorded in-process for the same seed is the reference for every line.
        const Formation f = record_formation(seed);
        const std::vector<std::string> lines = lines_of(lab_output({"story", "--seed", std::to_string(seed), "--format", "jsonl"}));
        // One line per recorded event.
        ASSERT_EQ(lines.size(), f.events.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const AccretionEvent& e = f.events[i];
            SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
            const Json j = Json::parse(lines[i]);
            std::vector<std::string> keys;
            // items() of ordered_json gives the keys in written order, so both the set of keys and
            // their order are compared.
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
            // Every real field present must equal the recorded value to the bit.
            for (const auto& [name, value] : reals)
                if (j.contains(name)) { ASSERT_TRUE(same_double(value, j[name].get<double>())) << name; }
            if (j.contains("takes_gas")) { ASSERT_EQ(j["takes_gas"], e.takes_gas); }
            if (j.contains("index")) { ASSERT_EQ(j["index"].get<std::size_t>(), e.index); }
            if (j.contains("is_gas_giant")) { ASSERT_EQ(j["is_gas_giant"], e.is_gas_giant); }
            // Each band's edges are compared bit for bit, along with its two flags.
            if (j.contains("bands")) {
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
    const std::string python = find_on_path("python3");
    if (python.empty() ||
        run_child({python, "-c", "import jsonschema"}, {.dir = fs::temp_directory_path()})->describe() != "exit 0")
        GTEST_SKIP() << "python3 with the jsonschema module is not installed";
    ScratchDir dir("lab");
    // The stories of two seeds are joined and validated together.
    write_file(dir / "story.jsonl", lab_output({"story", "--seed", "42", "--format", "jsonl"}) +
                                        lab_output({"story", "--seed", "21", "--format", "jsonl"}));
    const fs::path script = dir / "check.py";
    // Besides validating every line, the script requires all seven event kinds to occur and each
    // hand-written bad event to be rejected. These are a grow missing fields, a fail with pass 0,
    // an insert whose flag is 2, a skip with an extra field, and an unknown event.
    write_file(script,
               "import json, sys, jsonschema\n"
               "schema = json.load(open(sys.argv[1]))\n"
               "jsonschema.Draft202012Validator.check_schema(schema)\n"
               "v = jsonschema.Draft202012Validator(schema)\n"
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
    // The script must have validated as many events as the file has lines.
    EXPECT_EQ(check->out(), std::to_string(lines_of(read_file(dir / "story.jsonl")).size()) + "\n");
    EXPECT_EQ(check->err(), "");
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
