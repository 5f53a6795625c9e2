#include "runs.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <cstdio>
#include <string>
#include <limits>
#include <vector>

#include <orrery/criteria.h>
#include <orrery/observables.h>
#include <orrery/seed.h>
#include <orrery/seed_order.h>

#include "columns.h"
#include "objects.h"
#include "parameters.h"
#include "search.h"
#include "seeds.h"

namespace py = pybind11;

namespace orrery::python {

namespace {

// Asked from the calling thread while the workers run: runs Python's signal
// handlers, and says whether one raised (KeyboardInterrupt for Ctrl-C).
bool signal_raised() {
    py::gil_scoped_acquire gil;
    return PyErr_CheckSignals() != 0;
}

// Makes the systems of seeds[begin, end) on `threads` threads, with
// Python's lock released so that other Python threads go on meanwhile:
// work(worker, seed, chunk) on the worker threads, take(chunk) on the calling
// thread in seed order (see <orrery/seed_order.h>). The calling thread asks
// about every 100 ms whether a signal came; the signal handler's exception
// (KeyboardInterrupt for Ctrl-C) is raised once every worker has stopped.
template <class Chunk, class Work, class Take>
RunEnd run_without_lock(const SeedList& seeds, std::uint64_t begin, std::uint64_t end, unsigned threads,
                        const Parameters& parameters, const Chunk& blank, Work&& work, Take&& take) {
    SeedOrderOptions options;
    options.threads = threads;
    options.parameters = parameters;
    options.should_stop = signal_raised;
    RunEnd result;
    {
        py::gil_scoped_release release;
        result = run_in_seed_order(
            end - begin, options, blank,
            [&](SeedWorker& w, std::uint64_t item, Chunk& chunk) { work(w, seeds[begin + item], chunk); }, take);
    }
    if (result == RunEnd::interrupted) throw py::error_already_set();
    return result;
}

// Consecutive seeds' rows, and how many seeds they came from.
struct RowChunk {
    Columns columns;
    std::uint64_t systems = 0;
    void clear() {
        columns.clear();
        systems = 0;
    }
};

// Gathers chunks' rows in seed order. Room for every row is made once the
// first rows tell how many planets a system has, so that the columns are
// not copied as they grow.
class RowGatherer {
public:
    RowGatherer(Columns blank, std::uint64_t total_systems, std::uint64_t limit)
        : all_(std::move(blank)), total_systems_(total_systems), limit_(limit) {}

    bool take(RowChunk& chunk) {
        if (systems_ == 0 && chunk.systems > 0 && limit_ == NO_LIMIT) {
            const double per_system = double(chunk.columns.rows()) / double(chunk.systems);
            all_.try_reserve(static_cast<std::size_t>(per_system * 1.05 * double(total_systems_)) + 64);
        }
        systems_ += chunk.systems;
        all_.append(chunk.columns, static_cast<std::size_t>(std::min<std::uint64_t>(limit_ - all_.rows(), chunk.columns.rows())));
        return all_.rows() < limit_;
    }
    Columns& columns() { return all_; }

