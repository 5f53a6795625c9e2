// The physical constants and small formulas the worlds share. The model's
// own constants (grams per solar mass, 4 pi, 2 pi, centimetres per km) come
// from state/constants.h so that a world measures with the model's units.
#pragma once

#include <cmath>

#include "math/correctly_rounded.h"
#include "state/constants.h"

namespace orrery::worlds {

// Kilometres in one astronomical unit (IAU 2012, resolution B2).
inline constexpr double KM_PER_AU = 1.495978707e8;

// The constant of gravitation, cm3 g-1 s-2 (CODATA 2018).
inline constexpr double GRAVITATION = 6.6743e-8;

inline constexpr double SECONDS_PER_DAY = 86400.0;
inline constexpr double SECONDS_PER_YEAR = 3.15576e7;  // a Julian year

// The equilibrium temperature of a black, fast-spinning body 1 AU from the
// sun, kelvin: (S / 4 sigma)^(1/4) with the solar constant S = 1361 W/m2
// (Kopp and Lean 2011) and sigma = 5.670374e-8 W m-2 K-4.
inline constexpr double BLACKBODY_TEMP_AT_1_AU = 278.3;

// The temperature, kelvin, of a body of Bond albedo `albedo` at `distance`
// AU from a star of `luminosity` solar luminosities, its heat spread over
// its whole surface: T = 278.3 ((1 - A) L)^(1/4) / sqrt(d).
inline double equilibrium_temperature(double luminosity, double albedo, double distance) {
    double absorbed = 1.0 - albedo;
    if (absorbed < 0.0) absorbed = 0.0;
    return BLACKBODY_TEMP_AT_1_AU * math::cr_pow(luminosity * absorbed, 0.25) / std::sqrt(distance);
}

// The fluid Roche limit, km, of a satellite of density `satellite_density`
// about a body of radius `radius` km and density `density` (both g/cm3):
// 2.44 R (rho_planet / rho_satellite)^(1/3).
inline double roche_limit(double radius, double density, double satellite_density) {
    return 2.44 * radius * math::cr_pow(density / satellite_density, 0.3333333333333333);
}

}  // namespace orrery::worlds
