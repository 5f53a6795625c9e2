// The Python classes System, Star and Planet. A System holds its
// generated value; a Planet refers to its system's, so that reading
// system.planets copies nothing.
#pragma once

#include <cstdint>
#include <memory>

#include <pybind11/pybind11.h>

#include <orrery/parameters.h>
#include <orrery/system.h>

namespace orrery::python {

struct SystemObject {
    std::shared_ptr<const System> system;
};

struct PlanetObject {
    std::shared_ptr<const System> system;
    std::size_t index = 0;  // in system->planets
    const Planet& planet() const { return system->planets[index]; }
};

// Adds the classes to the module.
void bind_objects(pybind11::module_& m);

// The system of a seed grown with these parameters (checked already), made
// with Python's lock released so that other Python threads run meanwhile;
// called with the lock held.
System make_system_unlocked(std::uint32_t seed, const Parameters& parameters = Parameters{});

// A generated system as a Python System.
pybind11::object to_python(System&& system);

}  // namespace orrery::python
