// The search criteria: the table that names them, and the test of a planet
// against them.
#include <orrery/criteria.h>
#include <orrery/system.h>

#include "text/decimal.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace orrery {

namespace {

// NaN stands for a value a planet does not have: the surface values of a gas giant (surface) and
// the largest moon's mass of a planet without moons.
constexpr double NOT_A_VALUE = std::numeric_limits<double>::quiet_NaN();

// A gas giant's surface values are markers, not values.
double surface(const Planet& p, double v) { return p.is_gas_giant ? NOT_A_VALUE : v; }

// The values as the report and find's lines give them: degrees C are kelvin
// less 273.0, atmospheres are millibars / 1000, the year is days / 365.25.
constexpr IntervalCriterion INTERVAL_CRITERIA[] = {
    {"temp-c", "temp_c", "Surface temperature in degrees C: kelvin - 273", &Criteria::temp_c,
     [](const Star&, const Planet& p) { return surface(p, p.surface_temp - 273.0); }, true, {-273.0, HUGE_VAL}},
    {"gravity", "gravity", "Surface gravity in Earth gravities", &Criteria::gravity,
     [](const Star&, const Planet& p) { return surface(p, p.surface_gravity); }, true, {0.0, HUGE_VAL}},
    {"pressure", "pressure", "Surface pressure in atmospheres as the report counts them, millibars / 1000",
     &Criteria::pressure_atm, [](const Star&, const Planet& p) { return surface(p, p.surface_pressure / 1000.0); },
     true, {0.0, HUGE_VAL}},
    {"hydrosphere", "hydrosphere", "Surface covered by water, percent", &Criteria::hydrosphere_pct,
     [](const Star&, const Planet& p) { return surface(p, p.hydrosphere * 100.0); }, true, {0.0, 100.0}},
    {"mass", "mass", "Planet mass in Earth masses (332,775.64 to the solar mass, as the report counts them)",
     &Criteria::mass_earth, [](const Star&, const Planet& p) { return p.mass * EARTH_MASSES_PER_SOLAR_MASS; },
     false, {0.0, HUGE_VAL}},
    {"distance", "distance", "Distance from the star (semi-major axis) in AU", &Criteria::distance_au,
     [](const Star&, const Planet& p) { return p.distance; }, false, {0.0, HUGE_VAL}},
    {"eccentricity", "eccentricity", "Eccentricity of the orbit, 0 to 1", &Criteria::eccentricity,
     [](const Star&, const Planet& p) { return p.eccentricity; }, false, {0.0, 1.0}},
    {"radius", "radius", "Equatorial radius in km", &Criteria::radius_km,
     [](const Star&, const Planet& p) { return p.radius; }, false, {0.0, HUGE_VAL}},
    {"year", "year", "Length of the year in Earth years as the report counts them, days / 365.25",
     &Criteria::year_years, [](const Star&, const Planet& p) { return p.year_days / 365.25; }, false, {0.0, HUGE_VAL}},
    {"day", "day", "Length of the day in hours", &Criteria::day_hours,
     [](const Star&, const Planet& p) { return p.day_hours; }, false, {0.0, HUGE_VAL}},
    {"star-mass", "star_mass", "Mass of the star in solar masses", &Criteria::star_mass,
     [](const Star& s, const Planet&) { return s.mass_ratio; }, false, {0.0, HUGE_VAL}},
};

// The largest moon's mass of a world, Earth masses; NaN without moons.
double largest_moon_mass_earth(const World& world) {
    // Starting at NaN, the first moon is always taken, and after that only larger ones. With no
    // moons the result stays NaN, and NaN times the factor is still NaN. As in meets, a NaN fails
    // the interval.
    double most = NOT_A_VALUE;
    for (const Moon& m : world.moons)
        if (std::isnan(most) || m.mass > most) most = m.mass;
    return most * EARTH_MASSES_PER_SOLAR_MASS;
}

const char* const MOON_MASS_HELP =
    "Mass of the planet's largest moon in Earth masses (Earth's Moon: 0.0123); a planet without moons has none";
const char* const BREATHABLE_HELP =
    "Only planets whose air a person could breathe: the worlds' verdict on their air is breathable";

// The switch covers all three kinds; the final return is reached only for a value outside them.
bool kind_matches(PlanetKind kind, const Planet& p) {
    switch (kind) {
        case PlanetKind::rocky: return !p.is_gas_giant;
        case PlanetKind::gas_giant: return p.is_gas_giant != 0;
        case PlanetKind::any: return true;
    }
    return false;
}

}  // namespace

// Hands out the same table, in the same order, that meets, why_nothing_can_match and changes_from
// walk.
IntervalCriterionList interval_criteria() { return {INTERVAL_CRITERIA, std::size(INTERVAL_CRITERIA)}; }

// Matches either the option spelling ("temp-c") or the keyword spelling ("temp_c"). The first
// entry that matches wins; an unknown name gives nullptr.
const IntervalCriterion* find_interval_criterion(std::string_view name) {
    for (const IntervalCriterion& c : INTERVAL_CRITERIA)
        if (name == c.name || name == c.keyword) return &c;
    return nullptr;
}

