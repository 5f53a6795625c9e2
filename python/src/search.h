// The criteria of orrery.find as keyword arguments: each criterion of the
// library's table under its keyword (the option of orrery-lab find with '-'
// as '_': --temp-c is temp_c), with the same defaults (an Earth-like world).
#pragma once

#include <string>

#include <pybind11/pybind11.h>

#include <orrery/criteria.h>

namespace orrery::python {

// The criteria from find's keyword arguments, starting from the defaults,
// or from no criterion at all with no_defaults=True. An interval is "lo:hi"
// (as orrery-lab find reads it; an empty side leaves that end open), a pair
// (lo, hi) with None for an open end, or None for no bound at all; kind is
// "rocky", "gas giant" (or "gas-giant") or "any"; a flag is a bool. Throws
// TypeError for an unknown keyword or a value of the wrong type, ValueError
// for a value that is not one, or for criteria no planet can meet.
Criteria read_criteria(const pybind11::kwargs& kwargs);

// The criteria, their units and their defaults, as find's help lists them.
std::string criteria_help();

}  // namespace orrery::python
