// A census of many systems: counts, the distributions of orrery-lab stats,
// the planets that meet a search's criteria (how often, with 95% intervals,
// and the best of them by a value of one's choice), the extremes and the
// planets most like Earth. Every part is a count, a set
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
// A census asks find's questions: CensusOptions holds the criteria (by
// default find's Earth-like ones), the length of the top list and the value
// it ranks by, and the format of the catalogue of every matching planet,
// which add() writes, system by system, for the caller to keep in seed
// order.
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

#include <orrery/criteria.h>
#include <orrery/parameters.h>
#include <orrery/seed.h>
#include <orrery/stats.h>
#include <orrery/system.h>

namespace orrery {

// The catalogue of matching planets: none, or one line per planet in the
// format of orrery-lab find (--format jsonl: seed, number and the planet's
// record; --format csv: batch's row, star included, under csv_header()).
enum class CatalogueFormat { none, jsonl, csv };

// What a census looks for and keeps.
struct CensusOptions {
    // The planets counted as matches: find's Earth-like defaults unless
    // chosen otherwise.
    Criteria criteria;
    // The length of the list of the best matching planets, 0 to
    // MAX_TOP_SIZE.
    std::size_t top_size = 100;
    // What the list ranks by: "esi" (the Earth Similarity Index), a field of
    // the planet record ("mass", "surface_temp", ..., as in JSON and CSV, in
    // the record's units) or of its star ("star_mass_ratio", ..., as CSV
    // names them). Planets without a value for it are left out of the list.
    std::string rank_by = "esi";
    // The lowest values first instead of the highest.
    bool lowest_first = false;
    CatalogueFormat catalogue = CatalogueFormat::none;
    // The catalogue's lines carry the observables after the record
    // (<orrery/observables.h>): find's --observables lines.
    bool observables = false;

    static constexpr std::size_t MAX_TOP_SIZE = 100000;
};

// The names CensusOptions::rank_by takes, in record order after "esi".
ORRERY_API std::vector<std::string> census_rank_fields();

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

    // A census with find's Earth-like criteria and a top list of 100 by
    // the Earth Similarity Index, no catalogue.
    Census();
    // Throws std::invalid_argument when rank_by names no value or top_size
    // exceeds MAX_TOP_SIZE.
    explicit Census(CensusOptions options);

    const CensusOptions& options() const { return options_; }

    // Counts one system. Systems may come in any order; the census of a set
    // of systems does not depend on it. With a catalogue format, the lines
    // of the system's matching planets are appended to *catalogue: the
    // catalogue of a range is those of its systems in
    // seed order. A null catalogue leaves the lines out.
    void add(const System& system, std::string* catalogue = nullptr);

    // Adds other's systems. The two must hold different seeds (parts of a
    // range), or systems are counted twice. Throws std::invalid_argument
    // when other was made with other options.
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
    // Systems with, and planets that are, a match for the options' criteria
    // (an Earth-like world by find's defaults unless chosen otherwise).
    std::uint64_t matching_systems() const { return stats_.earth_like_systems(); }
    std::uint64_t matching_planets() const { return stats_.matching_planets(); }
    // The same under their former names.
    std::uint64_t earth_like_systems() const { return matching_systems(); }
    std::uint64_t earth_like_planets() const { return matching_planets(); }

    // The share of systems with a match and the matches per system, with
    // their 95% intervals, overall and per band of star mass: the same
    // figures as orrery-lab stats gives (SystemStats::rates).
    RatesTable rates() const { return stats_.rates(); }

    // The matching planets with the best values of options().rank_by (value:
    // that value), best first by options().lowest_first, ties by seed then
    // planet number; at most options().top_size of them. Made afresh by each
    // call (the census keeps the list as a heap): O(n log n) for n entries.
    std::vector<CensusPlanet> top() const;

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

    // The summary as a JSON document (newline-terminated; its schema is
    // docs/summary.schema.json): first_seed, last_seed, the counts, the
    // criteria and the rates, the extremes, the histograms of the plots,
    // top_esi and the top list, each entry with its planet's record and
    // star (those systems are made again, a few microseconds each). range
    // names the seeds the census covers. Throws std::runtime_error when an
    // entry names a planet its system does not have (a census read from
    // bytes that were made to look sound), or when a histogram's bins lie
    // too far apart to be written (SystemStats::to_json).
    std::string summary_json(SeedRange range) const;
    // The same for a census of systems grown with `parameters`: the top
    // list's systems are made again with them, so that each entry's record
    // is the planet that was counted.
    std::string summary_json(SeedRange range, const Parameters& parameters) const;

    // The same for people to read: orrery-lab stats's summary with its
    // rates, the extremes, and the top of both lists.
    std::string summary_text(SeedRange range) const;

private:
    bool too_far_from_earth(double surface_temp);
    bool same_options(const Census& other) const;

    CensusOptions options_;
    // Which value the top list ranks by: options_.rank_by's place in
    // census_rank_fields().
    std::size_t rank_field_ = 0;
    // The top list as a heap whose front ranks last, so that a candidate
    // costs O(log top_size) however long the list (offer_to_heap).
    std::vector<CensusPlanet> top_;
    SystemStats stats_;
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
