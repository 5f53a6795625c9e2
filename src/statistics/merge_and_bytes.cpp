// The statistics of parts of a range put together, and kept as bytes in
// between: what lets a long census run on many machines and survive being
// stopped. Histograms and counts per cell add, extremes take the larger or
// smaller; none of it depends on the order the parts come in.
#include <algorithm>
#include <limits>
#include <utility>

#include <orrery/stats.h>

#include "formats/portable_bytes.h"
#include "statistics/counts.h"

namespace orrery {

void SystemStats::merge(const SystemStats& o) {
    if (o.systems_ == 0) return;
    if (&o == this) {  // counted twice, as asked; the maps must not change under the loops
        const SystemStats copy = o;
        merge(copy);
        return;
    }
    if (systems_ == 0) {
        min_planets_ = o.min_planets_;
        max_planets_ = o.max_planets_;
        min_gas_giants_ = o.min_gas_giants_;
        max_gas_giants_ = o.max_gas_giants_;
    }
    Counters& mine = counters();
    const Counters& theirs = o.counters();
    systems_ += o.systems_;
    planets_ += o.planets_;
    gas_giants_ += o.gas_giants_;
    earth_like_ += o.earth_like_;
    matching_planets_ += o.matching_planets_;
    for (auto& [k, matches] : o.matches_by_band_) {
        auto& mine = matches_by_band_[k];
        mine.first += matches.first;
        mine.second += matches.second;
    }
    min_planets_ = std::min(min_planets_, o.min_planets_);
    max_planets_ = std::max(max_planets_, o.max_planets_);
    min_gas_giants_ = std::min(min_gas_giants_, o.min_gas_giants_);
    max_gas_giants_ = std::max(max_gas_giants_, o.max_gas_giants_);
    for (auto [k, c] : o.systems_by_planets_) systems_by_planets_[k] += c;
    mine.rocky_by_distance.add_all(theirs.rocky_by_distance);
    mine.giants_by_distance.add_all(theirs.giants_by_distance);
    unplotted_distance_ += o.unplotted_distance_;
    mine.rocky_cells.add_all(theirs.rocky_cells);
    mine.giant_cells.add_all(theirs.giant_cells);
    unplotted_mass_ += o.unplotted_mass_;
    mine.temperature_bins.add_all(theirs.temperature_bins);
    rocky_ += o.rocky_;
    unplotted_temperature_ += o.unplotted_temperature_;
    mine.star_cells.add_all(theirs.star_cells);
    for (auto& [k, cs] : o.star_bands_) {
        auto& mine = star_bands_[k];
        mine.first += cs.first;
        mine.second += cs.second;
    }
    star_mass_min_ = std::min(star_mass_min_, o.star_mass_min_);
    star_mass_max_ = std::max(star_mass_max_, o.star_mass_max_);
    mine.systems_by_star_and_planets.add_all(theirs.systems_by_star_and_planets);
    mine.rocky_by_mass.add_all(theirs.rocky_by_mass);
    mine.giants_by_mass.add_all(theirs.giants_by_mass);
    mine.mass_fine.add_all(theirs.mass_fine);
    mine.distance_fine.add_all(theirs.distance_fine);
    mine.temperature_fine.add_all(theirs.temperature_fine);
}

namespace {

// Layout 2 keeps counts per cell where layout 1 kept occupied cells, and
// adds the mass histograms, the fine quantile histograms and the systems by
// star mass and planet count. Layout 3 adds the planets that meet the
// criteria, in all and per star-mass band, which the rates are made of; the
// older layouts lack them and are refused, not read as if no planet matched.
constexpr char TAG[] = {'O', 'S', 'S', '3'};  // Orrery SystemStats, layout 3
constexpr std::int64_t INT_LO = std::numeric_limits<int>::min();
constexpr std::int64_t INT_HI = std::numeric_limits<int>::max();

// Histogram keys are written as steps from the previous key, so a run of
// neighbouring bins costs a byte per key; the first key is written whole.
template <class Map>
void put_histogram(bytes::Writer& w, const Map& m) {
    w.varint(m.size());
    bool first = true;
    long long previous = 0;
    for (auto& [k, c] : m) {
        const long long key = static_cast<long long>(k);
        if (first)
            w.svarint(key);
        else
            w.varint(static_cast<std::uint64_t>(key - previous));
        w.varint(c);
        first = false;
        previous = key;
    }
}

// Keys must rise strictly, as a map holds them: bytes that say otherwise are
// not a serialised SystemStats.
template <class Map>
Map take_histogram(bytes::Reader& r, std::int64_t lo, std::int64_t hi) {
    Map m;
    const std::uint64_t n = r.varint_at_most(r.left());
    std::int64_t key = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        if (i == 0) {
            key = r.svarint_in(lo, hi);
        } else {
            const std::uint64_t step = r.varint_at_most(std::uint64_t(hi - key));
            if (step == 0) r.fail("holds a histogram out of order");
            key += static_cast<std::int64_t>(step);
        }
        m.emplace_hint(m.end(), static_cast<typename Map::key_type>(key), r.varint());
    }
    return m;
}

}  // namespace

