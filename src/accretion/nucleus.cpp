// Growth of one body: it sweeps the dust (and, above the critical mass, the
// gas) within the reach of its orbit and its gravity until its mass settles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "accretion/accretion.h"
#include "accretion/accretion_events.h"
#include "math/correctly_rounded.h"
#include "state/constants.h"
#include "state/generation_state.h"

namespace orrery {

double outer_dust_limit(double star_mass, double edge) {
    return edge * math::cr_pow(star_mass, 0.3333333333333333);
}

double injection_inner_limit(double star_mass, double edge) {
    return edge * math::cr_pow(star_mass, 0.3333333333333333);
}

double injection_outer_limit(double star_mass, double edge) {
    return edge * math::cr_pow(star_mass, 0.3333333333333333);
}

// mu(m) = (m / (1 + m))^(1/4), how far a body's gravity widens its reach.
double reduced_mass_of(double mass) {
    return math::cr_pow(mass / (mass + 1), 0.25);
}

double remembered_reduced_mass(AccretionState& acc, double mass) {
    std::uint64_t bits;
    std::memcpy(&bits, &mass, sizeof bits);
    ReducedMassMemo& memo = acc.reduced_mass_memo;
    unsigned slot = static_cast<unsigned>((bits * 0x9e3779b97f4a7c15ull) >> 58);
    if (memo.mass_bits[slot] == bits) return memo.mu[slot];
    double mu = reduced_mass_of(mass);
    memo.mass_bits[slot] = bits;
    memo.mu[slot] = mu;
    return mu;
}

double inner_reach(const GenerationState& g, double a, double e, double x) {
    return inner_reach(g.accretion, a, e, x);
}

double outer_reach(const GenerationState& g, double a, double e) {
    return outer_reach(g.accretion, a, e);
}

// Above this mass a body at periapsis distance a - e*a holds on to gas.
double critical_mass(double a, double e, double luminosity, double coefficient) {
    return math::cr_pow((a - e * a) * std::sqrt(luminosity), -0.75) * coefficient;
}

double seed_reduced_mass() {
    static const double mu = reduced_mass_of(SEED_MASS);
    return mu;
}

GrowthOrbit growth_orbit(const GenerationState& g, double a, double e, double crit) {
    const AccretionState& acc = g.accretion;
    GrowthOrbit o;
    o.a = a;
    o.e = e;
    o.crit = crit;
    o.inner_arm = (1 - e) * a;
    o.outer_arm = (1 + e) * a;
    o.inner_divisor = 1 + acc.cloud_eccentricity;
    o.outer_divisor = 1 - acc.cloud_eccentricity;
    o.ring = a * a * FOUR_PI;
    o.dust_density = acc.dust_density;
    o.gas_to_dust = g.params.gas_to_dust;
    o.bands = acc.dust_bands.data();
    o.band_count = acc.dust_bands.size();
    o.reach_end = o.band_count;
    return o;
}

double sweep_dust(GenerationState& g, GrowthOrbit& orbit, double mass, double mu) {
    AccretionState& acc = g.accretion;
    const double e = orbit.e;
    double r_in = (1 - mu) * orbit.inner_arm / orbit.inner_divisor;
    double r_out = (1 + mu) * orbit.outer_arm / orbit.outer_divisor;
    acc.reduced_mass = mu;
    acc.sweep_outer = r_out;
    double lo = std::max(r_in, 0.0);
    acc.sweep_inner = lo;

    // Contributions are summed from the outermost overlapping band inward.
    // The bands are contiguous and ordered outward: those that start at or
    // beyond r_out add nothing, and once a band ends inside lo every band
    // further in does too, so the walk runs from the last band starting
    // inside r_out (found from where the previous sweep's began) down to the
    // first that ends inside lo.
    //
    // Above the critical mass the body also pulls in gas, which raises the
    // effective density up to the gas-to-dust ratio (fifty-fold in the
    // model's own disc). The terms that do not depend on
    // the band are formed once per sweep, as each band would form them; a
    // band's density is picked by its flags (0 or 1 each, as the invariant
    // checks verify): none, dust, gas, or both.
    const double dust_only = orbit.dust_density;
    double density_of[4] = {0.0, dust_only, 0.0, dust_only};
    if (mass >= orbit.crit) {
        const double ratio = orbit.gas_to_dust;
        const double gas_gain = 1 + (ratio - 1) * std::sqrt(orbit.crit / mass);
        density_of[2] = 0.0 * ratio / gas_gain;
        density_of[3] = dust_only * ratio / gas_gain;
    }
    const double width = r_out - lo;
    const double swept_area = orbit.ring * mu;
    const DustBand* bands = orbit.bands;
    const std::size_t n = orbit.band_count;
    std::size_t end = orbit.reach_end;
    while (end < n && bands[end].inner_edge < r_out) ++end;
    while (end > 0 && !(bands[end - 1].inner_edge < r_out)) --end;
    orbit.reach_end = end;
    double total = 0.0;
    for (std::size_t i = end; i-- > 0;) {
        const DustBand& b = bands[i];
        if (b.outer_edge <= lo) break;
        double density = density_of[((b.has_gas << 1) | b.has_dust) & 3];
        // std::max(x, 0.0) is x < 0 ? 0 : x, the clamp the model writes.
        double beyond = std::max(r_out - b.outer_edge, 0.0);
        double inside = std::max(b.inner_edge - lo, 0.0);
        double overlap = width - beyond - inside;
        double contribution = (((1 - ((beyond - inside) * e) / width) * swept_area) * overlap) * density;
        total = total + contribution;
    }
    return total;
}

double sweep_dust(GenerationState& g, double mass, double a, double e, double crit) {
    GrowthOrbit orbit = growth_orbit(g, a, e, crit);
    return sweep_dust(g, orbit, mass, remembered_reduced_mass(g.accretion, mass));
}

void grow_nucleus(GenerationState& g, double& mass, double a, double e, double crit,
                  double inj_lo, double inj_hi) {
    AccretionState& acc = g.accretion;
    GrowthOrbit orbit = growth_orbit(g, a, e, crit);
    double estimate = mass;
    double swept;
    // Each step sweeps with the mass of the step before: a new mass, so its
    // mu is taken afresh, except a nucleus's first step from the seed mass,
    // whose mu is always the same.
    double mu = estimate == SEED_MASS ? seed_reduced_mass() : reduced_mass_of(estimate);
    for (;;) {
        swept = sweep_dust(g, orbit, estimate, mu);
        if (g.accretion_observer) tell_sweep(g, mass, swept, estimate >= crit);
        if (estimate * 1e-4 > swept - estimate) break;
        estimate = swept;
        mu = reduced_mass_of(estimate);
    }
    mass = mass + swept;
    update_dust_bands(g, acc.sweep_inner, acc.sweep_outer, mass, crit, inj_lo, inj_hi);
    if (g.accretion_observer) tell_bands(g);
}

}  // namespace orrery
