// What orrery.sweep calls: the points of a sweep file, the Sobol sequence
// behind them, and the counts of one point's census (its parameters a dict
// of name -> value), all from the library, so that the frame holds the
// doubles orrery-census writes to points.csv.
#pragma once

#include <pybind11/pybind11.h>

namespace orrery::python {

void bind_sweep(pybind11::module_& m);

}  // namespace orrery::python
