// The values the programs' options take, read in-process: moments, seeds,
// ranges of seeds and intervals, and the criteria's Earth-like defaults.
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

#include <orrery/orrery.h>

#include "support/child_process.h"
#include "support/doubles.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "common/errors.h"
#include "common/parse.h"
#include "lab_run.h"

namespace orrery::testing {
namespace {

// The calendar arithmetic agrees with the C library's over four centuries,
// leap days and century years included.
TEST(LabAt, AgreesWithTheCLibraryCalendar) {
    // Steps of 86400 * 7 + 3607 = 608407 seconds, a week plus just over an hour, so the time of
    // day drifts from sample to sample; t starts below zero and ends above 4294967295, and both
    // functions must agree on all of those times.
    for (std::int64_t t = -2208988800LL; t < 10413792000LL; t += 86400LL * 7 + 3607) {
        const std::time_t tt = static_cast<std::time_t>(t);
        std::tm tm{};
        ASSERT_NE(gmtime_r(&tt, &tm), nullptr);
        char text[32];
        // Renders the time in exactly the form seed_from_utc reads: four-digit year and two-digit
        // fields.
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
        ASSERT_EQ(common::seed_from_utc(text), seed_from_time(t)) << text;
    }
    // Both expectations are worked values: 951782400 is 11016 whole days, a midnight, and
    // 1709251199 is one second short of 19783 whole days, the last second of a day.
    EXPECT_EQ(common::seed_from_utc("2000-02-29 00:00:00"), 951782400u);
    EXPECT_EQ(common::seed_from_utc("2024-02-29 23:59:59"), 1709251199u);
}

// Each text fails a different check: Feb 29 in a non-leap year and in 1900, month 13, April 31,
// hour 24, minute 60, second 60, a missing time, an unpadded month, a trailing zone letter, a word
// and the empty string.
TEST(LabAt, RejectsWhatIsNotADateAndTime) {
    for (const char* bad :
         {"2023-02-29 00:00:00", "1900-02-29 00:00:00", "2000-13-01 00:00:00", "2000-04-31 00:00:00",
          "2000-01-01 24:00:00", "2000-01-01 00:60:00", "2000-01-01 00:00:60", "2000-01-01", "2000-1-01 00:00:00",
          "2000-01-01 00:00:00Z", "yesterday", ""})
        EXPECT_THROW(common::seed_from_utc(bad), common::UsageError) << bad;
}

// Seeds are plain unsigned decimal numbers over the full 32-bit range; leading zeros are allowed,
// while signs, overflow, exponents, spaces around the digits and hex are refused.
TEST(LabParse, SeedsAndRanges) {
    EXPECT_EQ(common::parse_seed("0"), 0u);
    EXPECT_EQ(common::parse_seed("4294967295"), 4294967295u);
    EXPECT_EQ(common::parse_seed("000042"), 42u);
    for (const char* bad : {"", "-1", "+1", "4294967296", "99999999999999999999999", "1e3", " 1", "1 ", "0x10"})
        EXPECT_THROW(common::parse_seed(bad), common::UsageError) << bad;

    // Both ends are inclusive, so the whole range holds 4294967296 seeds, one more than a 32-bit
    // count can hold; size() must return a wider type.
    const SeedRange whole = common::parse_seed_range("0..4294967295");
    EXPECT_EQ(whole.first, 0u);
    EXPECT_EQ(whole.last, 4294967295u);
    EXPECT_EQ(whole.size(), 4294967296ull);
    const SeedRange one = common::parse_seed_range("7..7");
    EXPECT_EQ(one.size(), 1u);
    // Refuses reversed ranges, a missing end, extra dots, a third end, letters, a dash and the
    // empty string.
    for (const char* bad : {"5..4", "1..", "..2", "1...2", "1..2..3", "a..b", "1-2", ""})
        EXPECT_THROW(common::parse_seed_range(bad), common::UsageError) << bad;
}

// An empty side of the colon means unbounded on that side, giving an infinite bound; equal ends
// and exponents in either case are accepted.
TEST(LabParse, CriterionRanges) {
    struct Case {
        const char* text;
        double lo, hi;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case good[] = {{"5:25", 5, 25},     {"-10.5:0", -10.5, 0}, {"1:1", 1, 1},          {"0.9:", 0.9, inf},
                         {":1.5", -inf, 1.5}, {":", -inf, inf},      {"1e-3:2E2", 1e-3, 200}};
    for (const Case& c : good) {
        const Interval i = common::parse_interval(c.text);
        EXPECT_EQ(i.lo, c.lo) << c.text;
        EXPECT_EQ(i.hi, c.hi) << c.text;
    }
    // Refuses a lone number, reversed ends, a third part, a comma, a leading space, NaN, trailing
    // text and the empty string.
    for (const char* bad : {"5", "25:5", "a:b", "1:2:3", "1,5:2", " 1:2", "nan:1", "1:2x", ""})
        EXPECT_THROW(common::parse_interval(bad), common::UsageError) << bad;
}

// The defaults describe an Earth-like world, with both ends of each range
// included and anything the model could not compute left out.
TEST(LabCriteria, EarthLikeByDefault) {
    Planet earth;
    earth.surface_temp = 288.0;  // 15 C as the report counts it
    earth.surface_gravity = 1.0;
    earth.surface_pressure = 1013.0;
    earth.hydrosphere = 0.7;
    const Criteria c;
    // The unchanged planet must pass, so each case below differs from a passing planet in one
    // field only.
    ASSERT_TRUE(meets(earth, Star{}, c));

    struct Case {
        const char* what;
        void (*change)(Planet&);
        bool meets;
    };
    // The cases pin both ends of each default range as inclusive: 273 to 303 K, 0.8 to 1.2 g,
    // pressure 500 to 2000 in the units where Earth's is 1013, and water cover 0.3 to 0.9; a NaN
    // temperature or pressure fails.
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
    // allow_runaway_greenhouse lifts only that rule: the planet is otherwise the passing Earth.
    Planet hot = earth;
    hot.runaway_greenhouse = 1;
    Criteria lenient;
    lenient.allow_runaway_greenhouse = true;
    EXPECT_TRUE(meets(hot, Star{}, lenient));
}

}  // namespace
}  // namespace orrery::testing
