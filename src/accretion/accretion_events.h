// Telling an accretion observer what the loop does. The loop calls these only
// when a generation has an observer, so an untold run pays one pointer test
// per step and nothing else.
#pragma once

#include <cstddef>

#include <orrery/system.h>

namespace orrery {

struct GenerationState;

// The pass's drawn orbit reaches no dust.
void tell_skip(GenerationState& g, double a, double e);
// A nucleus is placed at a, e; the dust density is the one just set.
void tell_inject(GenerationState& g, double a, double e, double crit);
// One sweep of a body that started growing at start_mass: it gathered
// `swept` within the reach the sweep left in the accretion state.
void tell_sweep(GenerationState& g, double start_mass, double swept, bool takes_gas);
// The disc as the latest marking of a swept zone left it.
void tell_bands(GenerationState& g);
void tell_fail(GenerationState& g);
void tell_merge(GenerationState& g, std::size_t index, const Planet& planet);
void tell_insert(GenerationState& g, std::size_t index, const Planet& planet);

}  // namespace orrery
