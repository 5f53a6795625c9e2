// Distributions over many systems: what orrery-lab stats draws. Systems are
// reduced to small samples, added in seed order, and drawn as SVG plots with
// an HTML index page and a text summary.
//
// Thread safety: sample_system, encode_sample and decode_sample are pure; a
// SystemStats is a plain value that one thread at a time may add to.
#pragma once

#include <orrery/export.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <orrery/system.h>

namespace orrery {

// What the statistics need of one system.
struct PlanetSample {
    double distance = 0.0;       // AU
    double earth_masses = 0.0;
    double surface_temp_c = 0.0;  // rocky planets only; kelvin - 273.0
    bool gas_giant = false;
};

struct SystemSample {
    std::uint32_t seed = 0;
    double star_mass = 0.0;  // solar masses
    bool earth_like = false;  // holds a planet that find's defaults accept
    std::vector<PlanetSample> planets;
};

// earth_like: whether the system holds a planet the search criteria accept.
ORRERY_API SystemSample sample_system(const System& system, bool earth_like);
// The same into `out`, whose planet list keeps its room from one system to
// the next.
ORRERY_API void sample_system(const System& system, bool earth_like, SystemSample& out);

// A sample as bytes and back, to carry it from a worker thread to the
// in-order reduction.
ORRERY_API std::string encode_sample(const SystemSample& s);
ORRERY_API SystemSample decode_sample(std::string_view bytes);

// One plot file of the statistics.
struct PlotFile {
    std::string name;   // file name, e.g. "planets-per-system.svg"
    std::string title;    // what it shows
    std::string caption;  // how to read it
    std::string svg;
};

// The distributions over many systems. Systems are added in seed order; the
// result depends only on the systems added and their order. Memory stays
// bounded however many systems are added: scatter plots keep one point per
// drawing cell, histograms keep counts.
class ORRERY_API SystemStats {
public:
    void add(const SystemSample& s);

    std::uint64_t systems() const { return systems_; }
    std::uint64_t planets() const { return planets_; }
    std::uint64_t gas_giants() const { return gas_giants_; }
    std::uint64_t earth_like_systems() const { return earth_like_; }
    unsigned min_planets() const { return min_planets_; }
    unsigned max_planets() const { return max_planets_; }
    unsigned min_gas_giants() const { return min_gas_giants_; }
    unsigned max_gas_giants() const { return max_gas_giants_; }

    // The text summary for standard output; `range` names the seeds.
    std::string summary(std::string_view range) const;

    // The five plots.
    std::vector<PlotFile> plots() const;

    // The page that shows the plots (by their file names) and the summary.
    std::string index_html(std::string_view range, const std::vector<PlotFile>& plots) const;

    // Adds other's systems. Every kept value is a count, a set of cells or an
    // extreme, so parts of a range merged in any order and grouping give the
    // statistics of the whole range, to the bit. The parts must hold
    // different seeds, or systems are counted twice.
    void merge(const SystemStats& other);

    // The kept values as bytes, and back: a checkpoint of a long run. The
    // bytes are the same on every platform; deserialise throws
    // std::runtime_error when they are not a whole serialised SystemStats.
    std::string serialise() const;
    static SystemStats deserialise(std::string_view bytes);

    // The histograms as kept, for writers of other formats (bins as below).
    const std::map<unsigned, std::uint64_t>& systems_by_planets() const { return systems_by_planets_; }
    std::map<int, std::uint64_t> rocky_by_distance() const { return rocky_by_distance_.counts(); }
    std::map<int, std::uint64_t> giants_by_distance() const { return giants_by_distance_.counts(); }
    std::uint64_t unplotted_distance() const { return unplotted_distance_; }
    std::map<long long, std::uint64_t> temperature_bins() const { return temperature_bins_.counts(); }
    std::uint64_t unplotted_temperature() const { return unplotted_temperature_; }
    // Per star-mass band k (star masses in [k, k+1) * STAR_BAND): systems, planets.
    const std::map<int, std::pair<std::uint64_t, std::uint64_t>>& star_bands() const { return star_bands_; }

private:
    // The occupied cells of a drawing grid, as bitmaps of 64 by 64 cells
    // found through a small hash table: a census adds a cell for every
    // planet, and setting a bit in a tile that stays in the cache costs far
    // less than a walk down a tree. Reads come sorted, so nothing drawn or
    // kept depends on the order the cells were added in.
    class CellSet {
    public:
        void insert(std::pair<int, int> cell);
        void insert_all(const CellSet& other);
        std::size_t size() const { return count_; }
        // The cells in (x, y) order.
        std::vector<std::pair<int, int>> sorted() const;
        // Appends the set as bytes (tiles in key order: the same set, the
        // same bytes), and reads them back from the front of `in`, returning
        // the bytes read; decode throws std::runtime_error on bytes that
        // encode did not write.
        void encode(std::string& out) const;
        std::size_t decode(std::string_view in);

