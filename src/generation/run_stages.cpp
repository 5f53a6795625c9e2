// The run of the model: the star, the accretion stage, the star's lifetime
// and age, then every planet's environment, all drawing from one stream.
#include "generation/run_stages.h"

#include "accretion/accretion.h"
#include "environment/environment.h"
#include "star/star.h"

namespace orrery {

void set_parameters(GenerationState& g, const Parameters& parameters) {
    g.params = parameters;
    g.random.eccentricity_exponent = parameters.eccentricity_exponent;
    if (parameters.eccentricity_exponent == Parameters{}.eccentricity_exponent) {
        g.own_eccentricity_bounds.reset();
        g.random.eccentricity_bounds = &ECCENTRICITY_BOUNDS;
    } else {
        g.own_eccentricity_bounds = std::make_shared<const EccentricityBoundTable>(
            eccentricity_bounds_for(parameters.eccentricity_exponent));
        g.random.eccentricity_bounds = g.own_eccentricity_bounds.get();
    }
}

void reset_state_for_seed(GenerationState& g, std::uint32_t seed) {
    seed_random(g.random, seed);
    g.star = Star{};
    AccretionState& acc = g.accretion;
    acc.dust_bands.clear();
    acc.dust_left = 0;
    acc.cloud_eccentricity = 0.0;
    acc.reduced_mass = 0.0;
    acc.sweep_inner = 0.0;
    acc.sweep_outer = 0.0;
    acc.dust_density = 0.0;
    g.planets.clear();
    g.counts = GenerationCounts{};
    // Room for a large system from the start, so that a single run does not
    // grow its lists step by step (a batch keeps the room between systems).
    acc.dust_bands.reserve(64);
    acc.scratch.reserve(128);
    acc.dust_spans.reserve(32);
    g.planets.reserve(32);
}

void run_star_and_accretion(GenerationState& g) {
    form_star(g);
    // The disc runs from the star out to the outer dust limit; the star's age
    // is drawn only after accretion, so every accretion draw comes before it.
    double outer = outer_dust_limit(g.star.mass_ratio, g.params.disc_outer);
    accrete_planets(g, g.star.mass_ratio, g.star.luminosity_ratio, 0.0, outer);
    g.counts.draws_after_accretion = g.random.outputs;
    complete_star(g);
}

void run_all_stages(GenerationState& g) {
    run_star_and_accretion(g);
    compute_planet_environment(g);
    g.counts.draws_after_pipeline = g.random.outputs;
}

void run_stages_for_seed(GenerationState& g, std::uint32_t seed, ProgressSink* progress,
                         AccretionObserver* observer) {
    struct SinkFor {
        GenerationState& g;
        ~SinkFor() {
            g.progress = nullptr;
            g.accretion_observer = nullptr;
        }
    } sink{g};
    g.progress = progress;
    g.accretion_observer = observer;
    reset_state_for_seed(g, seed);
    run_all_stages(g);
}

}  // namespace orrery
