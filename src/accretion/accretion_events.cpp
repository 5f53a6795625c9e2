// The events an accretion observer receives, built from the loop's values at
// the moment they happen.
#include "accretion/accretion_events.h"

#include "state/generation_state.h"

namespace orrery {
namespace {

// Sets only the kind and the pass count from g.counts.accretion_passes; every other member keeps
// AccretionEvent's defaults, so each teller below fills in just what its kind carries.
AccretionEvent event_of(const GenerationState& g, AccretionEventKind kind) {
    AccretionEvent event;
    event.kind = kind;
    event.pass = g.counts.accretion_passes;
    return event;
}

// Shared by merge and insert: it copies the planet's orbit, mass, gas-giant flag and index in the
// list. Callers test g.accretion_observer first, because it is dereferenced here without a check.
void tell_planet(GenerationState& g, AccretionEventKind kind, std::size_t index, const Planet& planet) {
    AccretionEvent event = event_of(g, kind);
    event.distance = planet.distance;
    event.eccentricity = planet.eccentricity;
    event.mass = planet.mass;
    event.index = index;
    event.is_gas_giant = planet.is_gas_giant;
    g.accretion_observer->on_event(event);
}

}  // namespace

void tell_skip(GenerationState& g, double a, double e) {
    AccretionEvent event = event_of(g, AccretionEventKind::skip);
    event.distance = a;
    event.eccentricity = e;
    g.accretion_observer->on_event(event);
}

void tell_inject(GenerationState& g, double a, double e, double crit) {
    AccretionEvent event = event_of(g, AccretionEventKind::inject);
    event.distance = a;
    event.eccentricity = e;
    // Read from the accretion state, so this must be called after the density for this nucleus has
    // been set.
    event.dust_density = g.accretion.dust_density;
    event.critical_mass = crit;
    g.accretion_observer->on_event(event);
}

void tell_sweep(GenerationState& g, double start_mass, double swept, bool takes_gas) {
    AccretionEvent event = event_of(g, AccretionEventKind::grow);
    // The same sum the growth ends with, so that the last sweep's mass is the
    // body's mass to the bit.
    event.mass = start_mass + swept;
    // The reach is whatever the sweep just left in the accretion state, so this must follow that
    // sweep with no other sweep in between.
    event.inner_reach = g.accretion.sweep_inner;
    event.outer_reach = g.accretion.sweep_outer;
    event.takes_gas = takes_gas ? 1 : 0;
    g.accretion_observer->on_event(event);
}

void tell_bands(GenerationState& g) {
    AccretionEvent event = event_of(g, AccretionEventKind::bands);
    // Each band is copied into the event's own vector, so later changes to the disc do not alter
    // what the observer was given.
    event.bands.reserve(g.accretion.dust_bands.size());
    for (const DustBand& b : g.accretion.dust_bands)
        event.bands.push_back(DiscBand{b.inner_edge, b.outer_edge, b.has_dust, b.has_gas});
    g.accretion_observer->on_event(event);
}

// A failed pass carries only its kind and the pass count.
void tell_fail(GenerationState& g) { g.accretion_observer->on_event(event_of(g, AccretionEventKind::fail)); }

void tell_merge(GenerationState& g, std::size_t index, const Planet& planet) {
    tell_planet(g, AccretionEventKind::merge, index, planet);
}

void tell_insert(GenerationState& g, std::size_t index, const Planet& planet) {
    tell_planet(g, AccretionEventKind::insert, index, planet);
}

}  // namespace orrery
