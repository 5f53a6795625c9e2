/*
 * Binds three underscore functions behind the sweeps. _sobol_points lists points of the Sobol
 * sequence. _sweep_plan reads a sweep's JSON over a base parameter set and returns each point's
 * values, identity and full parameter dict. _census_counts grows the systems of a seed list under
 * one parameter set and counts those meeting find's criteria. read_parameters turns a Python dict
 * into Parameters checked by parameters_problem, and parameters_dict goes back the other way under
 * the same names. _census_counts checks every argument while holding Python's lock, then lets it
 * go while worker threads count.
 */
#include "sweep.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include <pybind11/stl.h>

#include <orrery/census.h>
#include <orrery/generator.h>
#include <orrery/parameters.h>
#include <orrery/sweep.h>

#include "search.h"
#include "seeds.h"

namespace py = pybind11;

namespace orrery::python {

namespace {

// The table's names joined by ", " with none leading, and the star-mass flag last, because the
// flag is read outside the table.
std::string every_name() {
    std::string names;
    for (const ParameterInfo& info : PARAMETER_INFOS) names += std::string(names.empty() ? "" : ", ") + info.name;
    return names + ", " + ALLOW_STAR_MASS_OUTSIDE_MODEL;
}

// The parameters of a dict of name -> value, from the model's own; the
// whole set checked as the programs check it. TypeError for a value of the
// wrong type, ValueError for a name that is no parameter or a set that has
// a problem (the message names the valid range).
Parameters read_parameters(py::handle values) {
    Parameters p;
    // None returns the model's default Parameters as they are, without the parameters_problem
    // check the end of this function applies.
    if (values.is_none()) return p;
    if (!py::isinstance<py::dict>(values))
        throw py::type_error("parameters are a dict of name -> value, not " +
                             py::type::handle_of(values).attr("__name__").cast<std::string>());
    for (const auto& [key, value] : values.cast<py::dict>()) {
        if (!py::isinstance<py::str>(key)) throw py::type_error("a parameter's name is a str");
        const std::string name = key.cast<std::string>();
        // The flag is handled before find_parameter because it is not a numeric table entry, and
        // it must be a real bool.
        if (name == ALLOW_STAR_MASS_OUTSIDE_MODEL) {
            if (!py::isinstance<py::bool_>(value)) throw py::type_error(name + " is True or False");
            p.allow_star_mass_outside_model = value.cast<bool>();
            continue;
        }
        const ParameterInfo* info = find_parameter(name);
        if (!info)
            throw py::value_error("'" + name + "' is not a parameter (the parameters are " + every_name() + ")");
        // A bool is refused even though Python counts it as an int; anything else with __float__,
        // such as a Decimal, is accepted.
        if (py::isinstance<py::bool_>(value) || !(py::isinstance<py::float_>(value) ||
                                                  py::isinstance<py::int_>(value) || py::hasattr(value, "__float__")))
            throw py::type_error(name + " is a number, not " +
                                 py::type::handle_of(value).attr("__name__").cast<std::string>());
        const double v = value.cast<double>();
        // Infinities and NaN are refused here, before parameters_problem judges the ranges.
        if (!std::isfinite(v)) throw py::value_error(name + " must be a finite number");
        p.*info->member = v + 0.0;  // -0 is 0, as the parameter file reads it
    }
    // The set is checked once, after every key, so it is judged as a whole; the problem's text
    // becomes the ValueError.
    if (const std::optional<std::string> problem = parameters_problem(p)) throw py::value_error(*problem);
    return p;
}

// Every parameter is included, unchanged defaults too, under the names read_parameters accepts, so
// the dict can be passed back as parameters.
py::dict parameters_dict(const Parameters& p) {
    py::dict d;
    for (const ParameterInfo& info : PARAMETER_INFOS) d[info.name] = p.*info.member;
    d[ALLOW_STAR_MASS_OUTSIDE_MODEL] = p.allow_star_mass_outside_model;
    return d;
}

}  // namespace

void bind_sweep(py::module_& m) {
    m.def(
        "_sobol_points",
        [](std::uint64_t count, unsigned dimensions) {
            // Each point is built and held in the list before pybind11 converts the whole list of
            // lists.
            if (count > (std::uint64_t(1) << 32)) throw py::value_error("at most 2**32 Sobol points");
            std::vector<std::vector<double>> points;
            for (std::uint64_t i = 0; i < count; ++i) points.push_back(sobol_point(i, dimensions));
            return points;
        },
        py::arg("count"), py::arg("dimensions"),
        "orrery.sobol_points: the first points of the unscrambled Sobol sequence the sweeps use.");

    m.def(
        "_sweep_plan",
        [](const std::string& text, py::handle base) {
            // The base dict is read and checked first; an empty reading.sweep carries its reason
            // in reading.error.
            const SweepReading reading = read_sweep_json(text, read_parameters(base));
            if (!reading.sweep) throw py::value_error("not a sweep: " + reading.error);
            const Sweep& s = *reading.sweep;
            py::list points;
            for (const Parameters& p : s.points) {
                py::list values;
                // Values follow the order of s.names, so each point's values line up with the
                // names returned beside them.
                for (const std::string& name : s.names) values.append(p.*find_parameter(name)->member);
                points.append(py::make_tuple(values, parameters_identity(p), parameters_dict(p)));
            }
            return py::make_tuple(s.kind == SweepKind::grid ? "grid" : "sobol", s.names, points, s.text);
        },
        py::arg("text"), py::arg("base"),
        "orrery.sweep: (kind, names, [(values, identity, parameters)], the sweep in one form).");

    m.def(
        "_census_counts",
        [](py::handle parameters, py::handle seeds_arg, py::handle threads_arg, const py::kwargs& criteria) {
            // Every argument is read before the lock is released, because reading them touches
            // Python objects and may raise Python errors.
            const Parameters p = read_parameters(parameters);
            const SeedList seeds = read_seeds(seeds_arg);
            const unsigned threads = read_threads(threads_arg);
            CensusOptions options;
            options.criteria = read_criteria(criteria);
            // A top_size of 0 keeps counts only, with no best systems kept.
            options.top_size = 0;  // counts only
            Census total(options);
            {
                // The workers count without Python's lock; this thread looks
                // for Ctrl-C ten times a second, and stops them at once.
                py::gil_scoped_release release;
                const std::uint64_t n = seeds.size();
                // There are never more parts than seeds, and always at least one: with no seeds, n
                // = 0 gives a single part whose range is empty.
                const unsigned parts = static_cast<unsigned>(std::min<std::uint64_t>(threads, n ? n : 1));
                std::vector<Census> censuses(parts, Census(options));
                std::vector<std::exception_ptr> failures(parts);
                std::atomic<bool> stop{false};
                std::atomic<unsigned> finished{0};
                std::vector<std::thread> workers;
                for (unsigned t = 0; t < parts; ++t)
                    workers.emplace_back([&, t] {
                        try {
                            Generator generator(p);
                            System system;
                            // Thread t takes seeds [n*t/parts, n*(t+1)/parts). For n = 10 and
                            // parts = 3 that is 0..3, 3..6 and 6..10. stop is read before each
                            // seed.
                            for (std::uint64_t i = n * t / parts; i < n * (t + 1) / parts && !stop; ++i) {
                                generator.generate(seeds[i], system);
                                censuses[t].add(system);
                            }
                        } catch (...) {
                            // A thread's exception is kept in its own slot, so no lock is needed,
                            // and it is rethrown on this thread after the join.
                            failures[t] = std::current_exception();
                        }
                        // Counted whether the thread ended normally or failed, so the wait loop
                        // below always ends.
                        ++finished;
                    });
                const auto join = [&] {
                    for (std::thread& w : workers) w.join();
                };
                while (finished < parts) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    // The lock is taken only for the signal check. A nonzero result means a
                    // handler raised, such as KeyboardInterrupt, and that exception is already
                    // set.
                    py::gil_scoped_acquire acquire;
                    if (PyErr_CheckSignals() != 0) {
                        stop = true;
                        // The join comes before the throw, so no worker is still reading seeds or
                        // censuses when this frame unwinds.
                        join();
                        throw py::error_already_set();
                    }
                }
                join();
                // Failures are rethrown in thread order before any merge, so a partial census is
                // never returned.
                for (const std::exception_ptr& f : failures)
                    if (f) std::rethrow_exception(f);
                for (const Census& c : censuses) total.merge(c);
            }
            const CriteriaRates r = total.rates().overall;
            return py::make_tuple(r.systems, total.planets(), r.matching_systems, r.matching_planets,
                                  r.matching_planets_squared);
        },
        py::arg("parameters"), py::arg("seeds"), py::arg("threads") = py::none(),
        "orrery.sweep: (systems, planets, matching_systems, matching_planets, matching_planets_squared) of the "
        "systems of `seeds` grown with `parameters` (a dict of name -> value), for find's criteria.");
}

}  // namespace orrery::python