// Takes "gas giant" with a space as well as "gas-giant". Any other text throws, with a message
// that lists the choices.
PlanetKind parse_planet_kind(std::string_view text) {
    if (text == "rocky") return PlanetKind::rocky;
    if (text == "gas-giant" || text == "gas giant") return PlanetKind::gas_giant;
    if (text == "any") return PlanetKind::any;
    throw std::invalid_argument("'" + std::string(text) + "' is not a kind of planet: choose rocky, gas-giant or any");
}

// Returns the spellings parse_planet_kind accepts, so the "--kind" option built by changes_from
// can be read back.
const char* planet_kind_name(PlanetKind kind) {
    switch (kind) {
        case PlanetKind::rocky: return "rocky";
        case PlanetKind::gas_giant: return "gas-giant";
        case PlanetKind::any: return "any";
    }
    return "any";
}

// Runs the cheap tests first: kind, then runaway greenhouse, then each interval in table order,
// and returns false at the first one that fails. An interval that admits everything is skipped
// without computing its value.
bool meets(const Planet& p, const Star& star, const Criteria& c) {
    if (!kind_matches(c.kind, p)) return false;
    if (!c.allow_runaway_greenhouse && has_runaway_greenhouse(p)) return false;
    for (const IntervalCriterion& k : INTERVAL_CRITERIA) {
        const Interval& interval = c.*(k.interval);
        // A NaN fails every interval, so a value the model could not compute
        // (or a surface a gas giant does not have) never counts as a match.
        if (!interval.is_everything() && !interval.contains(k.value(star, p))) return false;
    }
    return true;
}

// Only the breathable and moon-mass criteria need the worlds that make_worlds builds. Every other
// criterion is decided from the Planet and Star alone.
bool asks_worlds(const Criteria& c) { return c.breathable || !c.moon_mass_earth.is_everything(); }

const char* breathable_help() { return BREATHABLE_HELP; }
const char* moon_mass_help() { return MOON_MASS_HELP; }

// Checks only the two world criteria; the interval criteria are left to meets, which planet_meets
// runs first.
bool world_meets(const World& world, const Criteria& c) {
    if (c.breathable && world.air.verdict != Breath::breathable) return false;
    if (!c.moon_mass_earth.is_everything() && !c.moon_mass_earth.contains(largest_moon_mass_earth(world)))
        return false;
    return true;
}

// worlds is filled lazily. The first planet that passes meets, when world criteria are asked,
// builds it; later planets of the same system reuse it. The index must be valid in both
// system.planets and worlds->planets.
bool planet_meets(const System& system, std::size_t index, const Criteria& criteria, std::optional<Worlds>& worlds) {
    if (!meets(system.planets[index], system.star, criteria)) return false;
    if (!asks_worlds(criteria)) return true;
    if (!worlds) worlds = make_worlds(system);
    return world_meets(worlds->planets[index], criteria);
}

// Stops at the first match. The optional lives only for this call, so make_worlds runs at most
// once per system. It does not run at all if no planet passes meets or no world criterion is
// asked.
bool any_planet_meets(const System& system, const Criteria& criteria) {
    std::optional<Worlds> worlds;
    for (std::size_t i = 0; i < system.planets.size(); ++i)
        if (planet_meets(system, i, criteria, worlds)) return true;
    return false;
}

namespace {

// "never below 0", "never above 5", "always between 0 and 100".
std::string possible_text(const Interval& possible) {
    // Takes its number text from interval_text: the interval v:v is written "v:v", and the part
    // before the colon is v. So numbers read as they do in the ranges a user types.
    const auto number = [](double v) {
        const std::string both = interval_text(Interval{v, v});  // "v:v"
        return both.substr(0, both.find(':'));
    };
    // Each table entry has a finite low end. With an open high end, temp-c {-273, inf} reads
    // "never below -273"; with both ends finite, hydrosphere reads "always between 0 and 100".
    if (possible.hi == HUGE_VAL) return "never below " + number(possible.lo);
    if (possible.lo == -HUGE_VAL) return "never above " + number(possible.hi);
    return "always between " + number(possible.lo) + " and " + number(possible.hi);
}

}  // namespace

