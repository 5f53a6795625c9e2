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

    // The public functions are the package's, in Python, with their
    // signatures and help; these are what they call.
    m.def(
        "_system",
        [](py::handle seed) {
            const std::uint32_t s = read_seed(seed);
            orrery::System made;
            {
                py::gil_scoped_release release;
                made = orrery::make_system(s);
            }
            return to_python(std::move(made));
        },
        py::arg("seed"), "orrery.system: the system of one seed, checked as read_seed checks it.");

    m.def(
        "_system_at",
        [](py::handle moment) {
            // Bytes would pass for text with pybind11's str; a moment is text.
            if (!py::isinstance<py::str>(moment))
                throw py::type_error("a moment is a str \"YYYY-MM-DD HH:MM:SS\", not " +
                                     py::type::handle_of(moment).attr("__name__").cast<std::string>());
            const std::uint32_t s = orrery::seed_from_utc(moment.cast<std::string>());
            orrery::System made;
            {
                py::gil_scoped_release release;
                made = orrery::make_system(s);
            }
            return to_python(std::move(made));
        },
        py::arg("moment"), "orrery.system_at: the system of the second a UTC moment names.");

    bind_runs(m);
}