std::string SystemStats::serialise() const {
    const Counters& c = counters();
    bytes::Writer w;
    w.raw(std::string_view(TAG, sizeof TAG));
    w.varint(systems_);
    w.varint(planets_);
    w.varint(gas_giants_);
    w.varint(earth_like_);
    w.varint(matching_planets_);
    w.varint(min_planets_);
    w.varint(max_planets_);
    w.varint(min_gas_giants_);
    w.varint(max_gas_giants_);
    put_histogram(w, systems_by_planets_);
    std::string cells;
    c.rocky_by_distance.encode(cells);
    c.giants_by_distance.encode(cells);
    w.raw(cells);
    w.varint(unplotted_distance_);
    cells.clear();
    c.rocky_cells.encode(cells);
    c.giant_cells.encode(cells);
    w.raw(cells);
    w.varint(unplotted_mass_);
    cells.clear();
    c.temperature_bins.encode(cells);
    w.raw(cells);
    w.varint(rocky_);
    w.varint(unplotted_temperature_);
    cells.clear();
    c.star_cells.encode(cells);
    w.raw(cells);
    w.varint(star_bands_.size());
    bool first = true;
    int previous = 0;
    for (auto& [k, cs] : star_bands_) {
        if (first)
            w.svarint(k);
        else
            w.varint(static_cast<std::uint64_t>(std::int64_t(k) - previous));
        w.varint(cs.first);
        w.varint(cs.second);
        first = false;
        previous = k;
    }
    w.varint(matches_by_band_.size());
    first = true;
    for (auto& [k, matches] : matches_by_band_) {
        if (first)
            w.svarint(k);
        else
            w.varint(static_cast<std::uint64_t>(std::int64_t(k) - previous));
        w.varint(matches.first);
        w.varint(matches.second);
        first = false;
        previous = k;
    }
    w.f64(star_mass_min_);
    w.f64(star_mass_max_);
    cells.clear();
    c.systems_by_star_and_planets.encode(cells);
    c.rocky_by_mass.encode(cells);
    c.giants_by_mass.encode(cells);
    c.mass_fine.encode(cells);
    c.distance_fine.encode(cells);
    c.temperature_fine.encode(cells);
    w.raw(cells);
    return w.take();
}

