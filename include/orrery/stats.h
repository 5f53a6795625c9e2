// Distributions over many systems: what orrery-lab stats draws. Systems are
// reduced to small samples, added in seed order, and given as a text
// summary, as JSON (summary, histograms and quantiles) and as SVG plots with
// an HTML index page.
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

#include <orrery/criteria.h>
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
    // Holds a planet that meets the run's criteria (find's Earth-like
    // defaults unless the run chose others).
    bool earth_like = false;
    std::vector<PlanetSample> planets;
};

// earth_like: whether the system holds a planet the run's criteria accept
// (any_planet_meets).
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

// Three quantiles of a distribution and the number of values it holds. The
// p-quantile is the value of rank ceil(p * count) in ascending order (the
// nearest-rank definition: the median of an even count is the lower of the
// two middle values). NaN when count is 0.
struct Quantiles {
    std::uint64_t count = 0;
    double p10 = NAN;
    double median = NAN;
    double p90 = NAN;
};

// The distributions over many systems. Systems are added in seed order; the
// result depends only on the systems added and their order. Memory stays
// bounded however many systems are added: plots keep counts per drawing
// cell, histograms keep counts per bin, and the quantiles of continuous
// values are read from fine histograms (their precision is given with
// them), never from a list of every value.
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

    // Planets per system: exact.
    Quantiles planets_per_system_quantiles() const;
    // Planet mass in Earth masses and distance in AU, every planet with a
    // positive finite value: each quantile is the geometric middle of its
    // bin of 1/QUANTILE_BINS_PER_DECADE decade, so within a factor
    // 10^(0.5 / QUANTILE_BINS_PER_DECADE) (0.12%) of the exact value.
    Quantiles planet_mass_quantiles() const;
    Quantiles distance_quantiles() const;
    // Surface temperature of rocky planets in degrees C (kelvin - 273.0),
    // every finite value below a million degrees: the middle of its bin of
    // QUANTILE_TEMP_BIN degrees, so within QUANTILE_TEMP_BIN / 2 (0.05 C).
    Quantiles rocky_temperature_quantiles() const;

    // The text summary for standard output; `range` names the seeds and
    // `criteria` are those the samples' earth_like was decided by.
    std::string summary(std::string_view range, const Criteria& criteria = Criteria{}) const;

    // The summary, every histogram (bin edges and counts) and the quantiles
    // as one JSON document, newline-terminated.
    std::string to_json(std::string_view range, const Criteria& criteria = Criteria{}) const;

    // The five plots. Beyond DENSITY_FROM points, the two scatter plots
    // become density plots: cells shaded by how many points fall in them,
    // so that the file stays small and the crowd legible.
    std::vector<PlotFile> plots() const;

    // The page that shows the plots (by their file names) and the summary.
    std::string index_html(std::string_view range, const std::vector<PlotFile>& plots,
                           const Criteria& criteria = Criteria{}) const;

    // Adds other's systems. Every kept value is a count or an extreme, so parts of a range merged in any order and grouping give the
    // statistics of the whole range, to the bit. The parts must hold
    // different seeds, or systems are counted twice.
    void merge(const SystemStats& other);

    // The kept values as bytes, and back: a checkpoint of a long run. The
    // bytes are the same on every platform; deserialise throws
    // std::runtime_error when they are not a whole serialised SystemStats.
    std::string serialise() const;
    static SystemStats deserialise(std::string_view bytes);

    // The histograms as kept, for writers of other formats (bins as below);
    // a histogram read as a list holds its occupied bins in rising order.
    const std::map<unsigned, std::uint64_t>& systems_by_planets() const { return systems_by_planets_; }
    std::vector<std::pair<int, std::uint64_t>> rocky_by_distance() const;
    std::vector<std::pair<int, std::uint64_t>> giants_by_distance() const;
    std::uint64_t unplotted_distance() const { return unplotted_distance_; }
    std::vector<std::pair<int, std::uint64_t>> temperature_bins() const;
    std::uint64_t unplotted_temperature() const { return unplotted_temperature_; }
    // Per star-mass band k (star masses in [k, k+1) * STAR_BAND): systems, planets.
    const std::map<int, std::pair<std::uint64_t, std::uint64_t>>& star_bands() const { return star_bands_; }

