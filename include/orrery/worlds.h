// Worlds: what a finished system looks like to a game, a classroom or a
// study. For each planet a class a renderer can use and a suggested colour,
// its moons and rings, and for a rocky planet with air the air's gases and
// whether a person could breathe it; for the system its belts and names.
//
// The worlds are computed from a finished System and never change it: every
// value of the model stays as it was. Their randomness comes from streams of
// their own, keyed by the system's seed, the planet's number (from 1 in list
// order; 0 for the system as a whole) and a purpose, so one planet's details
// never depend on another's. docs/worlds.md gives every rule with its
// formula and its published source.
//
// Units follow the model's: masses in solar masses, planet and moon radii in
// km, planets' and belts' distances in AU, moons' and rings' distances in km
// from the planet's centre, densities in g/cm3, temperatures in kelvin,
// pressures in millibars, periods in days, times in years, angles in degrees.
//
// Thread safety: make_worlds is a pure function of its argument and may run
// on many threads at once; the results are plain values.
#pragma once

#include <orrery/export.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <orrery/seed.h>
#include <orrery/system.h>

namespace orrery {

// A world's class, for a renderer. Rocky classes go by the planet's surface;
// gas giants by their equilibrium temperature, as Sudarsky, Burrows and
// Pinto (2000) class giant planets' spectra by their clouds.
enum class WorldClass : int {
    rocky = 0,            // bare rock, airless or nearly so
    desert = 1,           // air, but little or no water
    ocean = 2,            // water over more than half the surface
    ice = 3,              // ice over at least half the surface
    lava = 4,             // surface hotter than rock's solidus
    greenhouse = 5,       // a runaway greenhouse under thick cloud
    ammonia_giant = 6,    // Sudarsky class I: ammonia clouds, below 150 K
    water_giant = 7,      // class II: water clouds, 150 K to 300 K
    cloudless_giant = 8,  // class III: no clouds, 300 K to 850 K
    alkali_giant = 9,     // class IV: alkali metals, 850 K to 1500 K
    silicate_giant = 10,  // class V: silicate clouds, 1500 K and hotter
};

// The class's name in lower case with underscores, as the enumerator is
// spelt ("ocean", "water_giant").
ORRERY_API const char* world_class_name(WorldClass world_class);

// A suggested colour, sRGB, 0 to 255 for each channel.
struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
};

// One moon. Its orbit is about its planet, inclined to the planet's equator.
struct Moon {
    std::string name;             // the planet's name and a Roman numeral: "Avelo b I"
    double mass = 0;              // solar masses
    double radius = 0;            // km
    double density = 0;           // g/cm3
    double distance = 0;          // semi-major axis, km from the planet's centre
    double eccentricity = 0;      // 0 to 1
    double inclination = 0;       // degrees to the planet's equator
    double period = 0;            // days
    double despin_time = 0;       // years the planet's tides take to stop its spin
    double equilibrium_temp = 0;  // kelvin, by the star's light alone
    int icy = 0;                  // 1: ice and rock; 0: rock
    int tidally_locked = 0;       // 1 when despin_time is shorter than the system's age
    int impact = 0;               // 1: a giant impact's moon; 0: formed in the planet's disc
};

// A planet's rings. present is 0 for a planet without rings, and every
// other value is then 0.
struct Rings {
    int present = 0;
    int icy = 0;       // 1: bright water ice; 0: dark dust
    double inner = 0;  // inner edge, km from the planet's centre
    double outer = 0;  // outer edge, km, inside the Roche limit of the ring's particles
    double mass = 0;   // solar masses
};

// The gases of the air, in the order of the partial pressures' array.
enum class Gas : int { N2, O2, CO2, H2O, CH4, NH3, Ar, He, H2, Ne, CO, SO2 };
inline constexpr int GAS_COUNT = 12;

// The gas's formula ("N2", "CO2").
ORRERY_API const char* gas_formula(Gas gas);

// What the air is to a person at rest, from the gases' partial pressures.
enum class Breath : int {
    no_air = 0,        // no atmosphere to speak of (gas giants too)
    breathable = 1,    // within every limit
    unbreathable = 2,  // too thin, or too little oxygen: not poisonous, but not enough
    toxic = 3,         // a gas above its limit of harm
};

// The verdict's word: "no air", "breathable", "unbreathable", "toxic".
ORRERY_API const char* breath_name(Breath breath);

// One limit of breath that the air passes: a gas above its limit of harm,
// the total pressure below the Armstrong limit, or too little oxygen.
struct AirReason {
    enum Kind : int {
        gas_above = 0,       // gas's partial pressure above `limit`: toxic
        pressure_below = 1,  // the surface pressure below `limit`: unbreathable
        gas_below = 2,       // gas's partial pressure below `limit`: unbreathable
    };
    Kind kind = gas_above;
    Gas gas = Gas::O2;  // the gas; for pressure_below, unused (O2)
    double value = 0;   // millibars: the partial or the total pressure
    double limit = 0;   // millibars
};

