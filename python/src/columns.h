// Many systems as columns for a data frame: one row per planet (or per
// star), each column a contiguous array that numpy takes over without a
// copy. The columns come from the record's field tables, so a field added to
// the record is a column here with no change.
#pragma once

#include <cstdint>
#include <vector>

#include <pybind11/pybind11.h>

#include <orrery/system.h>

namespace orrery::python {

// The rows of some planets, or of some stars. Filled on a worker thread;
// moved into Python on the calling thread.
class Columns {
public:
    // seed, number, kind, the star's six values as star_<name>, every
    // planet field under its record name, then esi, the Earth Similarity
    // Index (NaN for a gas giant). A value the JSON writes as null is NaN.
    // With observables, the four of <orrery/observables.h> after esi.
    static Columns for_planets(bool observables = false);
    // seed, the star's six values under their record names, planet_count.
    static Columns for_stars();

    // One planet's row; number is its place in the system, from 1.
    void add_planet(const System& system, const Planet& planet, int number);
    // One system's row.
    void add_star(const System& system);

    std::size_t rows() const { return rows_; }
    // What one row takes in memory, in bytes, once in numpy's arrays.
    std::size_t bytes_per_row() const;
    // Drops the rows, keeping the room they took.
    void clear();
    // Makes room for `rows` rows in all, so that appending costs no copies.
    // Only a help: when that much memory cannot be had, the columns are left
    // as they were, to grow as rows come.
    void try_reserve(std::size_t rows);
    // Appends other's first `rows` rows after these.
    void append(const Columns& other, std::size_t rows);

    // The columns, in frame order, as a list of (name, numpy array) pairs;
    // the kind column is an int8 array of codes, 0 for "rocky" and 1 for
    // "gas giant". The arrays own the memory; this object is left empty.
    // Needs the interpreter's lock.
    pybind11::list release_to_numpy();

private:
    enum class Type { integer, real, kind };
    struct Column {
        const char* prefix;  // "star_" or ""
        const char* name;
        Type type;
        std::size_t index;  // in ints_, reals_ (kind has one column)
    };
    std::vector<Column> layout_;
    bool observables_ = false;
    std::vector<std::vector<std::int64_t>> ints_;
    std::vector<std::vector<double>> reals_;
    std::vector<std::int8_t> kinds_;
    std::size_t rows_ = 0;

    void add_column(const char* prefix, const char* name, Type type);
};

}  // namespace orrery::python
