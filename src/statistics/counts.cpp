// Points per cell of the statistics' mass-distance and star-mass grids, and
// per bin of their fine histograms. Planets crowd into a small part of the
// grid, so some thousands of tiles of 8 by 8 cells hold them all, and the
// tiles are found by their key in a hash table with linear probing, at most
// half full. A tile keeps a count per cell, not a bit, so that the density
// plots can shade cells by how many planets fall in them, and so that two
// parts of a range add up to the whole.
#include <algorithm>
#include <limits>

#include "statistics/counts.h"

#include "formats/portable_bytes.h"

namespace orrery {

namespace {

// Cell coordinates are clamped to [-1e9, 1e9], so tile coordinates (an
// eighth of that) lie in [-2^27, 2^27); shifted to be positive, a key
// never equals FREE.
constexpr std::int64_t TILE_OFFSET = std::int64_t(1) << 27;
constexpr std::uint64_t FREE = ~std::uint64_t(0);
constexpr std::size_t FIRST_SLOTS = 64;

std::size_t slot_of(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

// The table grows only when a new tile would fill more than half of it, so
// finding a tile that is there costs a probe or two and no other test.
CellCounts::Tile& CellCounts::tile(std::uint64_t key) {
    const std::size_t mask = slots_.size() - 1;
    if (!slots_.empty())
        for (std::size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.key == key) return tiles_[slot.tile];
            if (slot.key == FREE) {
                if (2 * (tiles_.size() + 1) > slots_.size()) break;
                slot = {key, static_cast<std::uint32_t>(tiles_.size())};
                tile_keys_.push_back(key);
                return tiles_.emplace_back();
            }
        }
    grow();
    return tile(key);
}

void CellCounts::grow() {
    const std::size_t size = std::max(FIRST_SLOTS, slots_.size() * 2);
    slots_.assign(size, Slot{FREE, 0});
    const std::size_t mask = size - 1;
    for (std::size_t t = 0; t < tile_keys_.size(); ++t) {
        std::size_t i = slot_of(tile_keys_[t], mask);
        while (slots_[i].key != FREE) i = (i + 1) & mask;
        slots_[i] = {tile_keys_[t], static_cast<std::uint32_t>(t)};
    }
}

std::uint64_t CellCounts::key_of(std::pair<int, int> cell) {
    const std::int64_t tx = (cell.first >> TILE_BITS) + TILE_OFFSET;
    const std::int64_t ty = (cell.second >> TILE_BITS) + TILE_OFFSET;
    return (std::uint64_t(tx) << 32) | std::uint64_t(ty);
}

void CellCounts::add(std::pair<int, int> cell, std::uint64_t count) { add_to(tile(key_of(cell)), cell, count); }

void CellCounts::add_to(Tile& t, std::pair<int, int> cell, std::uint64_t count) {
    std::uint16_t& low = t.low[(cell.first & (TILE - 1)) * TILE + (cell.second & (TILE - 1))];
    const std::uint64_t sum = low + count;
    low = static_cast<std::uint16_t>(sum);
    if (sum >> 16) high_[cell] += sum >> 16 << 16;
}

std::pair<int, int> CellCounts::first_cell_of(std::uint64_t key) {
    return {static_cast<int>((std::int64_t(key >> 32) - TILE_OFFSET) * TILE),
            static_cast<int>((std::int64_t(key & 0xFFFFFFFFu) - TILE_OFFSET) * TILE)};
}

// Tile by tile, each count with its carry: the same counts as adding the
// other's cells one by one, without listing them.
void CellCounts::add_all(const CellCounts& other) {
    for (std::size_t t = 0; t < other.tiles_.size(); ++t) {
        const Tile& theirs = other.tiles_[t];
        Tile& mine = tile(other.tile_keys_[t]);
        const auto [x0, y0] = first_cell_of(other.tile_keys_[t]);
        for (int c = 0; c < TILE * TILE; ++c) {
            const std::uint32_t sum = std::uint32_t(mine.low[c]) + theirs.low[c];
            mine.low[c] = static_cast<std::uint16_t>(sum);
            if (sum >> 16) high_[{x0 + c / TILE, y0 + c % TILE}] += std::uint64_t(1) << 16;
        }
    }
    for (const auto& [cell, high] : other.high_) high_[cell] += high;
}

// Tile keys order tiles by x, then y, so the tiles of one column of tiles,
// walked a row of cells at a time, give their cells in (x, y) order without
// a sort of the cells.
std::vector<std::pair<std::pair<int, int>, std::uint64_t>> CellCounts::sorted() const {
    std::vector<std::uint32_t> order(tiles_.size());
    for (std::size_t t = 0; t < order.size(); ++t) order[t] = static_cast<std::uint32_t>(t);
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return tile_keys_[a] < tile_keys_[b]; });
    std::vector<std::pair<std::pair<int, int>, std::uint64_t>> cells;
    for (std::size_t first = 0; first < order.size();) {
        const std::uint64_t column = tile_keys_[order[first]] >> 32;
        std::size_t end = first + 1;
        while (end < order.size() && tile_keys_[order[end]] >> 32 == column) ++end;
        for (int x = 0; x < TILE; ++x)
            for (std::size_t i = first; i < end; ++i) {
                const auto [x0, y0] = first_cell_of(tile_keys_[order[i]]);
                const std::uint16_t* row = tiles_[order[i]].low + x * TILE;
                for (int y = 0; y < TILE; ++y)
                    if (row[y]) cells.push_back({{x0 + x, y0 + y}, row[y]});
            }
        first = end;
    }
    if (high_.empty()) return cells;
    // The multiples of 2^16 merged in; a count of a whole multiple has no
    // low bits, and its cell comes from the map alone.
    std::vector<std::pair<std::pair<int, int>, std::uint64_t>> all;
    all.reserve(cells.size() + high_.size());
    auto low = cells.begin();
    for (const auto& [cell, high] : high_) {
        while (low != cells.end() && low->first < cell) all.push_back(*low++);
        if (low != cells.end() && low->first == cell)
            all.push_back({cell, (low++)->second + high});
        else
            all.push_back({cell, high});
    }
    all.insert(all.end(), low, cells.end());
    return all;
}

