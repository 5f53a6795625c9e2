// The statistics of parts of a range put together, and kept as bytes in
// between: what lets a long census run on many machines and survive being
// stopped. Histograms and counts per cell add, extremes take the larger or
// smaller; none of it depends on the order the parts come in.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include <orrery/stats.h>

#include "formats/portable_bytes.h"
#include "statistics/counts.h"

namespace orrery {

namespace {

// Two counts per star-mass band: its systems and their planets.
using PerBand = std::map<int, std::pair<std::uint64_t, std::uint64_t>>;

// Parts of a range add band by band.
void add_per_band(PerBand& into, const PerBand& from) {
    for (const auto& [band, counts] : from) {
        auto& mine = into[band];
        mine.first += counts.first;
        mine.second += counts.second;
    }
}

}  // namespace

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
    matching_squares_ += o.matching_squares_;
    for (const auto& [band, theirs_in_band] : o.matches_by_band_) {
        BandMatches& m = matches_by_band_[band];
        m.systems += theirs_in_band.systems;
        m.planets += theirs_in_band.planets;
        m.squares += theirs_in_band.squares;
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
    add_per_band(star_bands_, o.star_bands_);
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
constexpr char TAG[] = {'O', 'S', 'S', '4'};  // Orrery SystemStats, layout 4
// Star-mass bands are cells, clamped to [-1e9, 1e9] when counted.
constexpr std::int64_t INT_LO = -1000000000;
constexpr std::int64_t INT_HI = 1000000000;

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
    w.varint(matching_squares_);
    w.varint(min_planets_);
    w.varint(max_planets_);
    w.varint(min_gas_giants_);
    w.varint(max_gas_giants_);
    w.rising_keys(systems_by_planets_, [&w](const auto& bin) { w.varint(bin.second); });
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
    // Per star-mass band: its systems and their planets; then the systems
    // with a matching planet, the matching planets and the sum of their
    // squares, in the bands that have any.
    w.rising_keys(star_bands_, [&w](const PerBand::value_type& band) {
        w.varint(band.second.first);
        w.varint(band.second.second);
    });
    w.rising_keys(matches_by_band_, [&w](const auto& band) {
        w.varint(band.second.systems);
        w.varint(band.second.planets);
        w.varint(band.second.squares);
    });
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
    if (tag == "OSS3") r.fail("are of an older layout, without the spread of the planets that meet the criteria");
    if (tag != std::string_view(TAG, sizeof TAG)) r.fail("do not start with their tag");
    constexpr std::uint64_t UINT_HI = std::numeric_limits<unsigned>::max();
    SystemStats s;
    Counters& c = s.counters();
    s.systems_ = r.varint();
    s.planets_ = r.varint();
    s.gas_giants_ = r.varint();
    s.earth_like_ = r.varint();
    s.matching_planets_ = r.varint();
    s.matching_squares_ = r.varint();
    if (s.earth_like_ > s.systems_) r.fail("count more systems with a matching planet than systems");
    // A system's square is at least its count (and 0 with 0), and no more
    // than the square of the total: sums that say otherwise were not made by
    // add.
    if (s.matching_squares_ < s.matching_planets_ ||
        (s.matching_planets_ <= UINT32_MAX && s.matching_squares_ > s.matching_planets_ * s.matching_planets_))
        r.fail("hold a spread of matching planets that no systems can have");
    s.min_planets_ = static_cast<unsigned>(r.varint_at_most(UINT_HI));
    s.max_planets_ = static_cast<unsigned>(r.varint_at_most(UINT_HI));
    s.min_gas_giants_ = static_cast<unsigned>(r.varint_at_most(UINT_HI));
    s.max_gas_giants_ = static_cast<unsigned>(r.varint_at_most(UINT_HI));
    // Every system is in the histogram of planet counts, which runs from the
    // fewest planets to the most: a histogram that says otherwise (a bin far
    // beyond the most, for one) was not written by serialise.
    std::uint64_t in_histogram = 0;
    r.rising_keys(r.left(), s.min_planets_, s.max_planets_, "holds a histogram out of order",
                  [&](std::int64_t planets) {
                      const std::uint64_t count = r.varint();
                      if (count == 0 || count > s.systems_ - in_histogram)
                          r.fail("holds a histogram that is not of its systems");
                      in_histogram += count;
                      s.systems_by_planets_.emplace_hint(s.systems_by_planets_.end(), static_cast<unsigned>(planets),
                                                         count);
                  });
    if (in_histogram != s.systems_ || (s.systems_ > 0 && (s.systems_by_planets_.begin()->first != s.min_planets_ ||
                                                          s.systems_by_planets_.rbegin()->first != s.max_planets_)))
        r.fail("holds a histogram that is not of its systems");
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
    r.rising_keys(r.left(), INT_LO, INT_HI, "holds a star band twice", [&](std::int64_t band) {
        const std::uint64_t count = r.varint();
        const std::uint64_t sum = r.varint();
        if (count == 0) r.fail("holds a star band without systems");
        s.star_bands_.emplace_hint(s.star_bands_.end(), static_cast<int>(band), std::make_pair(count, sum));
    });
    r.rising_keys(r.left(), INT_LO, INT_HI, "holds a star band twice", [&](std::int64_t band) {
        BandMatches m;
        m.systems = r.varint();
        m.planets = r.varint();
        m.squares = r.varint();
        const auto systems = s.star_bands_.find(static_cast<int>(band));
        if ((m.systems == 0 && m.planets == 0) || systems == s.star_bands_.end() ||
            m.systems > systems->second.first || m.squares < m.planets ||
            (m.planets <= UINT32_MAX && m.squares > m.planets * m.planets))
            r.fail("holds matches in a star band that cannot have them");
        s.matches_by_band_.emplace_hint(s.matches_by_band_.end(), static_cast<int>(band), m);
    });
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
