// The occupied cells of the statistics' scatter plots. Planets crowd into a
// small part of the grid, so a few dozen tiles of 64 by 64 cells hold them
// all, and the tiles are found by their key in a hash table with linear
// probing, at most half full.
#include <algorithm>
#include <bit>

#include <orrery/stats.h>

#include "formats/bytes.h"

namespace orrery {

namespace {

constexpr int TILE_BITS = 6;
constexpr int TILE = 1 << TILE_BITS;
// Tile coordinates lie in [-2^25, 2^25); shifted to be positive, a key never
// equals FREE.
constexpr std::int64_t TILE_OFFSET = std::int64_t(1) << 26;
constexpr std::uint64_t FREE = ~std::uint64_t(0);
constexpr std::size_t FIRST_SLOTS = 64;
constexpr std::uint64_t MAX_KEY_PART = (std::uint64_t(1) << 27) - 1;

std::uint64_t key_of(std::pair<int, int> cell) {
    const std::int64_t tx = (cell.first >> TILE_BITS) + TILE_OFFSET;
    const std::int64_t ty = (cell.second >> TILE_BITS) + TILE_OFFSET;
    return (std::uint64_t(tx) << 32) | std::uint64_t(ty);
}

std::pair<int, int> tile_origin(std::uint64_t key) {
    const std::int64_t tx = std::int64_t(key >> 32) - TILE_OFFSET;
    const std::int64_t ty = std::int64_t(key & 0xFFFFFFFFu) - TILE_OFFSET;
    return {static_cast<int>(tx * TILE), static_cast<int>(ty * TILE)};
}

std::size_t slot_of(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

SystemStats::CellSet::Tile& SystemStats::CellSet::tile(std::uint64_t key) {
    if (2 * (tiles_.size() + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
        if (slots_[i] == key) return tiles_[slot_tile_[i]];
        if (slots_[i] == FREE) {
            slots_[i] = key;
            slot_tile_[i] = static_cast<std::uint32_t>(tiles_.size());
            tile_keys_.push_back(key);
            return tiles_.emplace_back();
        }
    }
}

void SystemStats::CellSet::grow() {
    const std::size_t size = std::max(FIRST_SLOTS, slots_.size() * 2);
    slots_.assign(size, FREE);
    slot_tile_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t t = 0; t < tile_keys_.size(); ++t) {
        std::size_t i = slot_of(tile_keys_[t], mask);
        while (slots_[i] != FREE) i = (i + 1) & mask;
        slots_[i] = tile_keys_[t];
        slot_tile_[i] = static_cast<std::uint32_t>(t);
    }
}

void SystemStats::CellSet::insert(std::pair<int, int> cell) {
    std::uint64_t& row = tile(key_of(cell)).rows[cell.first & (TILE - 1)];
    const std::uint64_t bit = std::uint64_t(1) << (cell.second & (TILE - 1));
    count_ += (row & bit) == 0;
    row |= bit;
}

void SystemStats::CellSet::insert_all(const CellSet& other) {
    for (std::size_t t = 0; t < other.tiles_.size(); ++t) {
        Tile& mine = tile(other.tile_keys_[t]);
        for (int r = 0; r < TILE; ++r) {
            const std::uint64_t theirs = other.tiles_[t].rows[r];
            count_ += std::size_t(std::popcount(theirs & ~mine.rows[r]));
            mine.rows[r] |= theirs;
        }
    }
}

std::vector<std::pair<int, int>> SystemStats::CellSet::sorted() const {
    std::vector<std::pair<int, int>> cells;
    cells.reserve(count_);
    for (std::size_t t = 0; t < tiles_.size(); ++t) {
        const auto [x0, y0] = tile_origin(tile_keys_[t]);
        for (int r = 0; r < TILE; ++r)
            for (std::uint64_t bits = tiles_[t].rows[r]; bits; bits &= bits - 1)
                cells.emplace_back(x0 + r, y0 + std::countr_zero(bits));
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Tiles by rising key, each as its key (the first whole, the others as the
// step from the one before), a mask of its rows that hold cells, and those
// rows' bits: one bit a cell where planets crowd.
void SystemStats::CellSet::encode(std::string& out) const {
    std::vector<std::size_t> order(tiles_.size());
    for (std::size_t t = 0; t < order.size(); ++t) order[t] = t;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return tile_keys_[a] < tile_keys_[b]; });
    bytes::Writer w;
    w.varint(order.size());
    std::uint64_t previous = 0;
    for (std::size_t t : order) {
        w.varint(tile_keys_[t] - previous);
        previous = tile_keys_[t];
        std::uint64_t rows = 0;
        for (int r = 0; r < TILE; ++r)
            if (tiles_[t].rows[r]) rows |= std::uint64_t(1) << r;
        w.u64(rows);
        for (int r = 0; r < TILE; ++r)
            if (tiles_[t].rows[r]) w.u64(tiles_[t].rows[r]);
    }
    out += w.take();
}

std::size_t SystemStats::CellSet::decode(std::string_view in) {
    bytes::Reader r(in, "serialised cells");
    *this = CellSet();
    const std::uint64_t n = r.varint_at_most(r.left() / 8);
    std::uint64_t key = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t step = r.varint();
        if (i > 0 && step == 0) r.fail("hold a tile twice");
        key += step;
        if ((key >> 32) > MAX_KEY_PART || (key & 0xFFFFFFFFu) > MAX_KEY_PART) r.fail("hold a tile off the grid");
        const std::uint64_t rows = r.u64();
        if (rows == 0) r.fail("hold an empty tile");
        Tile& t = tile(key);
        for (int row = 0; row < TILE; ++row) {
            if (!(rows >> row & 1)) continue;
            t.rows[row] = r.u64();
            if (t.rows[row] == 0) r.fail("hold an empty row");
            count_ += std::size_t(std::popcount(t.rows[row]));
        }
    }
    return in.size() - r.left();
}

}  // namespace orrery