// Returns the first reason found, or an empty string when some planet could still match. It checks
// intervals that miss the possible range, then a negative moon mass, then contradictions that
// arise only for gas giants.
std::string why_nothing_can_match(const Criteria& c, CriterionNames names) {
    const auto name = [names](const IntervalCriterion& k) {
        return std::string(names == CriterionNames::keywords ? k.keyword : k.name);
    };
    // An interval that misses every value a planet can have.
    for (const IntervalCriterion& k : INTERVAL_CRITERIA) {
        const Interval& asked = c.*(k.interval);
        // The asked range must lie wholly below or wholly above the possible range. For example,
        // hydrosphere 150:200 has lo 150 > 100 and is out of reach, while 100:200 touches 100 and
        // passes.
        if (asked.hi < k.possible.lo || asked.lo > k.possible.hi)
            return name(k) + " " + interval_text(asked) + " is out of reach: it is " + possible_text(k.possible) +
                   " (" + k.help + ")";
    }
    // Moon mass has no table entry, so its lower bound of 0 is checked here by hand.
    if (c.moon_mass_earth.hi < 0.0)
        return std::string(names == CriterionNames::keywords ? "moon_mass" : "moon-mass") + " " +
               interval_text(c.moon_mass_earth) + " is out of reach: it is never below 0 (" + MOON_MASS_HELP + ")";
    // With rocky or any, a rocky planet may still have the surface values asked for, so the
    // gas-giant reasons below do not apply.
    if (c.kind != PlanetKind::gas_giant) return "";
    if (c.breathable) return "gas giants have no surface, so none has air a person could breathe (breathable)";
    std::string asked;
    for (const IntervalCriterion& k : INTERVAL_CRITERIA)
        if (k.surface_only && !(c.*(k.interval)).is_everything()) asked += (asked.empty() ? "" : ", ") + name(k);
    if (asked.empty()) return "";
    return "gas giants have no surface, so none has the surface values asked for (" + asked + ")";
}

std::string why_nothing_can_match(const Criteria& c) { return why_nothing_can_match(c, CriterionNames::options); }

namespace {

bool same_interval(const Interval& a, const Interval& b) { return a.lo == b.lo && a.hi == b.hi; }

// The options that turn `base` into `c`, or false when none can (from no
// criteria, a runaway greenhouse is allowed and no option forbids it).
bool changes_from(const Criteria& base, const char* start, const Criteria& c, std::vector<std::string>& args) {
    // Cleared so that only this base's options are listed. The start option goes first, so
    // "--no-defaults" comes before the changes.
    args.clear();
    if (start) args.push_back(start);
    if (c.kind != base.kind) args.push_back(std::string("--kind ") + planet_kind_name(c.kind));
    for (const IntervalCriterion& k : INTERVAL_CRITERIA)
        if (!same_interval(c.*(k.interval), base.*(k.interval)))
            args.push_back(std::string("--") + k.name + " " + interval_text(c.*(k.interval)));
    if (c.allow_runaway_greenhouse != base.allow_runaway_greenhouse) {
        // No option forbids a runaway greenhouse once the base allows it, so c cannot be reached
        // from this base.
        if (!c.allow_runaway_greenhouse) return false;
        args.push_back("--allow-runaway");
    }
    if (c.breathable != base.breathable) args.push_back("--breathable");
    if (!same_interval(c.moon_mass_earth, base.moon_mass_earth))
        args.push_back("--moon-mass " + interval_text(c.moon_mass_earth));
    return true;
}

}  // namespace

// Builds the options two ways: as changes to the earth_like defaults, and as "--no-defaults" plus
// changes to none. The second list is used only if it can be built and is strictly shorter, so
// ties go to the defaults.
std::string criteria_arguments(const Criteria& c) {
    std::vector<std::string> from_defaults, from_none;
    changes_from(Criteria::earth_like(), nullptr, c, from_defaults);
    const std::vector<std::string>* best = &from_defaults;
    if (changes_from(Criteria::none(), "--no-defaults", c, from_none) && from_none.size() < from_defaults.size())
        best = &from_none;
    std::string text;
    for (const std::string& a : *best) text += (text.empty() ? "" : " ") + a;
    return text;
}

// Requires exactly one colon, and each side must be a whole number text or empty. For example,
// ":5" gives (-inf, 5], "3:" gives [3, +inf) and "2:2" is allowed, while "5:2" throws.
Interval parse_interval(std::string_view text) {
    const auto bad = [&] {
        return std::invalid_argument("'" + std::string(text) + "' is not a range lo:hi of numbers with lo <= hi");
    };
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) throw bad();
    // An empty side leaves that end open.
    auto end_value = [&](std::string_view part, double open) {
        if (part.empty()) return open;
        double v = 0.0;
        const char* end = part.data() + part.size();
        const auto [ptr, ec] = read_decimal(part.data(), end, v);
        // Trailing characters (ptr short of end) and NaN are rejected. A NaN would fail every
        // comparison, including the lo > hi check below.
        if (ec != std::errc() || ptr != end || std::isnan(v)) throw bad();
        return v;
    };
    Interval r;
    r.lo = end_value(text.substr(0, colon), -HUGE_VAL);
    r.hi = end_value(text.substr(colon + 1), HUGE_VAL);
    if (r.lo > r.hi) throw bad();
    return r;
}

// The inverse of parse_interval: an open end is written as an empty side and a finite end in
// shortest decimal form, so lo -inf and hi 5 give ":5".
std::string interval_text(Interval interval) {
    auto side = [](double v, double open) {
        if (v == open) return std::string();
        char buf[32];
        const auto r = shortest_decimal(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    };
    return side(interval.lo, -HUGE_VAL) + ":" + side(interval.hi, HUGE_VAL);
}

}  // namespace orrery
