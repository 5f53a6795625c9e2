// The criteria of orrery.find as keyword arguments: each criterion of
// orrery-lab find under its option's name with '-' as '_' (--temp-c is
// temp_c), with the same defaults (an Earth-like world).
#pragma once

#include <string>

#include <pybind11/pybind11.h>

#include <orrery/criteria.h>

namespace orrery::python {

// The criteria from find's keyword arguments, starting from the defaults.
// An interval is "lo:hi" (as orrery-lab find reads it; an empty side leaves
// that end open), a pair (lo, hi) with None for an open end, or None for no
// bound at all; a flag is a bool. Throws TypeError for an unknown keyword or
// a value of the wrong type, ValueError for an interval that is not one.
Criteria read_criteria(const pybind11::kwargs& kwargs);

// The criteria, their units and their defaults, as find's help lists them.
std::string criteria_help();

}  // namespace orrery::python
