// The worlds in Python: System.worlds and the classes Worlds, World, Moon,
// Rings, Air, AirReason and Belt, whose attributes, help and units come
// from the worlds' description (orrery/worlds_fields.h) through the C
// interface's structs; and the words of the classes, gases and verdicts.
#pragma once

#include <pybind11/pybind11.h>

#include "objects.h"

namespace orrery::python {

// The classes, the word tuples and _worlds_description, added to the module.
void bind_worlds(pybind11::module_& m);

// System.worlds.
void def_system_worlds(pybind11::class_<SystemObject>& system);

}  // namespace orrery::python
