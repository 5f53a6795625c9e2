// A census of many systems: counts, the distributions of orrery-lab stats,
// the extremes and the planets most like Earth. Every part is a count, a set
// or an ordered list with a strict order, so censuses of parts of a range
// merge into exactly the census of the whole, in any order and grouping:
// a census can be split over threads, processes and machines, kept as
// bytes between runs, and put back together without changing a byte of the
// result.
//
//   orrery::Census census;
//   orrery::Generator gen;
//   orrery::System sys;
//   for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
//       gen.generate(seed, sys);
//       census.add(sys);
//   }
//   std::string json = census.summary_json({1, 1000});
//
// Thread safety: a Census is a plain value that one thread at a time may add
// to or merge into; different Census values share nothing.
#pragma once

#include <orrery/export.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/seed.h>
#include <orrery/stats.h>
#include <orrery/system.h>

namespace orrery {

// A planet picked out of the census: its system's seed, its number in the
// system's planet list (from 1, as in the report) and the value it was picked
// for.
struct CensusPlanet {
    std::uint32_t seed = 0;
    unsigned planet = 0;
    double value = 0.0;
    // Written out rather than defaulted, so that the header serves C++17.
    friend bool operator==(const CensusPlanet& a, const CensusPlanet& b) {
        return a.seed == b.seed && a.planet == b.planet && a.value == b.value;
    }
    friend bool operator!=(const CensusPlanet& a, const CensusPlanet& b) { return !(a == b); }
};

// The system with the most planets: its seed and its planet count.
struct CensusSystem {
    std::uint32_t seed = 0;
    unsigned planets = 0;
    friend bool operator==(const CensusSystem& a, const CensusSystem& b) {
        return a.seed == b.seed && a.planets == b.planets;
    }
    friend bool operator!=(const CensusSystem& a, const CensusSystem& b) { return !(a == b); }
};

class ORRERY_API Census {
public:
    // The length of the list of rocky planets with the highest Earth
    // Similarity Index.
    static constexpr std::size_t TOP_ESI_SIZE = 100;

    // Counts one system. Systems may come in any order; the census of a set
    // of systems does not depend on it.
    void add(const System& system);

    // Adds other's systems. The two must hold different seeds (parts of a
    // range), or systems are counted twice.
    void merge(const Census& other);

    // The census as bytes, and back: what a long run keeps on disk between
    // chunks. The bytes are the same on every platform (little-endian,
    // doubles by their bits). deserialise throws std::runtime_error when the
    // bytes are not a whole census of this format.
    std::string serialise() const;
    static Census deserialise(std::string_view bytes);

    // The distributions that orrery-lab stats draws, over the same systems.
    const SystemStats& stats() const { return stats_; }

    std::uint64_t systems() const { return stats_.systems(); }
    std::uint64_t planets() const { return stats_.planets(); }
    std::uint64_t rocky() const { return stats_.planets() - stats_.gas_giants(); }
    std::uint64_t gas_giants() const { return stats_.gas_giants(); }
    // Systems with, and planets that are, an Earth-like world by find's
    // default Criteria.
    std::uint64_t earth_like_systems() const { return stats_.earth_like_systems(); }
    std::uint64_t earth_like_planets() const { return earth_like_planets_; }

    // The extremes; empty when no system (or no planet of that kind) has been
    // counted. Ties go to the lower seed, then the lower planet number.
    // Temperatures in kelvin, masses in solar masses; planets whose value the
    // model could not compute are passed over.
    std::optional<CensusSystem> most_planets() const { return most_planets_; }
    std::optional<CensusPlanet> hottest_rocky() const { return hottest_rocky_; }
    std::optional<CensusPlanet> coldest_rocky() const { return coldest_rocky_; }
    std::optional<CensusPlanet> heaviest_gas_giant() const { return heaviest_gas_giant_; }

    // The rocky planets with the highest Earth Similarity Index (value: the
    // index), best first, ties by seed then planet number; at most
    // TOP_ESI_SIZE of them.
    const std::vector<CensusPlanet>& top_esi() const { return top_esi_; }

    // The summary as a JSON document (newline-terminated): first_seed,
    // last_seed, the counts, the extremes, the histograms of the plots and
    // top_esi. range names the seeds the census covers.
    std::string summary_json(SeedRange range) const;

    // The same for people to read: orrery-lab stats's summary, the extremes
    // and the top of the Earth Similarity Index list.
    std::string summary_text(SeedRange range) const;

private:
    bool too_far_from_earth(double surface_temp);

    SystemStats stats_;
    std::uint64_t earth_like_planets_ = 0;
    std::optional<CensusSystem> most_planets_;
    std::optional<CensusPlanet> hottest_rocky_, coldest_rocky_, heaviest_gas_giant_;
    std::vector<CensusPlanet> top_esi_;  // best first

    // Scratch space of add(), kept for its room; not part of the census.
    SystemSample sample_;
    // Once the list is full: a rocky planet whose |(T - 288) / (T + 288)|
    // exceeds esi_gate_ has a temperature term, and so an index, below the
    // list's last entry, then worth esi_gate_for_. Saves the four powers of
    // most planets; derived from top_esi_, not part of the census.
    double esi_gate_ = 0.0;
    double esi_gate_for_ = -1.0;
};

}  // namespace orrery
