// The model's parameters as Python passes them: a dict of every parameter's
// value (the package's orrery.Parameters holds one), or None for the model's
// own. Read, and checked, before anything is made.
#pragma once

#include <pybind11/pybind11.h>

#include <orrery/parameters.h>

namespace orrery::python {

// None: Parameters{}. A dict: each key a parameter's name (or the flag's),
// each value a number (the flag: a bool); a key left out keeps the model's
// value. TypeError for a key that is no parameter or a value of the wrong
// type, ValueError, with parameters_problem's sentence naming the range,
// for a set that may not be generated with.
Parameters read_parameters(pybind11::handle parameters);

// The private functions orrery.Parameters is made from: the list, the
// check, the file's text and the identity.
void bind_parameters(pybind11::module_& m);

}  // namespace orrery::python
