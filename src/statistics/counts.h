// The counts a SystemStats keeps per bin of its histograms and per cell of
// its drawing grids, private to the library: the public class holds them
// behind a pointer, so that their layout can be tuned (tile size, slots,
// the width of the low counts) without changing the library's interface.
//
// Thread safety: plain values; one thread at a time may add to one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <orrery/stats.h>

namespace orrery {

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
    std::vector<Slot> slots_;               // by hash of the tile key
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
    std::int64_t first_ = 0;  // the bin of window_[0]
    std::vector<std::uint64_t> window_;
    std::map<int, std::uint64_t> beyond_;  // bins outside the window
};

// What a SystemStats counts per bin and per cell.
struct SystemStats::Counters {
    // Distance histogram: bin k holds distances in [10^(k/B), 10^((k+1)/B)).
    BinCounts rocky_by_distance, giants_by_distance;
    // Mass against distance: planets per cell of a fine log-log grid.
    CellCounts rocky_cells, giant_cells;
    // Rocky surface temperature: bin k holds [k, k+1) * TEMP_BIN degrees C.
    BinCounts temperature_bins;
    // Star mass against planet count: systems per cell (the scatter form
    // draws the occupied ones).
    CellCounts star_cells;
    // Systems per star-mass cell (STAR_DENSITY_CELL wide) and planet count,
    // for the density form of the star-mass plot.
    CellCounts systems_by_star_and_planets;
    // Planet mass histogram by kind: bin k holds [10^(k/B), 10^((k+1)/B))
    // Earth masses, B = DISTANCE_BINS_PER_DECADE.
    BinCounts rocky_by_mass, giants_by_mass;
    // The fine histograms the quantiles are read from (every planet, both
    // kinds): bin k holds [10^(k/Q), 10^((k+1)/Q)), Q =
    // QUANTILE_BINS_PER_DECADE, for mass (Earth masses) and distance (AU);
    // [k, k+1) * QUANTILE_TEMP_BIN degrees C for rocky surface temperature.
    BinCounts mass_fine, distance_fine, temperature_fine;
};

}  // namespace orrery
