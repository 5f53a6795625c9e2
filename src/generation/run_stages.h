// The run of the model's stages in order over one generation's state: the
// star, the accretion stage, the star's lifetime and age, then every planet's
// properties, all drawing from one random stream.
#pragma once

#include <cstdint>

#include <orrery/formation.h>
#include <orrery/progress.h>

#include "state/generation_state.h"

namespace orrery {

// Makes every later generation of g use these parameters (which must have no
// parameters_problem), the random source's eccentricity law included.
void set_parameters(GenerationState& g, const Parameters& parameters);

// Puts g back into the state of a fresh process (keeping its buffers) and
// seeds the random source.
void reset_state_for_seed(GenerationState& g, std::uint32_t seed);

// The first stages, for callers that time or check them apart: the star, the
// accretion stage, then the star's lifetime, age and radii.
void run_star_and_accretion(GenerationState& g);

// Every stage: run_star_and_accretion, then compute_planet_environment.
// g must have been reset for a seed.
void run_all_stages(GenerationState& g);

// reset_state_for_seed then run_all_stages, with progress lines going to
// `progress` (null: dropped) and the accretion told to `observer` (null:
// untold) for this run only: both are null again afterwards, also when the
// run throws.
void run_stages_for_seed(GenerationState& g, std::uint32_t seed, ProgressSink* progress = nullptr,
                         AccretionObserver* observer = nullptr);

}  // namespace orrery
