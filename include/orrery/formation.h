// How a system formed: the accretion stage told step by step, as the model
// takes it. Every pass draws a distance and an eccentricity; where dust lies
// within reach a nucleus is injected, grows sweep by sweep, clears its zone
// of the disc, and is then dropped, merged with a planet or added to the
// planet list.
//
//   orrery::Formation f = orrery::record_formation(42);
//   for (const orrery::AccretionEvent& e : f.events) ...
//
// Watching changes nothing: with or without an observer, the same seed gives
// the same system, bit for bit.
//
// Thread safety: an observer is called only from the thread running the
// generation it was given to, never concurrently; give each concurrent
// generation its own. record_formation is a pure function of its seed.
#pragma once

#include <orrery/export.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <orrery/system.h>

namespace orrery {

// One band of the disc: a range of distances whose dust and gas are still
// there or have been swept up. The bands run outward from the star, each
// starting where the one before it ends.
struct DiscBand {
    double inner_edge = 0.0;  // AU
    double outer_edge = 0.0;  // AU
    int has_dust = 0;         // 1 while the band still holds dust
    int has_gas = 0;          // 1 while the band still holds gas
};

enum class AccretionEventKind {
    skip,    // the pass found no dust within reach of the drawn orbit: nothing injected
    inject,  // a nucleus of 1e-15 solar masses is placed on the drawn orbit
    grow,    // one sweep of the growing body
    bands,   // the disc after the body's zone is marked swept
    fail,    // the nucleus gathered nothing and is dropped
    merge,   // the grown body merged with a planet of the list
    insert,  // the grown body joins the list as a new planet
};

// The kind's name in the event stream: "skip", "inject", "grow", "bands",
// "fail", "merge" or "insert".
ORRERY_API const char* event_name(AccretionEventKind kind);

// One step of accretion. Which fields hold values depends on the kind; the
// others stay at zero (or empty).
//
// Each pass that injects a nucleus tells, in this order: inject; grow for
// every sweep; bands; then fail, or insert, or (when it comes too close to a
// planet) grow for every sweep of the merged body, bands again, and merge.
// Replaying the inserts and merges from an empty list gives the planet list
// that accretion returns, in its order.
struct AccretionEvent {
    AccretionEventKind kind = AccretionEventKind::skip;
    // Every event: the pass that made it, from 1. Each pass draws its own
    // distance and eccentricity.
    std::uint64_t pass = 0;
    // skip, inject: the drawn orbit. merge, insert: the planet's orbit
    // afterwards. Distance in AU (the semi-major axis).
    double distance = 0.0;
    double eccentricity = 0.0;
    // inject: the dust density the model sets around the nucleus (solar
    // masses per cubic AU, as the sweep uses it) and the critical mass above
    // which the body also takes gas (solar masses).
    double dust_density = 0.0;
    double critical_mass = 0.0;
    // grow: the body's mass after this sweep, its starting mass plus what
    // the sweep gathered (the last sweep gives the mass it ends with).
    // merge, insert: the planet's mass afterwards. Solar masses.
    double mass = 0.0;
    // grow: the zone this sweep reached, AU (never below 0).
    double inner_reach = 0.0;
    double outer_reach = 0.0;
    // grow: 1 if this sweep gathered gas as well as dust (the body entered
    // it at or above the critical mass in force).
    int takes_gas = 0;
    // merge, insert: the planet's 0-based place in the planet list at that
    // moment (an insert moves the planets after it one place on).
    std::size_t index = 0;
    // merge, insert: the planet's gas-giant flag (a merge never changes it).
    int is_gas_giant = 0;
    // bands: the whole disc, innermost band first.
    std::vector<DiscBand> bands;
};

// Receives the events of a generation's accretion stage, in order.
class AccretionObserver {
public:
    virtual ~AccretionObserver() = default;
    // The event and its bands live only during the call.
    virtual void on_event(const AccretionEvent& event) = 0;
};

// A system and the story of its accretion.
struct Formation {
    System system;
    std::vector<AccretionEvent> events;
};

// seed's system (the same as make_system's) with every accretion event.
// Throws std::bad_alloc when memory runs out.
ORRERY_API Formation record_formation(std::uint32_t seed);

}  // namespace orrery