private:
    // Points per cell of a drawing grid, as tiles of 8 by 8 counts found
    // through a small hash table: a census adds a cell for every planet, and
    // a count in a tile that stays in the cache costs far less than a walk
    // down a tree. A tile keeps the low 16 bits of each count, so that the
    // tiles of a crowded grid still fit the cache; each time a count's low
    // bits wrap, 2^16 goes to the cell's entry in a map beside them. Counts
    // add, so parts of a range merge exactly; reads come sorted, so nothing
    // drawn or kept depends on the order the cells were added in.
    class CellCounts {
    public:
        void add(std::pair<int, int> cell, std::uint64_t count = 1);
        void add_all(const CellCounts& other);
        // The occupied cells in (x, y) order with their counts.
        std::vector<std::pair<std::pair<int, int>, std::uint64_t>> sorted() const;
        // Appends the counts as bytes (the sorted cells: the same counts, the
        // same bytes), and reads them back from the front of `in`, returning
        // the bytes read; decode throws std::runtime_error on bytes that
        // encode did not write.
        void encode(std::string& out) const;
        std::size_t decode(std::string_view in);

    private:
        static constexpr int TILE_BITS = 3;
        static constexpr int TILE = 1 << TILE_BITS;
        struct Tile {
            std::uint16_t low[TILE * TILE] = {};  // cell (x % TILE, y % TILE) at x * TILE + y
        };
        static std::uint64_t key_of(std::pair<int, int> cell);
        static std::pair<int, int> first_cell_of(std::uint64_t key);  // the tile's cell of least x and y
        Tile& tile(std::uint64_t key);
        void add_to(Tile& t, std::pair<int, int> cell, std::uint64_t count);  // t: the cell's tile
        void grow();
        struct Slot {
            std::uint64_t key;   // FREE marks a free slot
            std::uint32_t tile;  // in tiles_
        };
        std::vector<Slot> slots_;  // by hash of the tile key
        std::vector<std::uint64_t> tile_keys_;  // each tile's key
        std::vector<Tile> tiles_;
        std::map<std::pair<int, int>, std::uint64_t> high_;  // multiples of 2^16 per cell
    };

    // Counts per bin of a histogram. A census adds every planet to several
    // histograms, some of thousands of bins, where a walk down a tree would
    // miss the cache at every step: the bins are an array over a window that
    // grows to hold the values met, up to MAX_WINDOW bins, and the rare bins
    // beyond it (values no climate or orbit has) are kept aside. What is
    // kept, merged or written never depends on the window.
    class BinCounts {
    public:
        void add(int bin) {
            const std::uint64_t i = std::uint64_t(std::int64_t(bin) - first_);
            if (i < window_.size())
                ++window_[i];
            else
                add_outside(bin, 1);
        }
        void add(int bin, std::uint64_t count);
        void add_all(const BinCounts& other);
        // The occupied bins in rising order with their counts.
        std::vector<std::pair<int, std::uint64_t>> sorted() const;
        // As CellCounts: bins in rising order, the same counts the same bytes.
        void encode(std::string& out) const;
        std::size_t decode(std::string_view in);

    private:
        static constexpr std::size_t MAX_WINDOW = std::size_t(1) << 16;
        void add_outside(int bin, std::uint64_t count);
        std::int64_t first_ = 0;                   // the bin of window_[0]
        std::vector<std::uint64_t> window_;
        std::map<int, std::uint64_t> beyond_;      // bins outside the window
    };

    std::uint64_t systems_ = 0;
    std::uint64_t planets_ = 0;
    std::uint64_t gas_giants_ = 0;
    std::uint64_t earth_like_ = 0;
    unsigned min_planets_ = 0, max_planets_ = 0;
    unsigned min_gas_giants_ = 0, max_gas_giants_ = 0;

    std::map<unsigned, std::uint64_t> systems_by_planets_;
    // Distance histogram: bin k holds distances in [10^(k/B), 10^((k+1)/B)).
    BinCounts rocky_by_distance_, giants_by_distance_;
    std::uint64_t unplotted_distance_ = 0;
    // Mass against distance: planets per cell of a fine log-log grid.
    CellCounts rocky_cells_, giant_cells_;
    std::uint64_t unplotted_mass_ = 0;
    // Rocky surface temperature: bin k holds [k, k+1) * TEMP_BIN degrees C.
    BinCounts temperature_bins_;
    std::uint64_t rocky_ = 0, unplotted_temperature_ = 0;
    // Star mass against planet count: systems per cell (the scatter form
    // draws the occupied ones), and per star-mass band the count of systems
    // and the sum of their planets.
    CellCounts star_cells_;
    std::map<int, std::pair<std::uint64_t, std::uint64_t>> star_bands_;
    double star_mass_min_ = HUGE_VAL, star_mass_max_ = -HUGE_VAL;
    // Systems per star-mass cell (STAR_DENSITY_CELL wide) and planet count,
    // for the density form of the star-mass plot.
    CellCounts systems_by_star_and_planets_;
    // Planet mass histogram by kind: bin k holds [10^(k/B), 10^((k+1)/B))
    // Earth masses, B = DISTANCE_BINS_PER_DECADE.
    BinCounts rocky_by_mass_, giants_by_mass_;
    // The fine histograms the quantiles are read from (every planet, both
    // kinds): bin k holds [10^(k/Q), 10^((k+1)/Q)), Q =
    // QUANTILE_BINS_PER_DECADE, for mass (Earth masses) and distance (AU);
    // [k, k+1) * QUANTILE_TEMP_BIN degrees C for rocky surface temperature.
    BinCounts mass_fine_, distance_fine_, temperature_fine_;

public:
    // Resolution of the kept data (public for the plots that draw it).
    static constexpr int DISTANCE_BINS_PER_DECADE = 10;
    static constexpr int CELLS_PER_DECADE = 100;
    static constexpr double TEMP_BIN = 10.0;
    static constexpr double STAR_BAND = 0.05;     // solar masses
    static constexpr double STAR_CELL = 0.002;    // solar masses
    static constexpr double COUNT_CELL = 0.04;    // planets (with jitter)
    static constexpr double STAR_DENSITY_CELL = 0.01;  // solar masses
    static constexpr int QUANTILE_BINS_PER_DECADE = 1000;
    static constexpr double QUANTILE_TEMP_BIN = 0.1;   // degrees C
    static constexpr std::uint64_t DENSITY_FROM = 3000;  // points
};

}  // namespace orrery
