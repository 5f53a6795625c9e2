#include "seeds.h"

#include <algorithm>
#include <limits>
#include <string>
#include <thread>

#include <orrery/seed.h>

namespace py = pybind11;

namespace orrery::python {

namespace {

constexpr long long MAX_SEED = 4294967295LL;
constexpr unsigned MAX_THREADS = 1024;
const char* const SEED_RANGE_TEXT = "a seed is a whole number from 0 to 4294967295";

// A value as the message shows it: its repr, cut short.
std::string shown(py::handle value) {
    std::string text = py::repr(value).cast<std::string>();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::string type_name(py::handle value) { return py::type::handle_of(value).attr("__name__").cast<std::string>(); }

// An integer as a long long, or nullopt-like: `fits` false when it does not
// fit in one (it is then out of every range the module accepts).
long long index_value(py::handle value, bool& fits) {
    py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    fits = overflow == 0;
    return v;
}

// Integers only: a bool is an int to Python, but a seed of True is a slip.
bool is_integer(py::handle value) { return !PyBool_Check(value.ptr()) && PyIndex_Check(value.ptr()); }

const char* const SEEDS_ARE = "seeds must be a range, a string such as \"A..B\" or \"3,17,42\", or an iterable of seeds";

// What is not a range or a string and cannot be read as seeds either.
void refuse_what_names_no_seeds(py::handle seeds) {
    // Iterated, bytes are small ints: b"1..3" would be the seeds 49, 46, 46, 51.
    if (PyBytes_Check(seeds.ptr()) || PyByteArray_Check(seeds.ptr()) || PyMemoryView_Check(seeds.ptr()))
        throw py::type_error(std::string(SEEDS_ARE) + ", not " + type_name(seeds) + " (" + shown(seeds) +
                             "): bytes are not seeds; decode them to a str to name seeds as text");
    if (!py::isinstance<py::iterable>(seeds)) {
        if (is_integer(seeds))
            throw py::type_error(std::string(SEEDS_ARE) + ", not the single int " + shown(seeds) +
                                 "; for one system call orrery.system(seed)");
        throw py::type_error(std::string(SEEDS_ARE) + ", not " + type_name(seeds));
    }
}

}  // namespace

SeedList SeedList::progression(std::uint32_t first, std::int64_t step, std::uint64_t count) {
    SeedList s;
    s.first_ = first;
    s.step_ = step;
    s.count_ = count;
    return s;
}

SeedList SeedList::list(std::vector<std::uint32_t> seeds) {
    SeedList s;
    s.count_ = seeds.size();
    s.list_ = std::move(seeds);
    return s;
}

SeedList SeedList::named(orrery::SeedList seeds) {
    SeedList s;
    s.count_ = seeds.size();
    s.named_ = std::move(seeds);
    return s;
}

std::uint32_t read_seed(py::handle seed) {
    if (!is_integer(seed))
        throw py::type_error("a seed must be an int, not " + type_name(seed) + " (" + shown(seed) + "); " +
                             SEED_RANGE_TEXT);
    bool fits = false;
    const long long v = index_value(seed, fits);
    if (!fits || v < 0 || v > MAX_SEED)
        throw py::value_error("seed " + shown(seed) + " is out of range: " + SEED_RANGE_TEXT);
    return static_cast<std::uint32_t>(v);
}

SeedList read_seeds(py::handle seeds) {
    if (PyRange_Check(seeds.ptr())) {
        // Checked at its ends, never walked: a range is monotonic.
        const py::object r = py::reinterpret_borrow<py::object>(seeds);
        if (!py::bool_(r)) return SeedList::progression(0, 1, 0);
        const std::uint32_t first = read_seed(r[py::int_(0)]);
        const std::uint32_t last = read_seed(r[py::int_(-1)]);
        if (first == last) return SeedList::progression(first, 1, 1);
        // Two distinct seeds in range: the step lies within +-(2**32 - 1).
        bool fits = false;
        const long long step = index_value(r.attr("step"), fits);
        const long long span = static_cast<long long>(last) - static_cast<long long>(first);
        return SeedList::progression(first, step, static_cast<std::uint64_t>(span / step) + 1);
    }
    if (py::isinstance<py::str>(seeds)) return SeedList::named(parse_seed_list(seeds.cast<std::string>()));
    refuse_what_names_no_seeds(seeds);
    std::vector<std::uint32_t> list;
    // A length is what the iterable says of itself, not a promise: room for
    // a million seeds at most is made ahead, and the list grows past that as
    // the seeds are read, so that a __len__ claiming 2**40 costs nothing.
    constexpr std::size_t RESERVED_AT_MOST = std::size_t(1) << 20;
    if (PyObject_HasAttrString(seeds.ptr(), "__len__"))
        list.reserve(std::min<std::size_t>(py::len(seeds), RESERVED_AT_MOST));
    for (py::handle seed : seeds) list.push_back(read_seed(seed));
    return SeedList::list(std::move(list));
}

unsigned read_threads(py::handle threads) {
    if (threads.is_none()) return std::max(1u, std::thread::hardware_concurrency());
    const std::string range_text = "threads is None (every core) or a count from 1 to " + std::to_string(MAX_THREADS);
    if (!is_integer(threads)) throw py::type_error(range_text + ", not " + type_name(threads));
    bool fits = false;
    const long long v = index_value(threads, fits);
    if (!fits || v < 1 || v > MAX_THREADS) throw py::value_error(range_text + ", not " + shown(threads));
    return static_cast<unsigned>(v);
}

std::uint64_t read_limit(py::handle limit) {
    if (limit.is_none()) return std::numeric_limits<std::uint64_t>::max();
    const std::string range_text =
        "limit is None or a count of 1 or more, up to " + std::to_string(std::numeric_limits<long long>::max());
    if (!is_integer(limit)) throw py::type_error(range_text + ", not " + type_name(limit) + " (" + shown(limit) + ")");
    bool fits = false;
    const long long v = index_value(limit, fits);
    if (!fits || v < 1) throw py::value_error(range_text + ", not " + shown(limit));
    return static_cast<std::uint64_t>(v);
}

long long count_seeds(py::handle seeds) {
    if (PyRange_Check(seeds.ptr()) || py::isinstance<py::str>(seeds))
        return static_cast<long long>(read_seeds(seeds).size());
    refuse_what_names_no_seeds(seeds);
    return -1;
}

}  // namespace orrery::python
