// The injection loop: nuclei are dropped one at a time at random distances
// where dust remains, until no dust touches the injection zone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "accretion/accretion.h"
#include "accretion/accretion_events.h"
#include "math/correctly_rounded.h"
#include "state/generation_state.h"

namespace orrery {

namespace {

// The orbit a pass draws for a nucleus: its distance, and the generator
// output its eccentricity comes from, turned into the eccentricity only where
// it is needed.
struct PassOrbit {
    double a;
    std::uint32_t e_output;
    // False only where the eccentricity's upper bound already shows that no
    // dust lies within the orbit's reach (a pass that is watched or checked).
    bool may_reach_dust;
};

// The shortcut past passes that inject nothing. Draws the passes that the
// upper bound of the eccentricity shows to reach no dust and returns the
// first one that may; where every pass must be seen exactly (a watched or
// checked run, or a disc without bands) it draws one pass only.
//
// Most passes find no dust within reach, and the exact eccentricity costs a
// pow. A larger eccentricity only widens the reach, inward and outward, so
// the question is first asked with an upper bound of it: no dust within the
// wider reach means none within the true one, and such a pass changes nothing
// but the random stream. Until some pass may reach dust, the bands, the cloud
// and the reduced mass are those of the first of these passes, and a pass
// without dust leaves dust_left as it was (set, or the loop would have
// ended). Drawing the output is what moves the stream on, so the draws are
// those of the plain loop, in its order.
//
// A draw observer sees every draw's value, an accretion observer every
// pass's orbit, and the invariant checks compare the bound's answer with the
// exact one: each way every pass goes on to its exact eccentricity.
inline PassOrbit next_pass_that_may_reach_dust(GenerationState& g, double inj_lo, double inj_hi,
                                               bool every_pass_exact) {
    AccretionState& acc = g.accretion;
    PassOrbit pass;
    if (acc.dust_bands.empty()) {
        ++g.counts.accretion_passes;
        pass.a = uniform_between(g.random, inj_lo, inj_hi);
        pass.e_output = next_random_u32(g.random);
        pass.may_reach_dust = true;
        return pass;
    }
    // The bound's reach is inner_reach and outer_reach, the same expressions,
    // with the terms that stay the same taken once.
    if (acc.spans_of_change != acc.band_changes) collect_dust_spans(acc);
    const DustSpan* spans = acc.dust_spans.data();
    const std::size_t span_count = acc.dust_spans.size();
    const double inner_divisor = 1 + acc.cloud_eccentricity;
    const double outer_divisor = 1 - acc.cloud_eccentricity;
    const double outer_gain = 1 + acc.reduced_mass;
    const EccentricityBoundTable& bounds = *g.random.eccentricity_bounds;
    double lo;
    double hi;
    auto bound_may_reach_dust = [&](double a, std::uint32_t e_output) {
        double e_bound = eccentricity_upper_bound(bounds, e_output);
        lo = a * (1 - e_bound) * (1 - SEED_MASS) / inner_divisor;
        hi = a * (1 + e_bound) * outer_gain / outer_divisor;
        return lo <= hi ? dust_in_spans(spans, span_count, lo, hi) : dust_in_range(g, lo, hi) != 0;
    };
    if (every_pass_exact) {
        // One pass, its draws reported as they are made.
        ++g.counts.accretion_passes;
        pass.a = uniform_between(g.random, inj_lo, inj_hi);
        pass.e_output = next_random_u32(g.random);
        pass.may_reach_dust = bound_may_reach_dust(pass.a, pass.e_output);
        if (acc.check_invariants && pass.may_reach_dust != (dust_in_range(g, lo, hi) != 0))
            throw std::logic_error("accretion: the dust spans disagree with the bands");
        return pass;
    }
    // Unwatched, the two outputs of a pass are taken together.
    const UniformRange injection_range = uniform_range(inj_lo, inj_hi);
    std::uint64_t passes = 0;
    PairRun run(g.random);
    do {
        ++passes;
        std::uint32_t a_output;
        run.next_two(a_output, pass.e_output);
        pass.a = uniform_between_from(a_output, injection_range);
    } while (!bound_may_reach_dust(pass.a, pass.e_output));
    pass.may_reach_dust = true;
    g.counts.accretion_passes += passes;
    return pass;
}

}  // namespace

void accrete_planets(GenerationState& g, double star_mass, double luminosity, double inner_dust, double outer_dust) {
    AccretionState& acc = g.accretion;
    reset_disc(g, inner_dust, outer_dust);
    const Parameters& p = g.params;
    const double inj_lo = injection_inner_limit(star_mass, p.injection_inner);
    const double inj_hi = injection_outer_limit(star_mass, p.injection_outer);
    const bool every_pass_exact = g.random.observer || acc.check_invariants || g.accretion_observer;
    do {
        // A pass draws a nucleus's orbit in the injection zone. Passes whose
        // orbit plainly reaches no dust are drawn and passed over first.
        const PassOrbit pass = next_pass_that_may_reach_dust(g, inj_lo, inj_hi, every_pass_exact);
        const double a = pass.a;
        const double e = eccentricity_from_output(g.random, pass.e_output);
        // No dust within the orbit's reach: nothing is injected. The outer
        // reach uses whatever reduced mass the latest sweep or collision test
        // left behind, not one of the new nucleus.
        if (acc.dust_bands.empty() || !dust_in_range(g, inner_reach(acc, a, e, SEED_MASS), outer_reach(acc, a, e))) {
            if (g.accretion_observer) tell_skip(g, a, e);
            continue;
        }
        if (!pass.may_reach_dust)
            throw std::logic_error("accretion: dust within reach beyond the eccentricity bound's");
        // Inject a nucleus there, in the dust density of its distance, and
        // let it accrete: dust, and gas once it passes the critical mass.
        g.report_progress(".. Injecting protoplanet.\n");
        acc.dust_density = math::cr_exp(math::cr_pow(a, p.dust_falloff_power) * -p.dust_falloff) *
                           (std::sqrt(star_mass) * p.dust_density);
        double crit = critical_mass(a, e, luminosity, p.critical_mass);
        if (g.accretion_observer) tell_inject(g, a, e, crit);
        double mass = SEED_MASS;
        grow_nucleus(g, mass, a, e, crit, inj_lo, inj_hi);
        if (acc.check_invariants) check_dust_bands(acc, inner_dust, outer_dust);
        // A nucleus that gathered nothing fails; one that grew merges with a
        // planet whose orbit it crosses, or joins the list as a new planet.
        if (mass == 0 || mass == SEED_MASS) {
            g.report_progress(".. failed due to large neighbor.\n");
            if (g.accretion_observer) tell_fail(g);
        } else {
            merge_or_insert_planet(g, a, e, mass, crit, luminosity, inj_lo, inj_hi);
            if (acc.check_invariants) {
                check_dust_bands(acc, inner_dust, outer_dust);
                check_planets(g.planets);
            }
        }
        // Until no dust band touches the injection zone.
    } while (acc.dust_left);
}

}  // namespace orrery
