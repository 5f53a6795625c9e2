// What a search looks for in a planet and its star. The criteria are data
// that every front end shares: orrery-lab builds its find and stats options
// from the table below, and a language binding can map its keyword
// arguments onto the same table, so that a criterion has one name, one
// unit and one way of reading its value everywhere.
//
// Two starting points: Criteria{} (or Criteria::earth_like()) describes an
// Earth-like world; Criteria::none() accepts every planet, so that a search
// such as "gas giants within 1 AU" states only what it wants.
//
// Thread safety: plain values, constant tables and pure functions.
#pragma once

#include <orrery/export.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <orrery/system.h>
#include <orrery/worlds.h>

namespace orrery {

// A closed interval [lo, hi]; an open end is -HUGE_VAL or HUGE_VAL. NaN lies
// in no interval.
struct Interval {
    double lo = -HUGE_VAL;
    double hi = HUGE_VAL;
    bool contains(double v) const { return v >= lo && v <= hi; }
    // Open at both ends: as a criterion, it asks nothing of the value, not
    // even that the planet has one (a gas giant has no surface temperature).
    bool is_everything() const { return lo == -HUGE_VAL && hi == HUGE_VAL; }
};

// Which kind of planet a search accepts.
enum class PlanetKind { rocky, gas_giant, any };

// Every condition a planet must meet. Each interval holds the value in the
// unit the report and the page give it (see the table below); an interval
// open at both ends asks nothing.
struct Criteria {
    PlanetKind kind = PlanetKind::rocky;
    Interval temp_c{0.0, 30.0};             // surface temperature, degrees C (kelvin - 273.0)
    Interval gravity{0.8, 1.2};             // surface gravity, Earth gravities
    Interval pressure_atm{0.5, 2.0};        // atmospheres as the report counts them: millibars / 1000
    Interval hydrosphere_pct{30.0, 90.0};   // percent of the surface under water
    Interval mass_earth;                    // Earth masses: solar masses * EARTH_MASSES_PER_SOLAR_MASS
    Interval distance_au;                   // semi-major axis, AU
    Interval eccentricity;                  // of the orbit, 0 to 1
    Interval radius_km;                     // equatorial radius, km
    Interval year_years;                    // length of the year, Earth years as the report counts them: days / 365.25
    Interval day_hours;                     // length of the day, hours
    Interval star_mass;                     // the star's mass, solar masses
    bool allow_runaway_greenhouse = false;
    // Of the planet's world (orrery/worlds.h), asked of a planet only when
    // set and only once it meets everything else, so that a search that
    // does not ask them never makes the worlds:
    bool breathable = false;   // air a person could breathe (Air::verdict is Breath::breathable)
    Interval moon_mass_earth;  // its largest moon's mass, Earth masses; a planet without moons has none

    // The Earth-like defaults: the same as Criteria{}.
    static Criteria earth_like() { return Criteria{}; }

