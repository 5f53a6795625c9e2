// The search criteria as every front end shares them: the table that names
// each interval criterion and reads its value, the two starting points
// (Earth-like and none), the kinds of planet, and the star's part.
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden.h"
#include <orrery/orrery.h>

namespace orrery::testing {
namespace {

// Infinite ends stand for an open side of an interval; nan stands in the planet record for a value
// the model could not compute.
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Every field read by an interval criterion holds a plain finite value, so each criterion has a
// definite value to compare. The kind test makes a giant or a runaway from it by setting one flag,
// so the unchanged record counts as rocky with no runaway greenhouse.
Planet rocky_planet() {
    Planet p;
    p.distance = 1.3;
    p.eccentricity = 0.07;
    p.mass = 2.5e-6;
    p.radius = 6100.0;
    p.year_days = 500.0;
    p.day_hours = 30.0;
    p.surface_temp = 290.0;
    p.surface_gravity = 0.9;
    p.surface_pressure = 800.0;
    p.hydrosphere = 0.6;
    return p;
}

// Only the mass ratio is set: it is the one star field the expected values below read.
Star star_of(double mass) {
    Star s;
    s.mass_ratio = mass;
    return s;
}

// Each criterion by its name, with its value worked out here from the record
// in the unit its help names.
struct Expected {
    // Two spellings of one criterion: name with hyphens as typed on the command line, keyword with
    // underscores. Both must find the same table entry.
    const char* name;
    const char* keyword;
    // Worked out by the test itself, so the criterion's own reader is checked against it
    // independently.
    double value;
    // True for the four criteria that name a surface, the same four a gas-giant search is told it
    // can never meet.
    bool surface_only;
};

// Traced for rocky_planet: 290 K gives 17 °C, 800 gives 0.8, 0.6 gives 60 %, 2.5e-6 solar masses
// gives about 0.832 Earth masses, 500 days gives about 1.369 years.
std::vector<Expected> expected_values(const Planet& p, const Star& s) {
    return {
        {"temp-c", "temp_c", p.surface_temp - 273.0, true},
        {"gravity", "gravity", p.surface_gravity, true},
        {"pressure", "pressure", p.surface_pressure / 1000.0, true},
        {"hydrosphere", "hydrosphere", p.hydrosphere * 100.0, true},
        {"mass", "mass", p.mass * 332775.64, false},
        {"distance", "distance", p.distance, false},
        {"eccentricity", "eccentricity", p.eccentricity, false},
        {"radius", "radius", p.radius, false},
        {"year", "year", p.year_days / 365.25, false},
        {"day", "day", p.day_hours, false},
        {"star-mass", "star_mass", s.mass_ratio, false},
    };
}

TEST(Criteria, TableNamesEveryIntervalOnceAndReadsItsValueInItsUnit) {
    const Planet p = rocky_planet();
    const Star s = star_of(0.93);
    const std::vector<Expected> expected = expected_values(p, s);
    // A criterion added to the table without an expected row fails here instead of going
    // unchecked.
    ASSERT_EQ(interval_criteria().size(), expected.size());

    std::set<std::string> names;
    // The set drops a repeated name, so its size falls below the table's count and the check after
    // the loop fails. Every entry must also carry help text.
    for (const IntervalCriterion& c : interval_criteria()) {
        names.insert(c.name);
        EXPECT_NE(std::strlen(c.help), 0u) << c.name;
    }
    EXPECT_EQ(names.size(), expected.size()) << "a name is used twice";

    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // Both spellings must return the very same entry by pointer, so the name and the keyword
        // cannot drift into two records.
        const IntervalCriterion* c = find_interval_criterion(e.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(find_interval_criterion(e.keyword), c);
        EXPECT_STREQ(c->keyword, e.keyword);
        EXPECT_EQ(c->surface_only, e.surface_only);
        // Compared exactly, not within a tolerance: a formula that is equal on paper but grouped
        // differently may round to another double.
        EXPECT_EQ(c->value(s, p), e.value);

        // The criterion's own interval decides, and no other: from no
        // criteria at all, narrowing just this one to the value keeps the
        // planet, moving it one step past the value loses it.
        Criteria k = Criteria::none();
        // The interval field is a pointer to a Criteria member, so these three probes reach every
        // criterion alike. The one-point interval [v, v] keeping the planet shows both ends are
        // inclusive.
        k.*(c->interval) = Interval{e.value, e.value};
        EXPECT_TRUE(meets(p, s, k));
        // nextafter shifts the bound by one ulp, the smallest possible miss, so any slack in the
        // comparison would let the planet through.
        k.*(c->interval) = Interval{std::nextafter(e.value, inf), inf};
        EXPECT_FALSE(meets(p, s, k));
        k.*(c->interval) = Interval{-inf, std::nextafter(e.value, -inf)};
        EXPECT_FALSE(meets(p, s, k));
    }
    // Neither a prefix of a name nor the empty string finds anything: lookup needs a whole name or
    // keyword.
    EXPECT_EQ(find_interval_criterion("temp"), nullptr);
    EXPECT_EQ(find_interval_criterion(""), nullptr);
}

TEST(Criteria, EarthLikeDefaultsAndNoneAtAll) {
    const Criteria d = Criteria::earth_like();
    EXPECT_EQ(d.kind, PlanetKind::rocky);
    EXPECT_FALSE(d.allow_runaway_greenhouse);
    struct Bounds {
        const char* name;
        double lo, hi;
    };
    // Four surface criteria are bounded and the other seven are open at both ends. In none, every
    // one of the eleven is open.
    const Bounds earth_like[] = {{"temp-c", 0, 30},       {"gravity", 0.8, 1.2},   {"pressure", 0.5, 2},
                                 {"hydrosphere", 30, 90}, {"mass", -inf, inf},     {"distance", -inf, inf},
                                 {"eccentricity", -inf, inf}, {"radius", -inf, inf}, {"year", -inf, inf},
                                 {"day", -inf, inf},      {"star-mass", -inf, inf}};
    for (const Bounds& b : earth_like) {
        const IntervalCriterion* c = find_interval_criterion(b.name);
        ASSERT_NE(c, nullptr) << b.name;
        EXPECT_EQ((d.*(c->interval)).lo, b.lo) << b.name;
        EXPECT_EQ((d.*(c->interval)).hi, b.hi) << b.name;
        EXPECT_TRUE((Criteria::none().*(c->interval)).is_everything()) << b.name;
    }

    // No criteria: every planet of the reference systems, giants, airless
    // rocks and runaway greenhouses alike.
    std::size_t planets = 0, giants = 0;
    // Reference systems from the golden seeds, so the loop runs over real output of the model, not
    // hand-built records.
    for (std::uint32_t seed : golden_seeds()) {
        const System system = make_system(seed);
        for (const Planet& p : system.planets) {
            EXPECT_TRUE(meets(p, system.star, Criteria::none())) << "seed " << seed;
            ++planets;
            // The giant count proves the seeds cover both giants and other planets, so none is
            // shown to admit every kind.
            giants += p.is_gas_giant != 0;
        }
    }
    EXPECT_GT(giants, 0u);
    EXPECT_GT(planets, giants);

    // Even values the model could not compute pass when nothing is asked of
    // them, and fail as soon as something is.
    Planet odd = rocky_planet();
    odd.surface_temp = nan;
    odd.radius = nan;
    EXPECT_TRUE(meets(odd, star_of(1.0), Criteria::none()));
    Criteria radius_asked = Criteria::none();
    // Even an interval this wide rejects a NaN radius, because every comparison with NaN is false.
    radius_asked.radius_km = Interval{0, inf};
    EXPECT_FALSE(meets(odd, star_of(1.0), radius_asked));
    // The message names the Earth-like range: the default-constructed criteria bound temp-c, so
    // the NaN temperature must fail.
    EXPECT_FALSE(meets(odd, star_of(1.0), Criteria{})) << "NaN temperature met the Earth-like range";
}

TEST(Criteria, KindAndRunawayGreenhouse) {
    Planet rock = rocky_planet();
    Planet giant = rocky_planet();
    giant.is_gas_giant = 1;
    // The same marker the environment pipeline stores in a giant's surface fields; the chained
    // assignment puts it in all four.
    giant.surface_temp = giant.surface_gravity = giant.surface_pressure = giant.hydrosphere = HUGE_VALUE;
    Planet runaway = rocky_planet();
    runaway.runaway_greenhouse = 1;
    const Star s = star_of(1.0);

    struct Case {
        PlanetKind kind;
        bool allow_runaway;
        bool rock, giant, runaway;
    };
    // There is no gas-giant row without runaway: a runaway flag only ever appears on the rocky
    // record, which the gas_giant kind rejects anyway.
    const Case cases[] = {
        {PlanetKind::rocky, false, true, false, false},
        {PlanetKind::rocky, true, true, false, true},
        {PlanetKind::gas_giant, true, false, true, false},
        {PlanetKind::any, false, true, true, false},
        {PlanetKind::any, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(planet_kind_name(c.kind)) + (c.allow_runaway ? " allowing runaway" : ""));
        Criteria k = Criteria::none();
        k.kind = c.kind;
        k.allow_runaway_greenhouse = c.allow_runaway;
        EXPECT_EQ(meets(rock, s, k), c.rock);
        EXPECT_EQ(meets(giant, s, k), c.giant);
        EXPECT_EQ(meets(runaway, s, k), c.runaway);
    }

    // A giant's surface markers are no values: a bounded surface criterion
    // never takes them, however wide.
    Criteria wide = Criteria::none();
    // Only the upper bound is finite here. The rock's 17 °C passes, while the giant fails.
    wide.temp_c = Interval{-inf, 1e300};
    EXPECT_FALSE(meets(giant, s, wide));
    EXPECT_TRUE(meets(rock, s, wide));

    // Parsing takes the exact spellings, including "gas giant" with a space, and reads back each
    // name that planet_kind_name produces.
    EXPECT_EQ(parse_planet_kind("rocky"), PlanetKind::rocky);
    EXPECT_EQ(parse_planet_kind("gas-giant"), PlanetKind::gas_giant);
    EXPECT_EQ(parse_planet_kind("gas giant"), PlanetKind::gas_giant);
    EXPECT_EQ(parse_planet_kind("any"), PlanetKind::any);
    for (PlanetKind k : {PlanetKind::rocky, PlanetKind::gas_giant, PlanetKind::any})
        EXPECT_EQ(parse_planet_kind(planet_kind_name(k)), k);
    // No trimming, case folding or partial match: each of these throws std::invalid_argument.
    for (const char* bad : {"", "Rocky", "gas", "giant", "rocky ", "all"})
        EXPECT_THROW(parse_planet_kind(bad), std::invalid_argument) << bad;
}

// Gas giants asked for a surface they lack can never match; said at once,
// rather than after a search through every seed.
TEST(Criteria, SaysWhenNothingCanMatch) {
    // Earth-like bounds all four surface criteria, so with the gas_giant kind the message must
    // name each of them.
    Criteria giants = Criteria::earth_like();
    giants.kind = PlanetKind::gas_giant;
    const std::string why = why_nothing_can_match(giants);
    EXPECT_NE(why.find("gas giants have no surface"), std::string::npos) << why;
    for (const char* name : {"temp-c", "gravity", "pressure", "hydrosphere"})
        EXPECT_NE(why.find(name), std::string::npos) << why;

    Criteria hot_jupiters = Criteria::none();
    hot_jupiters.kind = PlanetKind::gas_giant;
    hot_jupiters.distance_au = Interval{-inf, 1.0};
    // A distance bound alone leaves giants possible, and an empty string means nothing rules the
    // search out.
    EXPECT_EQ(why_nothing_can_match(hot_jupiters), "");
    hot_jupiters.gravity = Interval{0, 2};
    // One bounded surface criterion is enough. The message lists just the criteria that caused it,
    // inside the parentheses.
    EXPECT_EQ(why_nothing_can_match(hot_jupiters),
              "gas giants have no surface, so none has the surface values asked for (gravity)");
    // Neither the default-constructed criteria nor none ask a gas giant for a surface, so both
    // report nothing.
    EXPECT_EQ(why_nothing_can_match(Criteria{}), "");
    EXPECT_EQ(why_nothing_can_match(Criteria::none()), "");
}

// The star's mass and the planet's distance decide together, over real
// systems: warm giants around lighter stars, counted straight from the
// records.
TEST(Criteria, StarAndPlanetTogetherOverRealSystems) {
    Criteria k = Criteria::none();
    k.kind = PlanetKind::gas_giant;
    k.distance_au = Interval{-inf, 1.5};
    k.star_mass = Interval{-inf, 0.95};
    std::size_t expected = 0, found = 0, systems_with = 0, systems_found = 0;
    // Six hundred seeds; the count check after the loop makes sure some of them give a real match.
    for (std::uint32_t seed = 0; seed < 600; ++seed) {
        const System s = make_system(seed);
        bool any = false;
        for (const Planet& p : s.planets) {
            // Worked out straight from the record, with <= matching the inclusive upper ends of
            // the two intervals.
            const bool want = p.is_gas_giant && p.distance <= 1.5 && s.star.mass_ratio <= 0.95;
            expected += want;
            any = any || want;
            found += meets(p, s.star, k);
            // Stops at the first disagreeing planet and names its seed.
            ASSERT_EQ(meets(p, s.star, k), want) << "seed " << seed;
        }
        systems_with += any;
        // any_planet_meets must be true for exactly the systems that hold at least one matching
        // planet.
        systems_found += any_planet_meets(s, k);
    }
    EXPECT_GT(expected, 0u) << "the case must hold real matches";
    EXPECT_EQ(found, expected);
    EXPECT_EQ(systems_found, systems_with);
}

TEST(Criteria, IntervalTextReadsBackAsTheSameInterval) {
    struct Case {
        Interval interval;
        const char* text;
    };
    // An open end prints as an empty side, and numbers print as the shortest text that reads back.
    // 0.1 + 0.2 needs 17 significant digits, 0.3 + 0.3 prints as 0.6, and 2e20 prints in exponent
    // form.
    const Case cases[] = {
        {{0.0, 30.0}, "0:30"},   {{0.8, 1.2}, "0.8:1.2"}, {{-inf, 1.0}, ":1"},      {{10.0, inf}, "10:"},
        {{-inf, inf}, ":"},      {{-10.5, 0.0}, "-10.5:0"}, {{1e-3, 2e20}, "0.001:2e+20"},
        {{0.1 + 0.2, 0.3 + 0.3}, "0.30000000000000004:0.6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(interval_text(c.interval), c.text);
        const Interval back = parse_interval(interval_text(c.interval));
        EXPECT_EQ(back.lo, c.interval.lo) << c.text;
        EXPECT_EQ(back.hi, c.interval.hi) << c.text;
    }
    // A default Interval is open at both ends. A bound near the largest double still counts as a
    // bound.
    EXPECT_TRUE(Interval{}.is_everything());
    EXPECT_FALSE((Interval{-inf, 1e308}).is_everything());
}

// The criteria written back as find's options: nothing for the defaults,
// the changes from whichever start says it in fewer options.
TEST(Criteria, ArgumentsNameTheChangesFromTheNearerStart) {
    struct Case {
        const char* what;
        Criteria criteria;
        const char* arguments;
    };
    Criteria warmer = Criteria::earth_like();
    warmer.temp_c = Interval{10, 40};
    warmer.allow_runaway_greenhouse = true;
    Criteria wider = Criteria::earth_like();
    wider.gravity = Interval{};
    Criteria hot_jupiters = Criteria::none();
    hot_jupiters.kind = PlanetKind::gas_giant;
    hot_jupiters.distance_au = Interval{-inf, 1};
    Criteria rocky_no_runaway = Criteria::none();
    rocky_no_runaway.kind = PlanetKind::rocky;
    // none's runaway allowance cannot be taken away by an option. The text therefore starts from
    // Earth-like, which is already rocky without runaway, and reopens its four surface ranges.
    rocky_no_runaway.allow_runaway_greenhouse = false;  // no option takes it away from none
    Criteria heavy_star = Criteria::none();
    heavy_star.star_mass = Interval{1.1, inf};
    heavy_star.mass_earth = Interval{0.5, 2};
    // Each expected string is the shorter of the two starts. For the hot jupiters, starting from
    // Earth-like would need the kind, four reopened ranges and the distance, where none needs only
    // three options.
    const Case cases[] = {
        {"defaults", Criteria::earth_like(), ""},
        {"none", Criteria::none(), "--no-defaults"},
        {"warmer", warmer, "--temp-c 10:40 --allow-runaway"},
        {"wider", wider, "--gravity :"},
        {"hot jupiters", hot_jupiters, "--no-defaults --kind gas-giant --distance :1"},
        {"rocky, no runaway", rocky_no_runaway,
         "--temp-c : --gravity : --pressure : --hydrosphere :"},
        {"heavy star", heavy_star, "--no-defaults --mass 0.5:2 --star-mass 1.1:"},
    };
    for (const Case& c : cases) EXPECT_EQ(criteria_arguments(c.criteria), c.arguments) << c.what;
}

}  // namespace
}  // namespace orrery::testing
