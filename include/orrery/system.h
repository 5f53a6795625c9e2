// A generated planetary system as plain values: the central star, its
// planets in the order the model lists them, and the seed that made them.
//
// Units follow the model throughout: distances in AU, star and planet masses
// in solar masses (the model counts EARTH_MASSES_PER_SOLAR_MASS Earth masses
// to one), radii in km, velocities in cm/s, acceleration in cm/s2, gravity in
// Earth gravities, pressure in millibars, temperatures in kelvin, year in
// days, day in hours, the star's lifetime and age in years. Flags are ints
// holding 0 or 1.
//
// Thread safety: plain values; copy and read them freely.
#pragma once

#include <cstdint>
#include <vector>

#include <orrery/record_fields.h>

namespace orrery {

// Marks a gas giant's surface values (surface_gravity, volatile_inventory,
// surface_pressure, boiling_point, hydrosphere, surface_temp) as not
// applicable.
inline constexpr double HUGE_VALUE = 9.9999e37;

// Earth masses per solar mass, as the report and the formulas store it.
inline constexpr double EARTH_MASSES_PER_SOLAR_MASS = 332775.64;

// The central star: its values as include/orrery/record_fields.h lists
// them, each starting at 0.
struct Star {
#define ORRERY_RECORD_MEMBER(name, type, kind, unit, surface_only, help) type name = 0;
    ORRERY_STAR_FIELDS(ORRERY_RECORD_MEMBER)
};

// One planet: every field that include/orrery/record_fields.h lists, in
// its order, each starting at 0. A gas giant's cloud_cover and ice_cover
// are left at 0 and its surface values hold HUGE_VALUE.
struct Planet {
    ORRERY_PLANET_FIELDS(ORRERY_RECORD_MEMBER)
#undef ORRERY_RECORD_MEMBER
};

// Whether the planet has a runaway greenhouse that means something: a rocky
// planet with an atmosphere (the report prints its pressure line and marks
// it "RUNAWAY GREENHOUSE EFFECT") whose flag is set. The model sets the flag
// on airless planets too, where it means nothing, so the report, every other
// output and the search go by this rather than the bare flag.
inline bool has_runaway_greenhouse(const Planet& planet) {
    return !planet.is_gas_giant && planet.surface_pressure > 1e-5 && planet.runaway_greenhouse;
}

// One whole system. planets is in the model's list order: by distance as
// nuclei are inserted, though a merge can leave a planet out of order.
struct System {
    std::uint32_t seed = 0;
    Star star;
    std::vector<Planet> planets;
};

}  // namespace orrery
