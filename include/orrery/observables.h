// What an astronomer measures of a planet, from the model's values, so that
// a synthetic population can be set beside observed ones: radius in Earth
// radii, orbital period in days, insolation relative to the Earth's and
// equilibrium temperature. They are an opt-in beside the record (find's and
// the census's --observables), never part of its JSON or CSV by default.
//
// The formulas and their sources (docs/record.md, "Observables"):
// - radius_earth = radius / 6378.1 km, the nominal equatorial Earth radius
//   of IAU 2015 Resolution B3 (Prsa et al. 2016); the record's radius is
//   equatorial.
// - period_days = the record's year_days, the orbital period.
// - insolation_earth = L / a^2: the star's luminosity in solar ones over
//   the semi-major axis in AU squared (the inverse-square law; the Earth
//   gets 1).
// - equilibrium_temp = T_sun sqrt(R_sun / 2 AU) S^(1/4), kelvin: a black
//   body (Bond albedo 0) that spreads the heat over its whole surface, as
//   exoplanet catalogues list it; with the nominal solar values of IAU 2015
//   Resolution B3, T_sun = 5772 K and R_sun = 695,700 km, and the AU of IAU
//   2012 Resolution B2, 149,597,870.7 km: 278.3 K at S = 1.
//
// Thread safety: pure functions.
#pragma once

#include <orrery/export.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <orrery/system.h>

namespace orrery {

struct Observables {
    double radius_earth = 0.0;      // Earth radii (equatorial)
    double period_days = 0.0;       // days
    double insolation_earth = 0.0;  // the Earth's insolation = 1
    double equilibrium_temp = 0.0;  // kelvin, Bond albedo 0, heat spread over the planet
};

ORRERY_API Observables observables_of(const Star& star, const Planet& planet);

// The help of the programs' --observables option.
ORRERY_API const char* observables_help();

// The observables' names and units, in order, as columns and keys:
// radius_earth "Earth radii", period_days "days", insolation_earth "Earth
// insolation", equilibrium_temp "kelvin".
struct ObservableColumn {
    const char* name;
    const char* unit;
};
inline constexpr ObservableColumn OBSERVABLE_COLUMNS[] = {
    {"radius_earth", "Earth radii"},
    {"period_days", "days"},
    {"insolation_earth", "Earth insolation"},
    {"equilibrium_temp", "kelvin"},
};

// The observables' values in the order of OBSERVABLE_COLUMNS.
inline double observable_value(const Observables& o, std::size_t i) {
    return i == 0 ? o.radius_earth : i == 1 ? o.period_days : i == 2 ? o.insolation_earth : o.equilibrium_temp;
}

// The names as a csv header's part: "radius_earth,period_days,
// insolation_earth,equilibrium_temp".
ORRERY_API std::string observable_names_csv();

// find's csv header (csv_header) with the observables' columns after the
// star's.
ORRERY_API std::string csv_header_with_observables();

// The row of append_csv_row with the observables' values after the star's.
ORRERY_API void append_csv_row_with_observables(std::string& out, const System& system, std::size_t index);

// find's jsonl line (found_planet_json) with "observables": {"radius_earth",
// "period_days", "insolation_earth", "equilibrium_temp"} after "planet";
// a value that is not finite is null.
ORRERY_API std::string found_planet_json_with_observables(std::uint32_t seed, int number, const Planet& planet,
                                                          const Star& star);

}  // namespace orrery
