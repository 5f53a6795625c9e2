/*
 * Puts a planet's orbit on the Python class Planet as two things: a read-only dict of the orbit's
 * elements, and a method that gives positions and velocities for any array of times. Neither
 * stores anything. Each call builds the orbit again from the System the planet shares and the
 * planet's index. states builds its numpy arrays while holding Python's lock, then fills them in
 * blocks of 256 with the lock released.
 */
#include "orbits.h"

#include <cstddef>
#include <vector>

#include <pybind11/numpy.h>

#include <orrery/orbit_in_space.h>

namespace py = pybind11;

namespace orrery::python {
namespace {

using Times = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Builds a new dict on every read of orbit_in_space, so changing it in Python has no effect on the
// planet.
py::dict orbit_dict(const OrbitInSpace& o) {
    py::dict d;
    d["semi_major_axis"] = o.semi_major_axis;
    d["eccentricity"] = o.eccentricity;
    d["period_days"] = o.period_days;
    d["inclination"] = o.inclination;
    d["ascending_node"] = o.ascending_node;
    d["argument_of_periapsis"] = o.argument_of_periapsis;
    d["mean_anomaly_at_epoch"] = o.mean_anomaly_at_epoch;
    return d;
}

// Positions and velocities at every time of t_days (any shape), as two
// arrays of shape t_days.shape + (3,), computed without Python's lock.
py::tuple states(const PlanetObject& o, const Times& t_days) {
    const OrbitInSpace orbit = orbit_in_space(*o.system, o.index);
    const std::size_t n = static_cast<std::size_t>(t_days.size());
    // The output shape is t_days' shape with a trailing 3: shape (2, 5) gives (2, 5, 3), and a
    // plain number (ndim 0) gives (3,).
    std::vector<py::ssize_t> shape(t_days.shape(), t_days.shape() + t_days.ndim());
    shape.push_back(3);
    // The arrays are made while the lock is still held, because creating numpy objects needs it;
    // only raw pointers are used once the lock is released.
    py::array_t<double> positions(shape), velocities(shape);
    const double* t = t_days.data();
    double* pos = positions.mutable_data();
    double* vel = velocities.mutable_data();
    {
        // Nothing inside this block touches a Python object. The locals positions and velocities,
        // and the caller's t_days, keep the buffers alive.
        py::gil_scoped_release unlocked;
        constexpr std::size_t BLOCK = 256;
        StateInSpace block[BLOCK];
        for (std::size_t first = 0; first < n; first += BLOCK) {
            // The last block is clipped: n = 600 gives blocks of 256, 256 and 88. With n = 0 the
            // loop never runs and two empty arrays come back.
            const std::size_t count = n - first < BLOCK ? n - first : BLOCK;
            states_at(orbit, t + first, count, block);
            for (std::size_t k = 0; k < count; ++k) {
                const StateInSpace& s = block[k];
                // The arrays are C-ordered, so time i's x, y, z sit at 3*i, 3*i+1, 3*i+2 of the
                // flattened buffer.
                double* p = pos + 3 * (first + k);
                double* v = vel + 3 * (first + k);
                p[0] = s.x, p[1] = s.y, p[2] = s.z;
                v[0] = s.vx, v[1] = s.vy, v[2] = s.vz;
            }
        }
    }
    return py::make_tuple(positions, velocities);
}

}  // namespace

void def_planet_orbits(py::class_<PlanetObject>& planet) {
    planet.def_property_readonly(
        "orbit_in_space", [](const PlanetObject& o) { return orbit_dict(orbit_in_space(*o.system, o.index)); },
        "The planet's orbit placed in space, as a dict: semi_major_axis (AU), eccentricity, period_days\n"
        "(the year, days) and the angles drawn for it, in radians: inclination (to the system's reference\n"
        "plane), ascending_node (its longitude), argument_of_periapsis and mean_anomaly_at_epoch (at t = 0).\n"
        "docs/worlds.md gives the rules.\n\n:type: dict");
    planet.def("states_at", &states, py::arg("t_days"),
               "Position (AU, the star at the origin) and velocity (AU per day) at each time of t_days (days\n"
               "from the epoch; a number or an array of any shape), by Kepler's equation: a tuple of two\n"
               "float64 arrays of shape t_days.shape + (3,), x, y, z in the last axis (x and y in the\n"
               "reference plane). The same bits as the library's C and C++ functions. NaN for a time that is\n"
               "not finite.");
}

}  // namespace orrery::python