// The reason as a person reads it, numbers to at most three significant
// digits: "CO2 21 mb > 5.07 mb", "N2 4000 mb > 3160 mb (nitrogen
// narcosis)", "pressure 6.4 mb < 62.7 mb (Armstrong limit)", "O2 0 mb <
// 158 mb".
ORRERY_API std::string reason_text(const AirReason& reason);

// A rocky planet's air.
struct Air {
    // Partial pressures in millibars, indexed by Gas. Each is a whole
    // number of units in the last place of the planet's surface_pressure,
    // so that added in any order, starting from 0.0, they give
    // surface_pressure exactly.
    std::array<double, GAS_COUNT> partial_pressure{};
    // The published mixture the air starts from: "solar", "venus", "earth",
    // "archean", "mars", "titan"; "" when there is no air.
    const char* mixture = "";
    Breath verdict = Breath::no_air;
    // Why the verdict is not "breathable", each a limit passed, gases
    // above their limits first (in the order O2, N2, CO2, NH3, CO, SO2),
    // then the total pressure, then too little oxygen. Empty when
    // breathable or without air. reason_text gives each as words.
    std::vector<AirReason> reasons;
};

// One planet's world, in the system's list order.
struct World {
    std::string name;  // the star's name and a letter: "Avelo b"
    WorldClass world_class = WorldClass::rocky;
    Colour colour;
    double equilibrium_temp = 0;  // kelvin, from the star's light and the planet's albedo
    double hill_radius = 0;       // km, at periapsis: a(1 - e)(m / 3M)^(1/3)
    double roche_limit = 0;       // km, for a moon of the density its moons have (icy or rocky)
    Rings rings;
    std::vector<Moon> moons;  // by distance from the planet, orbits never crossing
    Air air;
};

// A belt of small bodies about the star.
struct Belt {
    int outer = 0;          // 0: an asteroid belt between two planets; 1: the belt beyond the last planet
    double inner_edge = 0;  // AU
    double outer_edge = 0;  // AU
    double mass = 0;        // solar masses
    int inner_planet = 0;   // the planet inside it, numbered from 1 in list order
    int outer_planet = 0;   // the planet outside it, from 1; 0 for the outer belt
};

// Everything the worlds add to a system.
struct Worlds {
    std::uint32_t seed = 0;
    std::string star_name;       // pronounceable, capitalised: "Avelo"
    std::vector<World> planets;  // one per planet, in the system's list order
    std::vector<Belt> belts;     // by distance from the star
};

// The worlds of a finished system. Deterministic: the same system gives the
// same worlds, to the last bit, on every platform.
ORRERY_API Worlds make_worlds(const System& system);

// The worlds as one line of JSON (no newline): {"seed", "star_name",
// "planets": [{"number", "name", "class", "colour" ("#rrggbb"),
// "equilibrium_temp", "hill_radius", "roche_limit", "rings" (null or
// {"icy", "inner", "outer", "mass"}), "moons": [{"name", "mass", "radius",
// "density", "distance", "eccentricity", "inclination", "period",
// "despin_time", "equilibrium_temp", "icy", "tidally_locked", "impact"}],
// "air" (null or {"mixture", "verdict", "partial_pressures": {"N2": ...},
// "reasons": [words]})}], "belts": [{"kind" ("asteroid" or "outer"),
// "inner_edge", "outer_edge", "mass", "inner_planet", "outer_planet"}]}.
// Each number is the shortest text that reads back as the same double; the
// units are the structs' above.
ORRERY_API std::string worlds_to_json(const Worlds& worlds);

// The same as an indented document, ending in a newline.
ORRERY_API std::string worlds_to_json_document(const Worlds& worlds);

// CSV, two tables: one row per planet (its world, air and gases, the
// reasons joined by "; ") and one row per moon, each row starting with the
// seed so that many systems share a table. The headers end in a newline, as
// does each row; texts are quoted.
ORRERY_API std::string worlds_csv_header();
ORRERY_API void append_worlds_csv(std::string& out, const Worlds& worlds);
ORRERY_API std::string moons_csv_header();
ORRERY_API void append_moons_csv(std::string& out, const Worlds& worlds);

// Appends every value of worlds to out as text, for the worlds signature:
// "worlds S <star name>\n", then per planet a line "world", its name, class
// number, colour channels and doubles, then its ring's line, each moon's
// line, its air's line and a line for each of the air's reasons; then each
// belt's line. A double is written as the
// 16 lower-case hexadecimal digits of its IEEE 754 bits, an int as its
// decimal digits, each after one space.
ORRERY_API void append_worlds_text(std::string& out, const Worlds& worlds);

// The worlds signature of a whole range: FNV-1a 64 (<orrery/signature.h>)
// over append_worlds_text of each seed's worlds, in seed order, generated on
// the calling thread. tests/golden/bench-signatures.txt holds the reference
// for seeds 1..20000.
ORRERY_API std::uint64_t worlds_signature(SeedRange range);

}  // namespace orrery