// The sorted cells: their number, then each as the step from the cell before
// (x, then y from the previous y when x is the same and from 0 otherwise)
// and its count.
void CellCounts::encode(std::string& out) const {
    const auto cells = sorted();
    bytes::Writer w;
    w.varint(cells.size());
    std::int64_t x = 0, y = 0;
    for (const auto& [cell, count] : cells) {
        const std::int64_t dx = std::int64_t(cell.first) - x;
        w.svarint(dx);
        w.svarint(std::int64_t(cell.second) - (dx == 0 ? y : 0));
        w.varint(count);
        x = cell.first;
        y = cell.second;
    }
    out += w.take();
}

std::size_t CellCounts::decode(std::string_view in) {
    bytes::Reader r(in, "serialised cells");
    *this = CellCounts();
    constexpr std::int64_t LIMIT = 1000000000;  // cells are clamped to [-1e9, 1e9]
    const std::uint64_t n = r.varint_at_most(r.left() / 3);
    std::int64_t x = 0, y = 0;
    // Cells come in (x, y) order, so runs of them share a tile: it is looked
    // up once a run. (A lookup that adds a tile may move every tile; the one
    // in hand is always the one the last lookup returned.)
    std::uint64_t run_key = FREE;
    Tile* run = nullptr;
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::int64_t dx = r.svarint_in(-2 * LIMIT, 2 * LIMIT);
        const std::int64_t dy = r.svarint_in(-2 * LIMIT, 2 * LIMIT);
        if (i > 0 && (dx < 0 || (dx == 0 && dy <= 0))) r.fail("hold cells out of order");
        const std::int64_t nx = x + dx, ny = (dx == 0 ? y : 0) + dy;
        if (nx < -LIMIT || nx > LIMIT || ny < -LIMIT || ny > LIMIT) r.fail("hold a cell off the grid");
        const std::uint64_t count = r.varint();
        if (count == 0) r.fail("hold an empty cell");
        x = nx;
        y = ny;
        const std::pair<int, int> cell{static_cast<int>(x), static_cast<int>(y)};
        if (const std::uint64_t key = key_of(cell); key != run_key) {
            run = &tile(key);
            run_key = key;
        }
        add_to(*run, cell, count);
    }
    return in.size() - r.left();
}