    static constexpr std::uint64_t NO_LIMIT = std::numeric_limits<std::uint64_t>::max();

private:
    Columns all_;
    std::uint64_t systems_ = 0;
    std::uint64_t total_systems_;
    std::uint64_t limit_;
};

// The rows of every planet of the seeds that keep(system, planet) keeps.
template <class Keep>
py::list planet_rows(const SeedList& seeds, unsigned threads, const Parameters& parameters, std::uint64_t limit,
                     Keep keep, bool observables = false) {
    RowGatherer rows(Columns::for_planets(observables), seeds.size(), limit);
    run_without_lock<RowChunk>(
        seeds, 0, seeds.size(), threads, parameters, RowChunk{Columns::for_planets(observables)},
        [&keep](SeedWorker& w, std::uint32_t seed, RowChunk& chunk) {
            const System& s = w.generate(seed);
            int number = 1;
            for (const Planet& p : s.planets) {
                if (keep(s, p)) chunk.columns.add_planet(s, p, number);
                ++number;
            }
            ++chunk.systems;
        },
        [&rows](RowChunk& chunk) { return rows.take(chunk); });
    return rows.columns().release_to_numpy();
}

// The mean number of planets a system has (12.03 over seeds 0..99999),
// rounded up, for the size of a frame before it is made.
constexpr double PLANETS_PER_SYSTEM = 12.1;

std::string bytes_text(double bytes) {
    const char* units[] = {"bytes", "KB", "MB", "GB", "TB", "PB"};
    int u = 0;
    while (bytes >= 1000.0 && u < 5) {
        bytes /= 1000.0;
        ++u;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, u == 0 ? "%.0f %s" : "%.1f %s", bytes, units[u]);
    return buf;
}

// Refuses, before anything is made, a frame of `rows` rows that would not
// fit in the `max_bytes` still available (None: not known, nothing refused).
void check_fits(const char* what, std::uint64_t systems, double rows, std::size_t bytes_per_row,
                py::handle max_bytes) {
    if (max_bytes.is_none()) return;
    const double need = rows * double(bytes_per_row);
    const double have = max_bytes.cast<double>();
    if (need <= have) return;
    PyErr_SetString(PyExc_MemoryError,
                    (std::string(what) + " of " + std::to_string(systems) + " systems would take about " +
                     bytes_text(need) + " (" + std::to_string(bytes_per_row) + " bytes a row), more than the " +
                     bytes_text(have) +
                     " of memory available; take it in pieces with chunksize=N (an iterator of frames), or "
                     "as a dask DataFrame with orrery.dask")
                        .c_str());
    throw py::error_already_set();
}

py::list planet_columns(py::handle seeds_arg, py::handle threads_arg, py::handle max_bytes, py::handle parameters_arg,
                        bool observables) {
    const SeedList seeds = read_seeds(seeds_arg);
    const unsigned threads = read_threads(threads_arg);
    const Parameters parameters = read_parameters(parameters_arg);
    check_fits("a planets frame", seeds.size(), double(seeds.size()) * PLANETS_PER_SYSTEM,
               Columns::for_planets(observables).bytes_per_row(), max_bytes);
    return planet_rows(
        seeds, threads, parameters, RowGatherer::NO_LIMIT, [](const System&, const Planet&) { return true; },
        observables);
}

py::list found_columns(py::handle seeds_arg, py::handle threads_arg, py::handle limit_arg, py::handle parameters_arg,
                       const py::kwargs& kwargs) {
    const SeedList seeds = read_seeds(seeds_arg);
    const unsigned threads = read_threads(threads_arg);
    const std::uint64_t limit = read_limit(limit_arg);
    const Parameters parameters = read_parameters(parameters_arg);
    const Criteria criteria = read_criteria(kwargs);
    // Each search its own number, so that no worlds outlive the search
    // (and the parameters) they were made in.
    static std::atomic<std::uint64_t> searches{0};
    const std::uint64_t search = ++searches;
    return planet_rows(seeds, threads, parameters, limit, [criteria, search](const System& s, const Planet& p) {
        if (!asks_worlds(criteria)) return meets(p, s.star, criteria);
        // The worlds of the worker's system, made once for all its planets.
        thread_local std::uint64_t worlds_search = 0;
        thread_local std::uint32_t worlds_seed = 0;
        thread_local const System* worlds_system = nullptr;
        thread_local std::optional<Worlds> worlds;
        if (worlds_search != search || worlds_system != &s || worlds_seed != s.seed) {
            worlds.reset();
            worlds_search = search;
            worlds_system = &s;
            worlds_seed = s.seed;
        }
        return planet_meets(s, static_cast<std::size_t>(&p - s.planets.data()), criteria, worlds);
    });
}

py::list star_columns(py::handle seeds_arg, py::handle threads_arg, py::handle max_bytes, py::handle parameters_arg) {
    const SeedList seeds = read_seeds(seeds_arg);
    const unsigned threads = read_threads(threads_arg);
    const Parameters parameters = read_parameters(parameters_arg);
    Columns all = Columns::for_stars();
    check_fits("a stars frame", seeds.size(), double(seeds.size()), all.bytes_per_row(), max_bytes);
    all.try_reserve(seeds.size());
    run_without_lock<Columns>(
        seeds, 0, seeds.size(), threads, parameters, Columns::for_stars(),
        [](SeedWorker& w, std::uint32_t seed, Columns& chunk) { chunk.add_star(w.generate(seed)); },
        [&all](Columns& chunk) {
            all.append(chunk, chunk.rows());
            return true;
        });
    return all.release_to_numpy();
}

// orrery.systems: makes the systems a batch at a time, on demand, so that a
// loop that stops early has not paid for the rest.
class SystemStream {
public:
    SystemStream(SeedList seeds, unsigned threads, const Parameters& parameters)
        : seeds_(std::move(seeds)), threads_(threads), parameters_(parameters) {}

