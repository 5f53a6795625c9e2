// A planet's orbit in space and its positions and velocities, on the
// Python class Planet.
#pragma once

#include <pybind11/pybind11.h>

#include "objects.h"

namespace orrery::python {

// Adds orbit_in_space and states_at to the class Planet.
void def_planet_orbits(pybind11::class_<PlanetObject>& planet);

}  // namespace orrery::python
