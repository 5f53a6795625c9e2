// A census as bytes: the checkpoint a long run writes for each finished
// chunk of seeds and merges at the end. Bytes that could not have come from
// serialise() (cut short, out of order, a NaN where a value must be) are
// refused rather than merged into a result.
#include <orrery/census.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <orrery/criteria.h>

#include "census/planet_order.h"
#include "formats/portable_bytes.h"

namespace orrery {

namespace {

// Layout 2 adds the options (criteria, top list, catalogue format) and the
// top list; the matching planets are the statistics' (their layout 3).
constexpr char TAG[] = {'O', 'C', 'N', '2'};  // Orrery census, layout 2
// In the catalogue format's byte: more options follow.
constexpr std::uint8_t MORE_OPTIONS = 0x80;

// Writes the options in the fixed order that take_options reads them back. same_options also
// compares these bytes, so two options that write the same bytes can merge.
void put_options(bytes::Writer& w, const CensusOptions& o) {
    w.u8(static_cast<std::uint8_t>(o.criteria.kind));
    for (const IntervalCriterion& c : interval_criteria()) {
        // The bounds are written raw. The constructor has already turned -0 into +0, so the two
        // cases write the same bytes.
        w.f64((o.criteria.*(c.interval)).lo);
        w.f64((o.criteria.*(c.interval)).hi);
    }
    w.u8(o.criteria.allow_runaway_greenhouse);
    w.varint(o.top_size);
    w.varint(o.rank_by.size());
    w.raw(o.rank_by);
    w.u8(o.lowest_first);
    // The questions added since (of the worlds, the observables in the
    // catalogue) follow only when asked, flagged in the catalogue's byte, so
    // that a census without them keeps its bytes.
    const bool more = o.criteria.breathable || !o.criteria.moon_mass_earth.is_everything() || o.observables;
    // The high bit of the catalogue byte marks the extension, so catalogue format numbers must
    // stay below 0x80.
    w.u8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(o.catalogue) | (more ? MORE_OPTIONS : 0)));
    if (!more) return;
    // Bit 0 is breathable and bit 1 is observables. Both bounds follow, even when the moon
    // interval is everything.
    w.u8(static_cast<std::uint8_t>((o.criteria.breathable ? 1 : 0) | (o.observables ? 2 : 0)));
    w.f64(o.criteria.moon_mass_earth.lo);
    w.f64(o.criteria.moon_mass_earth.hi);
}

// Only 0 or 1 is accepted, so each bool has exactly one byte form.
std::uint8_t take_flag(bytes::Reader& r) {
    const std::uint8_t v = r.u8();
    if (v > 1) r.fail("holds a malformed flag");
    return v;
}

CensusOptions take_options(bytes::Reader& r) {
    CensusOptions o;
    const std::uint8_t kind = r.u8();
    // PlanetKind::any is taken to be the highest kind, so anything above it is unknown.
    if (kind > static_cast<std::uint8_t>(PlanetKind::any)) r.fail("holds an unknown kind of planet");
    o.criteria.kind = static_cast<PlanetKind>(kind);
    for (const IntervalCriterion& c : interval_criteria()) {
        Interval& i = o.criteria.*(c.interval);
        i.lo = r.f64();
        i.hi = r.f64();
        // !(lo <= hi) also refuses a NaN in either bound, because every comparison with NaN is
        // false.
        if (!(i.lo <= i.hi)) r.fail("holds an interval that is empty");
    }
    o.criteria.allow_runaway_greenhouse = take_flag(r);
    // The top size is bounded here, before anything is sized by it.
    o.top_size = static_cast<std::size_t>(r.varint_at_most(CensusOptions::MAX_TOP_SIZE));
    // The name is at most 64 bytes long. Whether it is a known field is checked later, by the
    // Census constructor.
    o.rank_by = std::string(r.raw(static_cast<std::size_t>(r.varint_at_most(64))));
    o.lowest_first = take_flag(r);
    const std::uint8_t catalogue_byte = r.u8();
    // The extension bit is masked off before the format number is checked.
    const std::uint8_t catalogue = catalogue_byte & std::uint8_t(~MORE_OPTIONS);
    if (catalogue > static_cast<std::uint8_t>(CatalogueFormat::csv)) r.fail("holds an unknown catalogue format");
    o.catalogue = static_cast<CatalogueFormat>(catalogue);
    if (catalogue_byte & MORE_OPTIONS) {
        const std::uint8_t flags = r.u8();
        // Only bits 0 and 1 may be set. For example, 4 is refused.
        if (flags > 3) r.fail("holds malformed flags");
        o.criteria.breathable = (flags & 1) != 0;
        o.observables = (flags & 2) != 0;
        o.criteria.moon_mass_earth.lo = r.f64();
        o.criteria.moon_mass_earth.hi = r.f64();
        if (!(o.criteria.moon_mass_earth.lo <= o.criteria.moon_mass_earth.hi))
            r.fail("holds an interval that is empty");
        // put_options never sets the extension bit with nothing behind it. Refusing that case
        // keeps a single byte form for each set of options.
        if (!o.criteria.breathable && !o.observables && o.criteria.moon_mass_earth.is_everything())
            r.fail("flags options it does not hold");
    }
    return o;
}

