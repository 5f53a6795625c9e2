/*
 * Collects rows of generated systems into one vector per column and hands each vector to numpy. A
 * factory, for_planets or for_stars, lays out the columns through add_column. Each column records
 * its name and which typed store and slot holds it. add_planet or add_star then pushes one value
 * per column in that same order, so the layout and the add functions must stay in step. append
 * copies rows between objects of the same layout. release_to_numpy moves every store into an array
 * and leaves this object with no rows but the same layout, ready to refill.
 */
#include "columns.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

#include <pybind11/numpy.h>

#include <orrery/esi.h>
#include <orrery/fields.h>
#include <orrery/observables.h>

namespace py = pybind11;

namespace orrery::python {

namespace {

// NaN marks a missing value in a real column; integer and kind columns have no such marker.
constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

// Infinities and NaN alike become the one quiet NaN, so no real column holds an infinity.
double finite_or_nan(double v) { return std::isfinite(v) ? v : NO_VALUE; }

// A vector handed to numpy: the array owns it from now on, with no copy.
template <typename T>
py::array to_numpy(std::vector<T>& values) {
    // Room kept for growth would stay allocated for the array's life.
    if (values.capacity() > values.size() + values.size() / 8) values.shrink_to_fit();
    // The moved vector keeps its buffer at the same address on the heap, so the pointer numpy gets
    // stays valid until the capsule deletes the vector.
    auto* owned = new std::vector<T>(std::move(values));
    // A moved-from vector is valid but unspecified; assigning it empty makes the caller's column
    // certainly empty, though still present in its store.
    values = {};
    py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    // The array views owned->data() with the capsule as its base, so numpy copies nothing and
    // keeps the vector alive as long as the array lives.
    return py::array_t<T>(static_cast<py::ssize_t>(owned->size()), owned->data(), owner);
}

template <typename T>
void append_to(std::vector<T>& to, const std::vector<T>& from, std::size_t rows) {
    // rows must not exceed from.size(); append ensures this by clamping to the other object's row
    // count.
    to.insert(to.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(rows));
}

}  // namespace

// Integer and real columns each take the next slot of their store. A kind column takes none and
// keeps index 0, since kinds_ is its one store. For for_stars, seed is ints_[0], the star fields
// are reals_[0], reals_[1] and so on in table order, and planet_count is ints_[1].
void Columns::add_column(const char* prefix, const char* name, Type type) {
    std::size_t index = 0;
    if (type == Type::integer) {
        index = ints_.size();
        ints_.emplace_back();
    } else if (type == Type::real) {
        index = reals_.size();
        reals_.emplace_back();
    }
    layout_.push_back({prefix, name, type, index});
}

// add_planet and add_star fill the columns in the order these lay them out.

Columns Columns::for_planets(bool observables) {
    Columns c;
    c.observables_ = observables;
    // seed and number become ints_[0] and ints_[1], the fixed indices add_planet writes them to;
    // the star fields then take reals_ from 0.
    c.add_column("", "seed", Type::integer);
    c.add_column("", "number", Type::integer);
    c.add_column("", "kind", Type::kind);
    for (const StarField& f : STAR_FIELDS) c.add_column("star_", f.name, Type::real);
    // Integer planet fields take ints_ from 2 on and real ones continue in reals_ after the
    // star's, in PLANET_FIELDS order.
    for (const PlanetField& f : PLANET_FIELDS) c.add_column("", f.name, f.integer ? Type::integer : Type::real);
    c.add_column("", "esi", Type::real);
    // The flag is kept because add_planet must know whether these columns exist.
    if (observables)
        for (const ObservableColumn& o : OBSERVABLE_COLUMNS) c.add_column("", o.name, Type::real);
    return c;
}

Columns Columns::for_stars() {
    Columns c;
    c.add_column("", "seed", Type::integer);
    for (const StarField& f : STAR_FIELDS) c.add_column("", f.name, Type::real);
    c.add_column("", "planet_count", Type::integer);
    return c;
}

// Walks the same tables in the same order as for_planets: i counts integer slots from 2, past seed
// and number, and r counts real slots from 0.
void Columns::add_planet(const System& system, const Planet& p, int number) {
    ints_[0].push_back(system.seed);
    ints_[1].push_back(number);
    // Code 1 for a gas giant, 0 otherwise, the codes release_to_numpy documents.
    kinds_.push_back(p.is_gas_giant ? 1 : 0);
    std::size_t i = 2, r = 0;
    for (const StarField& f : STAR_FIELDS) reals_[r++].push_back(finite_or_nan(system.star.*(f.real)));
    for (const PlanetField& f : PLANET_FIELDS) {
        // Integer fields are stored as they are; a real field becomes NaN wherever has_value
        // reports no value for it.
        if (f.integer)
            ints_[i++].push_back(p.*(f.integer));
        else
            reals_[r++].push_back(has_value(p, f) ? p.*(f.real) : NO_VALUE);
    }
    reals_[r++].push_back(finite_or_nan(earth_similarity(p)));
    if (observables_) {
        // Computed per row only when the layout has the observable columns.
        const Observables o = observables_of(system.star, p);
        for (std::size_t k = 0; k < std::size(OBSERVABLE_COLUMNS); ++k)
            reals_[r++].push_back(finite_or_nan(observable_value(o, k)));
    }
    ++rows_;
}

void Columns::add_star(const System& system) {
    ints_[0].push_back(system.seed);
    std::size_t r = 0;
    for (const StarField& f : STAR_FIELDS) reals_[r++].push_back(finite_or_nan(system.star.*(f.real)));
    ints_[1].push_back(static_cast<std::int64_t>(system.planets.size()));
    ++rows_;
}

std::size_t Columns::bytes_per_row() const {
    std::size_t bytes = 0;
    // Integer and real values are 8 bytes each, a kind code 1; for_stars with n star fields gives
    // 8 × (n + 2) bytes.
    for (const Column& c : layout_) bytes += c.type == Type::kind ? sizeof(std::int8_t) : 8;
    return bytes;
}

void Columns::clear() {
    for (auto& c : ints_) c.clear();
    for (auto& c : reals_) c.clear();
    kinds_.clear();
    rows_ = 0;
}

// reserve asks for capacity for `rows` in total, not `rows` more. Only the one kind store is
// reserved, and only if the layout has a kind column. If any reserve throws, every store is shrunk
// to fit, giving back what earlier reserves in the loop took.
void Columns::try_reserve(std::size_t rows) {
    try {
        for (auto& c : ints_) c.reserve(rows);
        for (auto& c : reals_) c.reserve(rows);
        for (const Column& c : layout_)
            if (c.type == Type::kind) kinds_.reserve(rows);
    } catch (const std::exception&) {  // bad_alloc, or length_error beyond what a vector can hold
        for (auto& c : ints_) c.shrink_to_fit();
        for (auto& c : reals_) c.shrink_to_fit();
        kinds_.shrink_to_fit();
    }
}

void Columns::append(const Columns& other, std::size_t rows) {
    // Clamping keeps append_to inside other's stores. Other's stores are indexed by this object's
    // store counts, so both objects need the same layout.
    rows = std::min(rows, other.rows_);
    for (std::size_t i = 0; i < ints_.size(); ++i) append_to(ints_[i], other.ints_[i], rows);
    for (std::size_t i = 0; i < reals_.size(); ++i) append_to(reals_[i], other.reals_[i], rows);
    // A star layout has no kind column, so its kinds_ stays empty and nothing is copied.
    if (!other.kinds_.empty()) append_to(kinds_, other.kinds_, rows);
    rows_ += rows;
}

py::list Columns::release_to_numpy() {
    py::list out;
    // Walks the layout in frame order, so a star field in the planet layout is named "star_" plus
    // its field name.
    for (const Column& c : layout_) {
        py::array values;
        switch (c.type) {
        case Type::integer: values = to_numpy(ints_[c.index]); break;
        case Type::real: values = to_numpy(reals_[c.index]); break;
        case Type::kind: values = to_numpy(kinds_); break;
        }
        out.append(py::make_tuple(std::string(c.prefix) + c.name, values));
    }
    // The emptied stores and rows_ now agree; the layout and the store slots remain, so rows can
    // be added again.
    rows_ = 0;
    return out;
}

}  // namespace orrery::python
