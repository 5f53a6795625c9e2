// The compiled part of the package orrery: the classes, one system by seed
// or by moment, and the threaded runs over many seeds. The package's
// __init__.py adds the pandas frames on top.
#include <cstdint>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include <orrery/generator.h>
#include <orrery/pictures.h>
#include <orrery/rates.h>
#include <orrery/seed.h>
#include <orrery/system.h>
#include <orrery/version.h>

#include "objects.h"
#include "parameters.h"
#include "reading.h"
#include "runs.h"
#include "worlds.h"
#include "seeds.h"
#include "sweep.h"

namespace py = pybind11;

// Defines the extension module _orrery that the package imports; each bind_ function adds its own
// classes or functions to m.
PYBIND11_MODULE(_orrery, m) {
    using namespace orrery::python;

    m.doc() = "The compiled part of the package orrery; use the package (import orrery) instead.";
    m.attr("__version__") = orrery::version();
    // Exported so that Python code can convert planet masses from solar to Earth masses, as
    // planet_repr does.
    m.attr("EARTH_MASSES_PER_SOLAR_MASS") = orrery::EARTH_MASSES_PER_SOLAR_MASS;

    bind_objects(m);
    bind_worlds(m);
    bind_reading(m);
    bind_sweep(m);
    bind_parameters(m);

    // The public functions are the package's, in Python, with their
    // signatures and help; these are what they call.
    m.def(
        "_system",
        [](py::handle seed, py::handle parameters) {
            // The seed and parameters are read from Python objects while the lock is held.
            // make_system_unlocked releases it only during generation, and to_python runs after it
            // is held again.
            const std::uint32_t s = read_seed(seed);
            return to_python(make_system_unlocked(s, read_parameters(parameters)));
        },
        py::arg("seed"), py::arg("parameters") = py::none(),
        "orrery.system: the system of one seed, checked as read_seed checks it, grown with the parameters\n"
        "(a dict of their values; None for the model's own).");

    m.def(
        "_system_at",
        [](py::handle moment, py::handle parameters) {
            // Bytes would pass for text with pybind11's str; a moment is text.
            if (!py::isinstance<py::str>(moment))
                throw py::type_error("a moment is a str \"YYYY-MM-DD HH:MM:SS\", not " +
                                     py::type::handle_of(moment).attr("__name__").cast<std::string>());
            // The moment's text becomes the seed of that second; from there the path is the same
            // as _system's.
            const std::uint32_t seed = orrery::seed_from_utc(moment.cast<std::string>());
            return to_python(make_system_unlocked(seed, read_parameters(parameters)));
        },
        py::arg("moment"), py::arg("parameters") = py::none(), "orrery.system_at: the system of the second a UTC moment names.");

    // Counts arrive checked (whole numbers, 0 to 2**64 - 1, hits within
    // trials) by the package's functions.
    const auto estimate = [](const orrery::Estimate& e) { return py::make_tuple(e.value, e.low, e.high); };
    // Each rate function captures estimate by copy and packs an Estimate into a (value, low, high)
    // tuple.
    m.def(
        "_share_with_interval",
        [estimate](std::uint64_t hits, std::uint64_t trials) {
            return estimate(orrery::share_with_interval(hits, trials));
        },
        py::arg("hits"), py::arg("trials"), "orrery.share_with_interval: (value, low, high).");
    m.def(
        "_rate_with_interval",
        [estimate](std::uint64_t events, std::uint64_t exposure) {
            return estimate(orrery::rate_with_interval(events, exposure));
        },
        py::arg("events"), py::arg("exposure"), "orrery.rate_with_interval: (value, low, high).");
    m.def(
        "_rates_of",
        [estimate](double star_mass_from, double star_mass_to, std::uint64_t systems, std::uint64_t matching_systems,
                   std::uint64_t matching_planets, py::object squared) {
            // The squared count has no default, so Python always passes it. None selects the
            // five-argument rates_of; any other value is cast to an unsigned 64-bit count and
            // passed as the sixth.
            const orrery::CriteriaRates r = squared.is_none()
                                                ? orrery::rates_of(star_mass_from, star_mass_to, systems,
                                                                   matching_systems, matching_planets)
                                                : orrery::rates_of(star_mass_from, star_mass_to, systems,
                                                                   matching_systems, matching_planets,
                                                                   squared.cast<std::uint64_t>());
            // The tuple follows CriteriaRates' field order, with share and per_system each as a
            // nested (value, low, high) triple.
            return py::make_tuple(r.star_mass_from, r.star_mass_to, r.systems, r.matching_systems, r.matching_planets,
                                  estimate(r.share), estimate(r.per_system));
        },
        py::arg("star_mass_from"), py::arg("star_mass_to"), py::arg("systems"), py::arg("matching_systems"),
        py::arg("matching_planets"), py::arg("matching_planets_squared"),
        "orrery.rates_of: the fields of CriteriaRates, in order.");
    m.def(
        "_per_system_with_interval",
        [estimate](std::uint64_t events, std::uint64_t squares, std::uint64_t systems,
                   std::uint64_t systems_with_events) {
            return estimate(orrery::per_system_with_interval(events, squares, systems, systems_with_events));
        },
        py::arg("events"), py::arg("squares"), py::arg("systems"), py::arg("systems_with_events"),
        "orrery.per_system_with_interval: (value, low, high).");

    // Bound directly, so pybind11 converts the C++ return values to Python.
    m.def("_orbit_view_script", &orrery::orbit_view_script, "orrery.orbit_view_script.");
    m.def("_parts_style", &orrery::system_parts_style, "orrery.parts_style.");
    m.def("_glossary_html", &orrery::glossary_html, "orrery.glossary_html.");
    m.def(
        "_class_set",
        [](const std::string& seeds) {
            // class_seeds parses the seed text while the lock is still held. After the release,
            // the body touches no Python object, and the returned string is converted only after
            // the lock is taken again on return.
            const std::vector<std::uint32_t> list = orrery::class_seeds(seeds);
            py::gil_scoped_release unlocked;
            std::vector<orrery::System> systems;
            // Reserving the final count means push_back never reallocates the vector of systems.
            systems.reserve(list.size());
            // Each system is grown with the model's own parameters, since make_system is called
            // with the seed alone.
            for (std::uint32_t seed : list) systems.push_back(orrery::make_system(seed));
            return orrery::class_set_page(systems);
        },
        py::arg("seeds"), "orrery.class_set: the page of orrery-lab class --seeds SEEDS.");

    // The threaded runs are registered after everything else.
    bind_runs(m);
}