void put_planet(bytes::Writer& w, const std::optional<CensusPlanet>& p) {
    w.u8(p.has_value());
    if (!p) return;
    w.u32(p->seed);
    w.varint(p->planet);
    w.f64(p->value);
}

CensusPlanet take_planet(bytes::Reader& r) {
    CensusPlanet p;
    p.seed = r.u32();
    // Census::add numbers planets from 1, so 0 cannot have come from serialise.
    p.planet = static_cast<unsigned>(r.varint_at_most(std::numeric_limits<unsigned>::max()));
    p.value = r.f64();
    if (p.planet == 0) r.fail("names a planet 0");
    if (std::isnan(p.value)) r.fail("holds a value that is not a number");
    return p;
}

std::optional<CensusPlanet> take_optional_planet(bytes::Reader& r) {
    const std::uint8_t present = r.u8();
    if (present > 1) r.fail("holds a malformed flag");
    if (!present) return std::nullopt;
    return take_planet(r);
}

}  // namespace

bool Census::same_options(const Census& other) const {
    bytes::Writer mine, theirs;
    put_options(mine, options_);
    put_options(theirs, other.options_);
    // The options are compared by their serialised bytes, which is exactly what a later merge of
    // the bytes requires.
    return mine.take() == theirs.take();
}

std::string Census::serialise() const {
    bytes::Writer w;
    w.raw(std::string_view(TAG, sizeof TAG));
    put_options(w, options_);
    w.u8(most_planets_.has_value());
    if (most_planets_) {
        w.u32(most_planets_->seed);
        w.varint(most_planets_->planets);
    }
    put_planet(w, hottest_rocky_);
    put_planet(w, coldest_rocky_);
    put_planet(w, heaviest_gas_giant_);
    w.varint(top_esi_.size());
    for (const CensusPlanet& p : top_esi_) {
        w.u32(p.seed);
        w.varint(p.planet);
        w.f64(p.value);
    }
    w.varint(top_.size());
    // top_ is kept in heap order, but top() sorts it best first. That is the order deserialise
    // checks.
    for (const CensusPlanet& p : top()) {
        w.u32(p.seed);
        w.varint(p.planet);
        w.f64(p.value);
    }
    w.raw(stats_.serialise());
    return w.take();
}

Census Census::deserialise(std::string_view in) {
    bytes::Reader r(in, "serialised census");
    const std::string_view tag = r.raw(sizeof TAG);
    // The old tag is named outright, so its refusal says why.
    if (tag == "OCN1") r.fail("is of an older layout, without its criteria");
    if (tag != std::string_view(TAG, sizeof TAG)) r.fail("does not start with its tag");
    CensusOptions options = take_options(r);
    // The constructor refuses an unknown rank_by with invalid_argument. This turns that into the
    // reader's failure.
    Census c = [&] {
        try {
            return Census(std::move(options));
        } catch (const std::invalid_argument&) {
            r.fail("ranks by no known value");
        }
    }();
    const std::uint8_t has_most = r.u8();
    if (has_most > 1) r.fail("holds a malformed flag");
    if (has_most) {
        CensusSystem s;
        s.seed = r.u32();
        s.planets = static_cast<unsigned>(r.varint_at_most(std::numeric_limits<unsigned>::max()));
        c.most_planets_ = s;
    }
    c.hottest_rocky_ = take_optional_planet(r);
    c.coldest_rocky_ = take_optional_planet(r);
    c.heaviest_gas_giant_ = take_optional_planet(r);
    const std::uint64_t n = r.varint_at_most(TOP_ESI_SIZE);
    for (std::uint64_t i = 0; i < n; ++i) {
        CensusPlanet p = take_planet(r);
        // Each entry must strictly follow the one before. Both a reversed pair and a duplicate are
        // refused.
        if (!c.top_esi_.empty() && !higher_first(c.top_esi_.back(), p)) r.fail("holds a list out of order");
        c.top_esi_.push_back(p);
    }
    // This is bounded by the top size just decoded, so a list can never exceed its own options.
    const std::uint64_t m = r.varint_at_most(c.options_.top_size);
    for (std::uint64_t i = 0; i < m; ++i) {
        CensusPlanet p = take_planet(r);
        if (!c.top_.empty() &&
            !(c.options_.lowest_first ? lower_first(c.top_.back(), p) : higher_first(c.top_.back(), p)))
            r.fail("holds a list out of order");
        c.top_.push_back(p);
    }
    // Sorted best first, the list is kept as a heap with its last-ranked
    // entry in front.
    std::reverse(c.top_.begin(), c.top_.end());
    // The statistics take the rest of the input. in.size() - r.left() is the count of bytes
    // already read.
    c.stats_ = SystemStats::deserialise(in.substr(in.size() - r.left()));
    // Recorded planets cannot exist without systems counted, so such bytes are refused.
    if (c.stats_.systems() == 0 && (c.most_planets_ || !c.top_.empty() || !c.top_esi_.empty()))
        r.fail("holds planets but no systems");
    return c;
}

}  // namespace orrery
