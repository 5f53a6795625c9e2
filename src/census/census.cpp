// Counting systems into a census. Each pick (an extreme, a place in the
// Earth-likeness list) is decided by a strict order on (value, seed, planet
// number), so the same systems give the same census however they were split
// into parts and in whatever order the parts were merged.
#include <orrery/census.h>

#include <algorithm>
#include <cmath>

#include <orrery/criteria.h>
#include <orrery/esi.h>

#include "census/planet_order.h"
#include "math/correctly_rounded.h"

namespace orrery {

namespace {

// find's defaults: what "Earth-like" means in every front end.
const Criteria EARTH_LIKE{};

}  // namespace

void Census::add(const System& system) {
    bool earth_like_system = false;
    unsigned number = 0;
    for (const Planet& p : system.planets) {
        ++number;
        if (p.is_gas_giant) {
            if (!std::isnan(p.mass)) keep_if_first(heaviest_gas_giant_, {system.seed, number, p.mass}, higher_first);
            continue;
        }
        if (meets(p, system.star, EARTH_LIKE)) {
            ++earth_like_planets_;
            earth_like_system = true;
        }
        if (!std::isnan(p.surface_temp)) {
            keep_if_first(hottest_rocky_, {system.seed, number, p.surface_temp}, higher_first);
            keep_if_first(coldest_rocky_, {system.seed, number, p.surface_temp}, lower_first);
        }
        if (top_esi_.size() == TOP_ESI_SIZE && too_far_from_earth(p.surface_temp)) continue;
        const double esi = earth_similarity(p);
        if (!std::isnan(esi)) offer_to_top(top_esi_, {system.seed, number, esi}, TOP_ESI_SIZE);
    }
    const auto count = static_cast<unsigned>(system.planets.size());
    if (!most_planets_ || count > most_planets_->planets ||
        (count == most_planets_->planets && system.seed < most_planets_->seed))
        most_planets_ = CensusSystem{system.seed, count};
    sample_system(system, earth_like_system, sample_);
    stats_.add(sample_);
}

// Each term of the index is at most 1, so the index is at most its
// temperature term, the one that weighs most: a planet whose temperature
// alone ranks it below the whole list need not be measured further. The
// term is (1 - |q|)^e, falling as |q| grows, so the list's last value v
// gives a bound on |q|, 1 - v^(1/e), widened far beyond any rounding.
bool Census::too_far_from_earth(double surface_temp) {
    const double v = top_esi_.back().value;
    if (v != esi_gate_for_) {
        esi_gate_ = 1.0 - math::cr_pow(v, 4.0 / ESI_WEIGHT_SURFACE_TEMP) + 1e-9;
        esi_gate_for_ = v;
    }
    const double q = (surface_temp - ESI_EARTH_SURFACE_TEMP) / (surface_temp + ESI_EARTH_SURFACE_TEMP);
    return std::abs(q) > esi_gate_;
}

void Census::merge(const Census& o) {
    if (&o == this) {  // counted twice, as asked; the lists must not change under the loop
        const Census copy = o;
        merge(copy);
        return;
    }
    stats_.merge(o.stats_);
    earth_like_planets_ += o.earth_like_planets_;
    if (o.most_planets_ &&
        (!most_planets_ || o.most_planets_->planets > most_planets_->planets ||
         (o.most_planets_->planets == most_planets_->planets && o.most_planets_->seed < most_planets_->seed)))
        most_planets_ = o.most_planets_;
    if (o.hottest_rocky_) keep_if_first(hottest_rocky_, *o.hottest_rocky_, higher_first);
    if (o.coldest_rocky_) keep_if_first(coldest_rocky_, *o.coldest_rocky_, lower_first);
    if (o.heaviest_gas_giant_) keep_if_first(heaviest_gas_giant_, *o.heaviest_gas_giant_, higher_first);
    for (const CensusPlanet& c : o.top_esi_) offer_to_top(top_esi_, c, TOP_ESI_SIZE);
}

}  // namespace orrery
