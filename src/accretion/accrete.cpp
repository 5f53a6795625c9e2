// The injection loop: nuclei are dropped one at a time at random distances
// where dust remains, until no dust touches the injection zone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "accretion/accretion.h"
#include "accretion/accretion_events.h"
#include "state/generation_state.h"

namespace orrery {

void accrete_planets(GenerationState& g, double star_mass, double luminosity,
                     double inner_dust, double outer_dust) {
    AccretionState& acc = g.accretion;
    reset_disc(g, inner_dust, outer_dust);
    const double inj_lo = injection_inner_limit(star_mass);
    const double inj_hi = injection_outer_limit(star_mass);
    // A draw observer sees every draw's value, an accretion observer every
    // pass's orbit, and the invariant checks compare the bound's answer with
    // the exact one: each way every pass goes on to its exact eccentricity.
    const bool every_pass_exact = g.random.observer || acc.check_invariants || g.accretion_observer;
    do {
        // Most passes find no dust within reach, and the exact eccentricity
        // costs a pow. A larger eccentricity only widens the reach, inward and
        // outward, so the question is first asked with an upper bound of it:
        // no dust within the wider reach means none within the true one.
        // (Drawing the output is what moves the stream on; the value is
        // computed only when it is used, or watched: a draw trace and an
        // accretion observer both see every pass's eccentricity.)
        double a;
        std::uint32_t e_output;
        bool may_reach_dust = true;
        if (acc.dust_bands.empty()) {
            ++g.counts.accretion_passes;
            a = uniform_between(g.random, inj_lo, inj_hi);
            e_output = next_random_u32(g.random);
        } else {
            // Until some pass may reach dust, nothing but the random stream
            // changes: the bands, the cloud and the reduced mass are those of
            // the first of these passes, and a pass without dust leaves
            // dust_left as it was (set, or the loop would have ended). The
            // bound's reach is inner_reach and outer_reach, the same
            // expressions, with the terms that stay the same taken once.
            if (acc.spans_of_change != acc.band_changes) collect_dust_spans(acc);
            const DustSpan* spans = acc.dust_spans.data();
            const std::size_t span_count = acc.dust_spans.size();
            const double inner_divisor = 1 + acc.cloud_eccentricity;
            const double outer_divisor = 1 - acc.cloud_eccentricity;
            const double outer_gain = 1 + acc.reduced_mass;
            double lo;
            double hi;
            auto bound_may_reach_dust = [&](double a, std::uint32_t e_output) {
                double e_bound = eccentricity_upper_bound(e_output);
                lo = a * (1 - e_bound) * (1 - SEED_MASS) / inner_divisor;
                hi = a * (1 + e_bound) * outer_gain / outer_divisor;
                return lo <= hi ? dust_in_spans(spans, span_count, lo, hi) : dust_in_range(g, lo, hi) != 0;
            };
            if (every_pass_exact) {
                // One pass, its draws reported as they are made.
                ++g.counts.accretion_passes;
                a = uniform_between(g.random, inj_lo, inj_hi);
                e_output = next_random_u32(g.random);
                may_reach_dust = bound_may_reach_dust(a, e_output);
            } else {
                // Unwatched, the two outputs of a pass are taken together.
                const UniformRange injection_range = uniform_range(inj_lo, inj_hi);
                std::uint64_t passes = 0;
                PairRun run(g.random);
                do {
                    ++passes;
                    std::uint32_t a_output;
                    run.next_two(a_output, e_output);
                    a = uniform_between_from(a_output, injection_range);
                } while (!bound_may_reach_dust(a, e_output));
                may_reach_dust = true;
                g.counts.accretion_passes += passes;
            }
            if (acc.check_invariants && may_reach_dust != (dust_in_range(g, lo, hi) != 0))
                throw std::logic_error("accretion: the dust spans disagree with the bands");
        }
        double e = eccentricity_from_output(g.random, e_output);
        // The outer limit uses whatever reduced mass the latest sweep or
        // collision test left behind, not one of the new nucleus.
        if (acc.dust_bands.empty() ||
            !dust_in_range(g, inner_reach(acc, a, e, SEED_MASS), outer_reach(acc, a, e))) {
            if (g.accretion_observer) tell_skip(g, a, e);
            continue;
        }
        if (!may_reach_dust) throw std::logic_error("accretion: dust within reach beyond the eccentricity bound's");
        g.report_progress(".. Injecting protoplanet.\n");
        acc.dust_density = std::exp(std::pow(a, 0.3333333333333333) * -5) * (std::sqrt(star_mass) * 0.002);
        double crit = critical_mass(a, e, luminosity);
        if (g.accretion_observer) tell_inject(g, a, e, crit);
        double mass = SEED_MASS;
        grow_nucleus(g, mass, a, e, crit, inj_lo, inj_hi);
        if (acc.check_invariants) check_dust_bands(acc, inner_dust, outer_dust);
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
    } while (acc.dust_left);
}

}  // namespace orrery
