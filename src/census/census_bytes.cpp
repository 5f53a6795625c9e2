// A census as bytes: the checkpoint a long run writes for each finished
// chunk of seeds and merges at the end. Bytes that could not have come from
// serialise() (cut short, out of order, a NaN where a value must be) are
// refused rather than merged into a result.
#include <orrery/census.h>

#include <cmath>
#include <limits>

#include "census/planet_order.h"
#include "formats/portable_bytes.h"

namespace orrery {

namespace {

constexpr char TAG[] = {'O', 'C', 'N', '1'};  // Orrery census, layout 1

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

std::string Census::serialise() const {
    bytes::Writer w;
    w.raw(std::string_view(TAG, sizeof TAG));
    w.varint(earth_like_planets_);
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
    w.raw(stats_.serialise());
    return w.take();
}

Census Census::deserialise(std::string_view in) {
    bytes::Reader r(in, "serialised census");
    if (r.raw(sizeof TAG) != std::string_view(TAG, sizeof TAG)) r.fail("does not start with its tag");
    Census c;
    c.earth_like_planets_ = r.varint();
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
        if (!c.top_esi_.empty() && !higher_first(c.top_esi_.back(), p)) r.fail("holds a list out of order");
        c.top_esi_.push_back(p);
    }
    c.stats_ = SystemStats::deserialise(in.substr(in.size() - r.left()));
    if (c.stats_.systems() == 0 && (c.most_planets_ || c.earth_like_planets_ || !c.top_esi_.empty()))
        r.fail("holds planets but no systems");
    return c;
}

}  // namespace orrery