SystemStats SystemStats::deserialise(std::string_view in) {
    bytes::Reader r(in, "serialised statistics");
    const std::string_view tag = r.raw(sizeof TAG);
    if (tag == "OSS1" || tag == "OSS2") r.fail("are of an older layout, without the planets that meet the criteria");
    if (tag != std::string_view(TAG, sizeof TAG)) r.fail("do not start with their tag");
    constexpr std::uint64_t UINT_HI = std::numeric_limits<unsigned>::max();
    SystemStats s;
    Counters& c = s.counters();
    s.systems_ = r.varint();
    s.planets_ = r.varint();
    s.gas_giants_ = r.varint();
    s.earth_like_ = r.varint();
    s.matching_planets_ = r.varint();
    s.min_planets_ = static_cast<unsigned>(r.varint_at_most(UINT_HI));
    s.max_planets_ = static_cast<unsigned>(r.varint_at_most(UINT_HI));
    s.min_gas_giants_ = static_cast<unsigned>(r.varint_at_most(UINT_HI));
    s.max_gas_giants_ = static_cast<unsigned>(r.varint_at_most(UINT_HI));
    s.systems_by_planets_ = take_histogram<std::map<unsigned, std::uint64_t>>(r, 0, std::int64_t(UINT_HI));
    r.raw(c.rocky_by_distance.decode(in.substr(in.size() - r.left())));
    r.raw(c.giants_by_distance.decode(in.substr(in.size() - r.left())));
    s.unplotted_distance_ = r.varint();
    r.raw(c.rocky_cells.decode(in.substr(in.size() - r.left())));
    r.raw(c.giant_cells.decode(in.substr(in.size() - r.left())));
    s.unplotted_mass_ = r.varint();
    r.raw(c.temperature_bins.decode(in.substr(in.size() - r.left())));
    s.rocky_ = r.varint();
    s.unplotted_temperature_ = r.varint();
    r.raw(c.star_cells.decode(in.substr(in.size() - r.left())));
    const std::uint64_t bands = r.varint_at_most(r.left());
    std::int64_t k = 0;
    for (std::uint64_t i = 0; i < bands; ++i) {
        if (i == 0) {
            k = r.svarint_in(INT_LO, INT_HI);
        } else {
            const std::uint64_t step = r.varint_at_most(std::uint64_t(INT_HI - k));
            if (step == 0) r.fail("holds a star band twice");
            k += static_cast<std::int64_t>(step);
        }
        const std::uint64_t count = r.varint();
        const std::uint64_t sum = r.varint();
        if (count == 0) r.fail("holds a star band without systems");
        s.star_bands_.emplace_hint(s.star_bands_.end(), static_cast<int>(k), std::make_pair(count, sum));
    }
    const std::uint64_t matched_bands = r.varint_at_most(r.left());
    for (std::uint64_t i = 0; i < matched_bands; ++i) {
        if (i == 0) {
            k = r.svarint_in(INT_LO, INT_HI);
        } else {
            const std::uint64_t step = r.varint_at_most(std::uint64_t(INT_HI - k));
            if (step == 0) r.fail("holds a star band twice");
            k += static_cast<std::int64_t>(step);
        }
        const std::uint64_t with_match = r.varint();
        const std::uint64_t matching = r.varint();
        const auto band = s.star_bands_.find(static_cast<int>(k));
        if ((with_match == 0 && matching == 0) || band == s.star_bands_.end() || with_match > band->second.first)
            r.fail("holds matches in a star band that cannot have them");
        s.matches_by_band_.emplace_hint(s.matches_by_band_.end(), static_cast<int>(k), std::make_pair(with_match, matching));
    }
    s.star_mass_min_ = r.f64();
    s.star_mass_max_ = r.f64();
    r.raw(c.systems_by_star_and_planets.decode(in.substr(in.size() - r.left())));
    r.raw(c.rocky_by_mass.decode(in.substr(in.size() - r.left())));
    r.raw(c.giants_by_mass.decode(in.substr(in.size() - r.left())));
    r.raw(c.mass_fine.decode(in.substr(in.size() - r.left())));
    r.raw(c.distance_fine.decode(in.substr(in.size() - r.left())));
    r.raw(c.temperature_fine.decode(in.substr(in.size() - r.left())));
    r.expect_end();
    return s;
}

}  // namespace orrery
