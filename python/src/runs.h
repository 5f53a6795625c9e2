// The calls that make many systems: orrery.systems, and the columns behind
// planets_frame, stars_frame and find. Each reads and checks its arguments
// first, then runs the seeds on worker threads without Python's lock, and
// raises KeyboardInterrupt, with every thread stopped and every buffer
// freed, when Ctrl-C comes during the run.
#pragma once

#include <pybind11/pybind11.h>

namespace orrery::python {

void bind_runs(pybind11::module_& m);

}  // namespace orrery::python
