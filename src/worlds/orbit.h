// The pieces of orbits in space that the tests reach directly: the draw of
// one planet's angles and the solution of Kepler's equation.
#pragma once

#include <cstdint>

#include <orrery/orbit_in_space.h>

namespace orrery::worlds {

// The width of each planet's inclination to the reference plane, radians:
// 1.5 degrees / sqrt(2), so that the mutual inclination of two planets (the
// difference of two such tilts with independent nodes) has width 1.5 deg.
double inclination_width();

// The four angles of planet number `planet` (from 1) of the system of seed
// `seed`, from its orbit stream, in this order of draws: inclination
// (Rayleigh), ascending node, argument of periapsis, mean anomaly at epoch
// (each 2 pi u). The other fields are left as they are.
void draw_orbit_angles(std::uint32_t seed, std::uint32_t planet, OrbitInSpace& orbit);

struct KeplerSolution {
    double eccentric_anomaly;
    int steps;  // Newton steps taken
};

// E - e sin E = M for M in [-pi, pi] and e in [0, 1), by Newton's method
// from E0 = min(|M| + e, pi) (docs/worlds.md: why it converges from there
// for every e, and the stopping rule). E has the sign of M.
KeplerSolution solve_kepler(double mean_anomaly, double e);

// The largest number of Newton steps solve_kepler takes.
inline constexpr int KEPLER_MAX_STEPS = 64;

}  // namespace orrery::worlds
