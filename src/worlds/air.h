// A rocky planet's air by its gases, and what it is to a person.
#pragma once

#include <orrery/system.h>
#include <orrery/worlds.h>

namespace orrery::worlds {

// The surface pressure, millibars, above which a rocky planet has air: the
// pressure above which the report prints an atmosphere.
inline constexpr double AIR_PRESSURE_FLOOR = 1e-5;

// The limits a person's breath is judged by, millibars.
inline constexpr double ARMSTRONG_LIMIT = 62.7;      // water boils at 37 C below this total
inline constexpr double OXYGEN_MINIMUM = 157.7;      // O2 at 2,438 m (8,000 ft), the cabin limit
inline constexpr double OXYGEN_MAXIMUM = 506.6;      // O2 above 0.5 atm harms the lungs in days
inline constexpr double NITROGEN_NARCOSIS = 3160.0;  // N2 as air at 30 m of sea water
inline constexpr double CO2_LIMIT = 5.06625;         // 5000 ppm of 1 atm
inline constexpr double NH3_LIMIT = 0.0506625;       // 50 ppm of 1 atm
inline constexpr double CO_LIMIT = 0.0506625;        // 50 ppm of 1 atm
inline constexpr double SO2_LIMIT = 0.00506625;      // 5 ppm of 1 atm

// The planet's air, drawn from the stream (seed, planet, air). A gas giant,
// or a rocky planet at or below AIR_PRESSURE_FLOOR, has none (no_air, every
// partial pressure 0).
Air make_air(const System& system, std::uint32_t planet_number);

// The verdict and its reasons for the partial pressures and their total.
void judge_air(Air& air, double surface_pressure);

// The sum of the partial pressures in Gas order, from 0.0.
double sum_of_partial_pressures(const Air& air);

// A number for a reason: at most three significant digits, no exponent.
std::string reason_number(double value);

}  // namespace orrery::worlds
