// Counting systems into a census. Each pick (an extreme, a place in a list)
// is decided by a strict order on (value, seed, planet number), so the same
// systems give the same census however they were split into parts and in
// whatever order the parts were merged.
#include <orrery/census.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

#include <orrery/criteria.h>
#include <orrery/esi.h>
#include <orrery/fields.h>
#include <orrery/formats.h>
#include <orrery/observables.h>

#include "census/planet_order.h"
#include "math/correctly_rounded.h"

namespace orrery {

namespace {

constexpr std::size_t PLANET_FIELD_COUNT = std::size(PLANET_FIELDS);

// Field f of census_rank_fields() for this planet: NaN when it has none.
double rank_value(std::size_t f, const Star& star, const Planet& p) {
    if (f == 0) return earth_similarity(p);
    if (f <= PLANET_FIELD_COUNT) {
        const PlanetField& field = PLANET_FIELDS[f - 1];
        if (!has_value(p, field)) return std::numeric_limits<double>::quiet_NaN();
        const double v = field.integer ? double(p.*(field.integer)) : p.*(field.real);
        return v == HUGE_VALUE ? std::numeric_limits<double>::quiet_NaN() : v;
    }
    return star.*(STAR_FIELDS[f - 1 - PLANET_FIELD_COUNT].real);
}

}  // namespace

std::vector<std::string> census_rank_fields() {
    std::vector<std::string> names{"esi"};
    for (const PlanetField& f : PLANET_FIELDS) names.emplace_back(f.name);
    for (const StarField& f : STAR_FIELDS) names.push_back(std::string("star_") + f.name);
    return names;
}

Census::Census() : Census(CensusOptions{}) {}

Census::Census(CensusOptions options) : options_(std::move(options)) {
    // -0 and 0 are the same bound: a census asked with -0:30 is the census
    // asked with 0:30, as its criteria's text says, and their parts merge.
    // Adding +0.0 turns -0 into +0 and leaves every other value as it is.
    for (const IntervalCriterion& c : interval_criteria()) {
        Interval& i = options_.criteria.*(c.interval);
        i.lo = i.lo + 0.0;
        i.hi = i.hi + 0.0;
    }
    options_.criteria.moon_mass_earth.lo = options_.criteria.moon_mass_earth.lo + 0.0;
    options_.criteria.moon_mass_earth.hi = options_.criteria.moon_mass_earth.hi + 0.0;
    const std::vector<std::string> names = census_rank_fields();
    const auto it = std::find(names.begin(), names.end(), options_.rank_by);
    if (it == names.end()) {
        std::string all;
        for (const std::string& n : names) all += (all.empty() ? "" : ", ") + n;
        throw std::invalid_argument("'" + options_.rank_by + "' is not a value to rank planets by: choose " + all);
    }
    rank_field_ = static_cast<std::size_t>(it - names.begin());
    if (options_.top_size > CensusOptions::MAX_TOP_SIZE)
        throw std::invalid_argument("a top list of " + std::to_string(options_.top_size) + " planets is longer than " +
                                    std::to_string(CensusOptions::MAX_TOP_SIZE));
}

void Census::add(const System& system, std::string* catalogue) {
    const Criteria& criteria = options_.criteria;
    std::uint32_t matching = 0;
    unsigned number = 0;
    std::optional<Worlds> worlds;  // made only when the criteria ask of them
    for (const Planet& p : system.planets) {
        ++number;
        if (planet_meets(system, number - 1, criteria, worlds)) {
            ++matching;
            if (catalogue == nullptr) {
            } else if (options_.catalogue == CatalogueFormat::jsonl) {
                *catalogue += options_.observables
                                  ? found_planet_json_with_observables(system.seed, static_cast<int>(number), p,
                                                                       system.star)
                                  : found_planet_json(system.seed, static_cast<int>(number), p);
                *catalogue += '\n';
            } else if (options_.catalogue == CatalogueFormat::csv) {
                if (options_.observables)
                    append_csv_row_with_observables(*catalogue, system, number - 1);
                else
                    append_csv_row(*catalogue, system, number - 1);
            }
            if (options_.top_size > 0) {
                const double v = rank_value(rank_field_, system.star, p);
                if (!std::isnan(v)) {
                    if (options_.lowest_first)
                        offer_to_heap(top_, {system.seed, number, v}, options_.top_size, lower_first);
                    else
                        offer_to_heap(top_, {system.seed, number, v}, options_.top_size, higher_first);
                }
            }
        }
        if (p.is_gas_giant) {
            if (!std::isnan(p.mass)) keep_if_first(heaviest_gas_giant_, {system.seed, number, p.mass}, higher_first);
            continue;
        }
        if (!std::isnan(p.surface_temp)) {
            keep_if_first(hottest_rocky_, {system.seed, number, p.surface_temp}, higher_first);
            keep_if_first(coldest_rocky_, {system.seed, number, p.surface_temp}, lower_first);
        }
        if (top_esi_.size() == TOP_ESI_SIZE && too_far_from_earth(p.surface_temp)) continue;
        const double esi = earth_similarity(p);
        if (!std::isnan(esi)) offer_to_top(top_esi_, {system.seed, number, esi}, TOP_ESI_SIZE, higher_first);
    }
    const auto count = static_cast<unsigned>(system.planets.size());
    if (!most_planets_ || count > most_planets_->planets ||
        (count == most_planets_->planets && system.seed < most_planets_->seed))
        most_planets_ = CensusSystem{system.seed, count};
    sample_system(system, matching, sample_);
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
    if (!same_options(o)) throw std::invalid_argument("a census of other criteria or another top list cannot be merged");
    stats_.merge(o.stats_);
    if (o.most_planets_ &&
        (!most_planets_ || o.most_planets_->planets > most_planets_->planets ||
         (o.most_planets_->planets == most_planets_->planets && o.most_planets_->seed < most_planets_->seed)))
        most_planets_ = o.most_planets_;
    if (o.hottest_rocky_) keep_if_first(hottest_rocky_, *o.hottest_rocky_, higher_first);
    if (o.coldest_rocky_) keep_if_first(coldest_rocky_, *o.coldest_rocky_, lower_first);
    if (o.heaviest_gas_giant_) keep_if_first(heaviest_gas_giant_, *o.heaviest_gas_giant_, higher_first);
    for (const CensusPlanet& c : o.top_esi_) offer_to_top(top_esi_, c, TOP_ESI_SIZE, higher_first);
    for (const CensusPlanet& c : o.top_) {
        if (options_.lowest_first)
            offer_to_heap(top_, c, options_.top_size, lower_first);
        else
            offer_to_heap(top_, c, options_.top_size, higher_first);
    }
}

std::vector<CensusPlanet> Census::top() const {
    return options_.lowest_first ? sorted_top(top_, lower_first) : sorted_top(top_, higher_first);
}

}  // namespace orrery