    py::object next() {
        if (ready_next_ == ready_.size()) {
            if (next_seed_ == seeds_.size()) throw py::stop_iteration();
            // Enough per batch that starting the workers costs nothing next
            // to the work; few enough that the first system comes at once.
            const std::uint64_t end = std::min<std::uint64_t>(seeds_.size(), next_seed_ + 256 * std::uint64_t(threads_));
            ready_.clear();
            ready_next_ = 0;
            // Interrupted, the batch is dropped and the stream stays where
            // it was: the next call makes the batch again.
            run_without_lock<std::vector<System>>(
                seeds_, next_seed_, end, threads_, parameters_, {},
                [](SeedWorker& w, std::uint32_t seed, std::vector<System>& chunk) { chunk.push_back(w.generate(seed)); },
                [this](std::vector<System>& chunk) {
                    for (System& s : chunk) ready_.push_back(std::move(s));
                    return true;
                });
            next_seed_ = end;
        }
        return to_python(std::move(ready_[ready_next_++]));
    }

    std::uint64_t remaining() const { return (seeds_.size() - next_seed_) + (ready_.size() - ready_next_); }

private:
    SeedList seeds_;
    unsigned threads_;
    Parameters parameters_;
    std::uint64_t next_seed_ = 0;
    std::vector<System> ready_;
    std::size_t ready_next_ = 0;
};

}  // namespace

void bind_runs(py::module_& m) {
    py::class_<SystemStream> stream(m, "SystemIterator",
                                    "The systems of orrery.systems, one at a time in the order of the seeds.");
    stream.attr("__module__") = "orrery";
    stream.def("__iter__", [](py::object self) { return self; })
        .def("__next__", &SystemStream::next, "The next System, in the order of the seeds.")
        .def("__length_hint__", &SystemStream::remaining, "How many systems are left.");

    m.def(
        "_systems",
        [](py::handle seeds, py::handle threads, py::handle parameters) {
            SeedList list = read_seeds(seeds);
            const unsigned count = read_threads(threads);
            return SystemStream(std::move(list), count, read_parameters(parameters));
        },
        py::arg("seeds"), py::arg("threads") = py::none(), py::arg("parameters") = py::none(), "orrery.systems: the iterator of System.");

    m.def("_planet_columns", &planet_columns, py::arg("seeds"), py::arg("threads") = py::none(),
          py::arg("max_bytes") = py::none(), py::arg("parameters") = py::none(), py::arg("observables") = false,
          "The columns of orrery.planets_frame, as (name, numpy array) pairs; MemoryError, before anything\n"
          "is made, when they would take more than max_bytes (None: no limit). observables: the four\n"
          "observables' columns after esi.");
    m.def(
        "_observable_units",
        [] {
            py::dict units;
            for (const ObservableColumn& c : OBSERVABLE_COLUMNS) units[c.name] = c.unit;
            return units;
        },
        "The observables' columns and their units.");
    m.def("_star_columns", &star_columns, py::arg("seeds"), py::arg("threads") = py::none(),
          py::arg("max_bytes") = py::none(), py::arg("parameters") = py::none(), "The columns of orrery.stars_frame, as _planet_columns.");
    m.def("_count_seeds", &count_seeds, py::arg("seeds"),
          "The count of a range's or a string's seeds, checked; -1 for another iterable (not read).");
    m.def("_threads", &read_threads, py::arg("threads"), "The thread count threads= asks for, checked.");
    m.def(
        "_seed_parts",
        [](const std::string& text) {
            py::list parts;
            const orrery::SeedList list = parse_seed_list(text);
            for (const SeedRange& r : list.parts()) parts.append(py::make_tuple(r.first, r.last));
            return parts;
        },
        py::arg("text"), "The ranges a string of seeds names, as (first, last) pairs, checked.");
    m.def("_found_columns", &found_columns, py::arg("seeds"), py::arg("threads") = py::none(),
          py::arg("limit") = py::none(), py::arg("parameters") = py::none(), "The columns of orrery.find, as (name, numpy array) pairs.");
    m.def("_criteria_help", &criteria_help, "The criteria of orrery.find, one per line, with their defaults.");
}

}  // namespace orrery::python