void BinCounts::add_outside(int bin, std::uint64_t count) {
    const std::int64_t b = bin;
    const std::int64_t last = first_ + std::int64_t(window_.size());  // one past
    std::int64_t lo = window_.empty() ? b : std::min(first_, b);
    std::int64_t hi = window_.empty() ? b + 1 : std::max(last, b + 1);
    if (hi - lo > std::int64_t(MAX_WINDOW)) {
        beyond_[bin] += count;
        return;
    }
    // Room on the side it grew, so that a widening spread regrows the array
    // a few times only.
    const std::int64_t room = std::max<std::int64_t>(64, hi - lo);
    if (b < first_ || window_.empty()) lo = std::max<std::int64_t>(lo - room, hi - std::int64_t(MAX_WINDOW));
    if (b >= last || window_.empty()) hi = std::min<std::int64_t>(hi + room, lo + std::int64_t(MAX_WINDOW));
    std::vector<std::uint64_t> wider(std::size_t(hi - lo), 0);
    for (std::size_t i = 0; i < window_.size(); ++i) wider[std::size_t(first_ - lo) + i] = window_[i];
    window_ = std::move(wider);
    first_ = lo;
    window_[std::size_t(b - first_)] += count;
}

void BinCounts::add(int bin, std::uint64_t count) {
    const std::uint64_t i = std::uint64_t(std::int64_t(bin) - first_);
    if (i < window_.size())
        window_[i] += count;
    else
        add_outside(bin, count);
}

void BinCounts::add_all(const BinCounts& other) {
    for (const auto& [bin, count] : other.sorted()) add(bin, count);
}

std::vector<std::pair<int, std::uint64_t>> BinCounts::sorted() const {
    std::vector<std::pair<int, std::uint64_t>> bins;
    auto far = beyond_.begin();
    for (; far != beyond_.end() && far->first < first_; ++far) bins.emplace_back(*far);
    for (std::size_t i = 0; i < window_.size(); ++i)
        if (window_[i]) bins.emplace_back(static_cast<int>(first_ + std::int64_t(i)), window_[i]);
    for (; far != beyond_.end(); ++far) bins.emplace_back(*far);
    return bins;
}

// The occupied bins, keys rising, each with its count.
void BinCounts::encode(std::string& out) const {
    bytes::Writer w;
    w.rising_keys(sorted(), [&w](const std::pair<int, std::uint64_t>& bin) { w.varint(bin.second); });
    out += w.take();
}

std::size_t BinCounts::decode(std::string_view in) {
    bytes::Reader r(in, "serialised bins");
    *this = BinCounts();
    // Bins, like cells, are clamped to [-1e9, 1e9] when counted: anything
    // beyond was not written by encode (and would overflow the bin past it).
    constexpr std::int64_t LO = -1000000000, HI = 1000000000;
    r.rising_keys(r.left() / 2, LO, HI, "hold a bin twice", [&](std::int64_t bin) {
        const std::uint64_t count = r.varint();
        if (count == 0) r.fail("hold an empty bin");
        add(static_cast<int>(bin), count);
    });
    return in.size() - r.left();
}

}  // namespace orrery
