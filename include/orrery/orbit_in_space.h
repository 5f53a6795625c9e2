// Orbits placed in space: each planet's orbit turned and phased, and its
// position and velocity at any time.
//
// The model gives each planet the size (semi-major axis) and shape
// (eccentricity) of its orbit and its year. This adds what a view in three
// dimensions needs, drawn for each planet from a random stream of its own
// (keyed by the system's seed and the planet's number), so the model's values
// never change and one planet's orbit does not depend on another's:
//
// - inclination i to the system's reference plane: Rayleigh-distributed
//   with width 1.5 deg / sqrt(2), so that two planets' mutual inclination
//   has the width 1.5 deg that Kepler's multi-planet systems show;
// - longitude of the ascending node, argument of periapsis and mean anomaly
//   at the epoch (t = 0): each uniform over a whole turn.
//
// docs/worlds.md ("Orbits in space") gives the rules, the frame and the
// sources. Every value is the same to the last bit on every platform: the
// library solves Kepler's equation with its own sine and cosine.
//
// The frame: x and y span the reference plane, x points to the direction
// longitudes are measured from, z completes a right-handed set; a planet
// with i below 90 degrees goes round counter-clockwise seen from +z.
// Positions in AU, velocities in AU per day, times in days from the epoch.
//
// Thread safety: pure functions on plain values.
#pragma once

#include <cstddef>
#include <vector>

#include <orrery/export.h>
#include <orrery/system.h>

namespace orrery {

// One planet's orbit in space. Angles in radians.
struct OrbitInSpace {
    double semi_major_axis = 0;        // AU: the planet's distance
    double eccentricity = 0;           // 0 to 1 (exclusive)
    double period_days = 0;            // the planet's year_days
    double inclination = 0;            // i, to the reference plane, [0, pi]
    double ascending_node = 0;         // longitude of the ascending node, [0, 2 pi)
    double argument_of_periapsis = 0;  // from the ascending node, [0, 2 pi)
    double mean_anomaly_at_epoch = 0;  // at t = 0, [0, 2 pi)
};

// Where a planet is and how it moves at one moment.
struct StateInSpace {
    double x = 0, y = 0, z = 0;     // position, AU, the star at the origin
    double vx = 0, vy = 0, vz = 0;  // velocity, AU per day
};

// The orbit of planet number index + 1 (the report's numbering) of the
// system. index must be below system.planets.size().
ORRERY_API OrbitInSpace orbit_in_space(const System& system, std::size_t index);

// Every planet's orbit, in list order.
ORRERY_API std::vector<OrbitInSpace> orbits_in_space(const System& system);

// Position and velocity at t days from the epoch, by Kepler's equation. An
// orbit that cannot be followed (eccentricity outside [0, 1), a distance or
// period not positive and finite) and a time that is not finite, or so far
// away that a double no longer holds a fraction of the turn (2^51 periods or
// more), give NaN throughout.
ORRERY_API StateInSpace state_at(const OrbitInSpace& orbit, double t_days);

// state_at for each of count times: out[k] = state_at(orbit, t_days[k]),
// with the orbit's turning worked out once.
ORRERY_API void states_at(const OrbitInSpace& orbit, const double* t_days, std::size_t count, StateInSpace* out);

}  // namespace orrery
