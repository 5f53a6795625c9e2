// Accretion: the dust disc as a list of bands, the growth of one nucleus,
// merging, and the loop that injects nuclei until no dust is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <orrery/system.h>

#include "accretion/disc_limits.h"
#include "state/accretion_state.h"

namespace orrery {

struct GenerationState;

// Mass of a freshly injected nucleus, solar masses.
inline constexpr double SEED_MASS = 1e-15;

// Dust bands.
void reset_disc(GenerationState& g, double inner, double outer);
int dust_in_range(const GenerationState& g, double lo, double hi);
// Rebuilds acc.dust_spans from acc.dust_bands.
void collect_dust_spans(AccretionState& acc);
// dust_in_range over the bands that acc.dust_spans describe, for lo <= hi.
// (The first band reaching lo starts below lo unless it is the innermost, so
// with lo <= hi the answer is whether some dust band reaches lo and starts
// below hi, or is the innermost band.)
inline int dust_in_spans(const DustSpan* spans, std::size_t count, double lo, double hi) {
    for (std::size_t i = 0; i < count; ++i)
        if (spans[i].outer_edge >= lo) return spans[i].inner_edge < hi || spans[i].starts_the_disc ? 1 : 0;
    return 0;
}
inline int dust_in_spans(const AccretionState& acc, double lo, double hi) {
    return dust_in_spans(acc.dust_spans.data(), acc.dust_spans.size(), lo, hi);
}
void update_dust_bands(GenerationState& g, double lo, double hi, double mass, double crit,
                       double inj_lo, double inj_hi);
// Throws std::logic_error naming the broken invariant, if any.
void check_dust_bands(const AccretionState& acc, double inner, double outer);
// Throws std::logic_error naming the first planet with a mass that is not
// positive and finite, a distance that is not positive and finite, or an
// eccentricity outside [0, 1).
void check_planets(const std::vector<Planet>& planets);

// Nucleus growth.
double reduced_mass_of(double mass);
// reduced_mass_of(mass), bit for bit, remembered in acc.
double remembered_reduced_mass(AccretionState& acc, double mass);
double inner_reach(const GenerationState& g, double a, double e, double x);
double outer_reach(const GenerationState& g, double a, double e);
// The same reaches, inline for the accretion loop, which asks them on every
// pass.
inline double inner_reach(const AccretionState& acc, double a, double e, double x) {
    return a * (1 - e) * (1 - x) / (1 + acc.cloud_eccentricity);
}
inline double outer_reach(const AccretionState& acc, double a, double e) {
    return a * (1 + e) * (1 + acc.reduced_mass) / (1 - acc.cloud_eccentricity);
}
// `coefficient`: the critical mass at a periapsis of 1 AU around a star of
// one solar luminosity (the parameter critical_mass).
double critical_mass(double a, double e, double luminosity, double coefficient = 1.2e-5);
// mu of a freshly injected nucleus, reduced_mass_of(SEED_MASS), taken once.
double seed_reduced_mass();

// What the sweeps of one growth share: the terms of the orbit and of the
// cloud that no sweep changes, each formed once by the expression every sweep
// would evaluate, and where the walk over the bands begins. The bands do not
// change while a body grows; they are marked once it has.
struct GrowthOrbit {
    double a = 0.0;
    double e = 0.0;
    double crit = 0.0;
    double inner_arm = 0.0;      // (1 - e) * a
    double outer_arm = 0.0;      // (1 + e) * a
    double inner_divisor = 0.0;  // 1 + the cloud's eccentricity
    double outer_divisor = 0.0;  // 1 - the cloud's eccentricity
    double ring = 0.0;           // a * a * 4 pi
    double dust_density = 0.0;   // around the body
    double gas_to_dust = 0.0;    // the disc's density over its dust's, for a body that takes gas
    const DustBand* bands = nullptr;
    std::size_t band_count = 0;
    // Bands [0, reach_end) start inside the latest sweep's outer reach; the
    // rest lie beyond it.
    std::size_t reach_end = 0;
};
GrowthOrbit growth_orbit(const GenerationState& g, double a, double e, double crit);
// One sweep of a body of that mass, whose mu(mass) is given.
double sweep_dust(GenerationState& g, GrowthOrbit& orbit, double mass, double mu);
double sweep_dust(GenerationState& g, double mass, double a, double e, double crit);
void grow_nucleus(GenerationState& g, double& mass, double a, double e, double crit,
                  double inj_lo, double inj_hi);

// Merging and insertion into the planet list.
void merge_or_insert_planet(GenerationState& g, double a, double e, double mass, double crit,
                            double luminosity, double inj_lo, double inj_hi);

// The whole accretion stage; fills g.planets.
void accrete_planets(GenerationState& g, double star_mass, double luminosity,
                     double inner_dust, double outer_dust);

}  // namespace orrery
