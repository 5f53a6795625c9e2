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

// Densities, g/cm3: icy moons as Ganymede, Callisto and Titan (1.94, 1.83,
// 1.88); rocky moons as the Moon, Io and Europa (3.34, 3.53, 3.01); ring
// particles of water ice and of dust.
inline constexpr double ICY_MOON_DENSITY = 1.9;
inline constexpr double ROCKY_MOON_DENSITY = 3.3;
inline constexpr double ICY_RING_DENSITY = 0.9;
inline constexpr double DUSTY_RING_DENSITY = 2.0;

// Their cube roots, as the library's pow gives them (x^0.3333333333333333,
// correctly rounded; WorldsPhysics.ConstantRootsAreThePowsOwn checks each).
inline constexpr double ICY_MOON_DENSITY_CUBE_ROOT = 0x1.3d126bbbd1b43p+0;
inline constexpr double ROCKY_MOON_DENSITY_CUBE_ROOT = 0x1.7d225c580a35ep+0;
inline constexpr double ICY_RING_DENSITY_CUBE_ROOT = 0x1.ee549fe7085e7p-1;
inline constexpr double DUSTY_RING_DENSITY_CUBE_ROOT = 0x1.428a2f98d728bp+0;

// Bond albedos for a moon's equilibrium temperature, and (1 - A)^(1/4) for
// each, as the library's pow gives it (checked as the cube roots are).
inline constexpr double ICY_MOON_ALBEDO = 0.4;
inline constexpr double ROCKY_MOON_ALBEDO = 0.12;
inline constexpr double ICY_MOON_ABSORBED_FOURTH_ROOT = 0x1.c29e016cb4eedp-1;
inline constexpr double ROCKY_MOON_ABSORBED_FOURTH_ROOT = 0x1.efe56209ce846p-1;

// The fourth root of the light a body of Bond albedo `albedo` absorbs,
// (1 - A)^(1/4), 1 - A taken as 0 when negative.
inline double absorbed_fourth_root(double albedo) {
    double absorbed = 1.0 - albedo;
    if (absorbed < 0.0) absorbed = 0.0;
    return math::cr_pow(absorbed, 0.25);
}

// The temperature, kelvin, of a body at `distance` AU from a star whose
// luminosity's fourth root is `luminosity_fourth_root` (solar luminosities),
// absorbing absorbed_fourth_root(A)^4 of the light, its heat spread over
// its whole surface: T = 278.3 (1 - A)^(1/4) L^(1/4) / sqrt(d).
inline double equilibrium_temperature(double absorbed_fourth, double luminosity_fourth_root, double distance) {
    return BLACKBODY_TEMP_AT_1_AU * absorbed_fourth * luminosity_fourth_root / std::sqrt(distance);
}

// The fluid Roche limit, km, about a body of radius `radius` km, from the
// cube roots of its density and of the satellite's (g/cm3):
// 2.44 R rho_planet^(1/3) / rho_satellite^(1/3).
inline double roche_limit(double radius, double density_cube_root, double satellite_density_cube_root) {
    return 2.44 * radius * density_cube_root / satellite_density_cube_root;
}

}  // namespace orrery::worlds