    private:
        struct Tile {
            std::uint64_t rows[64] = {};  // bit y % 64 of row x % 64
        };
        Tile& tile(std::uint64_t key);
        void grow();
        std::vector<std::uint64_t> slots_;      // tile keys by hash; FREE marks a free slot
        std::vector<std::uint32_t> slot_tile_;  // each slot's tile, in tiles_
        std::vector<std::uint64_t> tile_keys_;  // each tile's key
        std::vector<Tile> tiles_;
        std::size_t count_ = 0;
    };

    // Counts by whole-number bin: a window of counters over the bins seen so
    // far, where nearly every planet falls (a counter in a vector costs less
    // than a walk down a tree, a census counts every planet), and a map for
    // the few bins far outside it. Reads come in bin order.
    template <class Key>
    class Bins {
    public:
        void add(Key bin, std::uint64_t n = 1) {
            const std::int64_t at = std::int64_t(bin) - first_;
            if (at >= 0 && at < std::int64_t(window_.size()))
                window_[std::size_t(at)] += n;
            else
                add_outside(bin, n);
        }
        // The bins that hold a count, in order.
        std::map<Key, std::uint64_t> counts() const;

    private:
        void add_outside(Key bin, std::uint64_t n);
        std::int64_t first_ = 0;              // the window's first bin
        std::vector<std::uint64_t> window_;
        std::map<Key, std::uint64_t> far_;    // bins too far from the window
    };

    std::uint64_t systems_ = 0;
    std::uint64_t planets_ = 0;
    std::uint64_t gas_giants_ = 0;
    std::uint64_t earth_like_ = 0;
    unsigned min_planets_ = 0, max_planets_ = 0;
    unsigned min_gas_giants_ = 0, max_gas_giants_ = 0;

    std::map<unsigned, std::uint64_t> systems_by_planets_;
    // Distance histogram: bin k holds distances in [10^(k/B), 10^((k+1)/B)).
    Bins<int> rocky_by_distance_, giants_by_distance_;
    std::uint64_t unplotted_distance_ = 0;
    // Mass against distance: occupied cells of a fine log-log grid.
    CellSet rocky_cells_, giant_cells_;
    std::uint64_t unplotted_mass_ = 0;
    // Rocky surface temperature: bin k holds [k, k+1) * TEMP_BIN degrees C.
    Bins<long long> temperature_bins_;
    std::uint64_t rocky_ = 0, unplotted_temperature_ = 0;
    // Star mass against planet count: occupied cells, and per star-mass band
    // the count of systems and the sum of their planets.
    CellSet star_cells_;
    std::map<int, std::pair<std::uint64_t, std::uint64_t>> star_bands_;
    double star_mass_min_ = HUGE_VAL, star_mass_max_ = -HUGE_VAL;

public:
    // Resolution of the kept data (public for the plots that draw it).
    static constexpr int DISTANCE_BINS_PER_DECADE = 10;
    static constexpr int CELLS_PER_DECADE = 100;
    static constexpr double TEMP_BIN = 10.0;
    static constexpr double STAR_BAND = 0.05;     // solar masses
    static constexpr double STAR_CELL = 0.002;    // solar masses
    static constexpr double COUNT_CELL = 0.04;    // planets (with jitter)
};

}  // namespace orrery
