// What the accretion stage keeps between its steps: the disc as a list of
// dust bands, the runs of dusty bands, the remembered reduced masses, and the
// latest sweep's terms. It lives in the generation's state, which every stage
// is handed; the stage's own functions are in accretion/accretion.h.
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

// One band of the disc, [inner_edge, outer_edge] in AU. The bands are kept
// ordered outward and contiguous.
struct DustBand {
    double inner_edge = 0.0;
    double outer_edge = 0.0;
    int has_dust = 0;
    int has_gas = 0;
};

// Remembered values of mu(m) = (m / (1 + m))^0.25. Every collision test
// needs each planet's term, and a planet's mass changes only when it merges,
// so the pow is taken once per mass instead of once per test. A pure function
// of the mass: the memory never needs clearing, and the empty slot (mass +0,
// whose mu is +0) is itself correct.
struct ReducedMassMemo {
    static constexpr int SLOTS = 64;
    std::uint64_t mass_bits[SLOTS] = {};
    double mu[SLOTS] = {};
};

// A run of consecutive bands that all hold dust. The accretion loop asks on
// every pass whether any dust lies within a nucleus's reach; the runs answer
// it without walking the dust-free bands.
struct DustSpan {
    double inner_edge = 0.0;
    double outer_edge = 0.0;
    bool starts_the_disc = false;  // begins with the innermost band
};

struct AccretionState {
    std::vector<DustBand> dust_bands;  // ordered outward, contiguous
    int dust_left = 0;                 // some band with dust touches the injection zone
    double cloud_eccentricity = 0.0;   // eccentricity of the dust particles' orbits
    double reduced_mass = 0.0;         // latest mu(m) from a sweep or a collision test
    double sweep_inner = 0.0;          // AU, latest sweep
    double sweep_outer = 0.0;          // AU, latest sweep
    double dust_density = 0.0;         // around the nucleus being grown
    // Scratch space for rebuilding the band list, kept to avoid allocation.
    std::vector<DustBand> scratch;
    ReducedMassMemo reduced_mass_memo;
    // Counts the changes to dust_bands made by reset_disc and
    // update_dust_bands; dust_spans describe the bands as they were at
    // change number spans_of_change.
    std::uint64_t band_changes = 0;
    std::uint64_t spans_of_change = ~std::uint64_t{0};
    std::vector<DustSpan> dust_spans;
    // When set, the bands and the planets are checked after every growth and
    // merge (a debug aid, on by default in debug builds; costs a walk of both
    // lists per nucleus).
#ifdef NDEBUG
    bool check_invariants = false;
#else
    bool check_invariants = true;
#endif
};

}  // namespace orrery
