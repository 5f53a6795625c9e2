// The compiled part of the package orrery: the classes, one system by seed
// or by moment, and the threaded runs over many seeds. The package's
// __init__.py adds the pandas frames on top.
#include <string>

#include <pybind11/pybind11.h>

#include <orrery/generator.h>
#include <orrery/seed.h>
#include <orrery/system.h>
#include <orrery/version.h>

#include "objects.h"
#include "runs.h"
#include "seeds.h"

namespace py = pybind11;

PYBIND11_MODULE(_orrery, m) {
    using namespace orrery::python;

    m.doc() = "The compiled part of the package orrery; use the package (import orrery) instead.";
    m.attr("__version__") = orrery::version();
    m.attr("EARTH_MASSES_PER_SOLAR_MASS") = orrery::EARTH_MASSES_PER_SOLAR_MASS;

    bind_objects(m);

    m.def(
        "system",
        [](py::handle seed) {
            const std::uint32_t s = read_seed(seed);
            orrery::System made;
            {
                py::gil_scoped_release release;
                made = orrery::make_system(s);
            }
            return to_python(std::move(made));
        },
        py::arg("seed"),
        R"(The system of one seed.

seed: an int from 0 to 4294967295; anything else raises TypeError (not an
    int) or ValueError (out of range). The same seed always gives the same
    system, to the bit.)");

    m.def(
        "system_at",
        [](const std::string& moment) {
            const std::uint32_t s = orrery::seed_from_utc(moment);
            orrery::System made;
            {
                py::gil_scoped_release release;
                made = orrery::make_system(s);
            }
            return to_python(std::move(made));
        },
        py::arg("moment"),
        R"(The system that orrery writes in the second `moment`, "YYYY-MM-DD HH:MM:SS" read
as UTC (a "T" may stand for the space), in the years 0000 to 9999. Its seed
is the second's count since 1970-01-01 00:00:00 UTC, modulo 2**32. A text
that is not such a moment raises ValueError.)");

    bind_runs(m);
}
