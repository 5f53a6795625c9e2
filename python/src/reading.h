// Systems read back from their JSON, and the save form, for Python.
#pragma once

#include <pybind11/pybind11.h>

namespace orrery::python {

// Adds _read_system, _read_systems and _saved_json to the module; the
// package's read_system, read_systems, saved_json, System.from_json and
// System.to_saved_json call them.
void bind_reading(pybind11::module_& m);

}  // namespace orrery::python
