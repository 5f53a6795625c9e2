// A system's sample for the statistics, written out by hand: the tests of the
// statistics and of their plots build the odd and crowded cases from these.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <orrery/stats.h>

namespace orrery::testing {

inline SystemSample sample(std::uint32_t seed, double star_mass, bool earth_like, std::vector<PlanetSample> planets) {
    SystemSample s;
    s.seed = seed, s.star_mass = star_mass, s.earth_like = earth_like, s.planets = std::move(planets);
    s.matching_planets = earth_like ? 1 : 0;
    return s;
}

// A real system's sample, `matching` of its planets taken as matches.
inline SystemSample sampled(const System& system, std::uint32_t matching) {
    SystemSample s;
    sample_system(system, matching, s);
    return s;
}

}  // namespace orrery::testing