    // No criterion at all: any kind, every interval open, runaway greenhouse
    // allowed. Every planet meets it.
    static Criteria none() {
        Criteria c;
        c.kind = PlanetKind::any;
        c.temp_c = c.gravity = c.pressure_atm = c.hydrosphere_pct = Interval{};
        c.allow_runaway_greenhouse = true;
        return c;
    }
};

// One interval criterion: its name, what it measures, and where its value
// comes from.
struct IntervalCriterion {
    // As on the command line without the dashes ("temp-c" for --temp-c).
    const char* name;
    // The same name as an identifier ("temp_c"), for keyword arguments.
    const char* keyword;
    // What it measures and its unit, e.g. "Surface temperature in degrees C
    // (kelvin - 273)". No default is named: Criteria{} holds the defaults.
    const char* help;
    // The interval in Criteria that holds it.
    Interval Criteria::*interval;
    // The value of a planet of that star, in the criterion's unit; NaN when
    // the planet has none (a gas giant's surface values).
    double (*value)(const Star& star, const Planet& planet);
    // True for a value only a rocky planet has: its surface.
    bool surface_only;
    // Every value a planet can have at all, whatever the model does: no
    // temperature below absolute zero, no water cover above 100 percent, no
    // bound orbit of eccentricity above 1, no negative mass or distance. An
    // interval that misses it is a question no planet can answer.
    Interval possible;
};

// The interval criteria, in the order a help text lists them. The range
// holds static data and stays valid for the life of the program.
struct IntervalCriterionList {
    const IntervalCriterion* first = nullptr;
    std::size_t count = 0;
    const IntervalCriterion* begin() const { return first; }
    const IntervalCriterion* end() const { return first + count; }
    std::size_t size() const { return count; }
};
ORRERY_API IntervalCriterionList interval_criteria();

// The interval criterion of that name or keyword ("star-mass" or
// "star_mass"), or nullptr.
ORRERY_API const IntervalCriterion* find_interval_criterion(std::string_view name);

// The kind from "rocky", "gas-giant" (or "gas giant") or "any". Throws
// std::invalid_argument, quoting the text and naming the choices, otherwise.
ORRERY_API PlanetKind parse_planet_kind(std::string_view text);

// "rocky", "gas-giant" or "any": the name parse_planet_kind reads.
ORRERY_API const char* planet_kind_name(PlanetKind kind);

// A closed interval from "lo:hi" (decimal numbers, lo <= hi); an empty side
// leaves that end open, so ":1" is everything up to 1. Throws
// std::invalid_argument, quoting the text, otherwise.
ORRERY_API Interval parse_interval(std::string_view text);

// The interval as parse_interval reads it: "0.8:1.2", ":1", "10:", ":".
// Each number is the shortest text that reads back as the same double.
ORRERY_API std::string interval_text(Interval interval);

// The options of orrery-lab find that give these criteria, as one would
// type them: "" for the Earth-like defaults, otherwise the changes from the
// defaults ("--temp-c 10:20 --allow-runaway"), or from no criteria at all
// when that says it more briefly ("--no-defaults --kind gas-giant
// --distance :1").
ORRERY_API std::string criteria_arguments(const Criteria& criteria);

// Whether a planet of that star meets every criterion but those of its
// world (breathable, moon_mass_earth). A value the model could not compute
// (NaN) fails every interval that asks something of it.
ORRERY_API bool meets(const Planet& planet, const Star& star, const Criteria& criteria);

// The help texts of the worlds' criteria (--breathable, --moon-mass LO:HI)
// as the programs give them.
ORRERY_API const char* breathable_help();
ORRERY_API const char* moon_mass_help();

// Whether the criteria ask anything of the planets' worlds.
ORRERY_API bool asks_worlds(const Criteria& criteria);

// Whether a planet's world meets the criteria of worlds (true when they ask
// nothing).
ORRERY_API bool world_meets(const World& world, const Criteria& criteria);

// Whether planet `index` (from 0, in list order) of the system meets every
// criterion, its world's included. The worlds are made (make_worlds) only
// when the criteria ask of them and the planet meets the rest, once per
// system: `worlds` keeps them for the system's other planets, and must be
// empty for each new system.
ORRERY_API bool planet_meets(const System& system, std::size_t index, const Criteria& criteria,
                             std::optional<Worlds>& worlds);

// Whether any planet of the system meets every criterion, its world's
// included.
ORRERY_API bool any_planet_meets(const System& system, const Criteria& criteria);

// Why no planet can ever meet these criteria, or "" when one may: gas
// giants asked for a surface value they do not have (say, the Earth-like
// temperature), or an interval outside every value a planet can have
// (IntervalCriterion::possible: --hydrosphere 150:200, --eccentricity 2:3,
// --temp-c -500:-300, a negative distance), which would make a search run to
// its end for nothing. The criteria are named as on the command line
// ("temp-c").
ORRERY_API std::string why_nothing_can_match(const Criteria& criteria);

// How a message names a criterion: as orrery-lab's option ("temp-c") or as
// the keyword of a language binding ("temp_c").
enum class CriterionNames { options, keywords };

// The same, with the criteria named either way.
ORRERY_API std::string why_nothing_can_match(const Criteria& criteria, CriterionNames names);

}  // namespace orrery
