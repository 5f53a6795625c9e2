// Distributions over many systems: what orrery-lab stats draws. Systems are
// reduced to small samples, added in seed order, and given as a text
// summary, as JSON (summary, histograms and quantiles) and as SVG plots with
// an HTML index page.
//
// Thread safety: sample_system, encode_sample and decode_sample are pure; a
// SystemStats is a plain value that one thread at a time may add to.
#pragma once

#include <orrery/export.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <orrery/criteria.h>
#include <orrery/rates.h>
#include <orrery/system.h>

namespace orrery {

// What the statistics need of one system.
struct PlanetSample {
    double distance = 0.0;       // AU
    double earth_masses = 0.0;
    double surface_temp_c = 0.0;  // rocky planets only; kelvin - 273.0
    bool gas_giant = false;
};

struct SystemSample {
    std::uint32_t seed = 0;
    double star_mass = 0.0;  // solar masses
    // Holds a planet that meets the run's criteria (find's Earth-like
    // defaults unless the run chose others).
    bool earth_like = false;
    std::vector<PlanetSample> planets;
    // How many of its planets meet the criteria.
    std::uint32_t matching_planets = 0;
};

// The sample of a system whose planets the run's criteria were tried on:
// matching_planets of them meet the criteria (earth_like: at least one).
ORRERY_API void sample_system(const System& system, std::uint32_t matching_planets, SystemSample& out);
// The same, the criteria tried here (meets, planet by planet).
ORRERY_API SystemSample sample_system(const System& system, const Criteria& criteria);

// A sample as bytes and back, to carry it from a worker thread to the
// in-order reduction.
ORRERY_API std::string encode_sample(const SystemSample& s);
ORRERY_API SystemSample decode_sample(std::string_view bytes);

// One plot file of the statistics.
struct PlotFile {
    std::string name;   // file name, e.g. "planets-per-system.svg"
    std::string title;    // what it shows
    std::string caption;  // how to read it
    std::string svg;
};

// Three quantiles of a distribution and the number of values it holds. The
// p-quantile is the value of rank ceil(p * count) in ascending order (the
// nearest-rank definition: the median of an even count is the lower of the
// two middle values). NaN when count is 0.
struct Quantiles {
    std::uint64_t count = 0;
    double p10 = NAN;
    double median = NAN;
    double p90 = NAN;
};

// The distributions over many systems. Systems are added in seed order; the
// result depends only on the systems added and their order. Memory stays
// bounded however many systems are added: plots keep counts per drawing
// cell, histograms keep counts per bin, and the quantiles of continuous
// values are read from fine histograms (their precision is given with
// them), never from a list of every value.
class ORRERY_API SystemStats {
public:
    void add(const SystemSample& s);

    std::uint64_t systems() const { return systems_; }
    std::uint64_t planets() const { return planets_; }
    std::uint64_t gas_giants() const { return gas_giants_; }
    std::uint64_t earth_like_systems() const { return earth_like_; }
    // Planets that meet the run's criteria (the samples' matching_planets).
    std::uint64_t matching_planets() const { return matching_planets_; }
    // The sum over systems of the square of each one's matching planets.
    std::uint64_t matching_planets_squared() const { return matching_squares_; }

    // The share of systems with a planet that meets the run's criteria and
    // the matching planets per system, with their 95% intervals (see
    // <orrery/rates.h>), over every system and per band of STAR_BAND solar
    // masses. Systems whose star mass is not a finite number count only in
    // the overall rates.
    RatesTable rates() const;
    unsigned min_planets() const { return min_planets_; }
    unsigned max_planets() const { return max_planets_; }
    unsigned min_gas_giants() const { return min_gas_giants_; }
    unsigned max_gas_giants() const { return max_gas_giants_; }

    // Planets per system: exact.
    Quantiles planets_per_system_quantiles() const;
    // Planet mass in Earth masses and distance in AU, every planet with a
    // positive finite value: each quantile is the geometric middle of its
    // bin of 1/QUANTILE_BINS_PER_DECADE decade, so within a factor
    // 10^(0.5 / QUANTILE_BINS_PER_DECADE) (0.12%) of the exact value.
    Quantiles planet_mass_quantiles() const;
    Quantiles distance_quantiles() const;
    // Surface temperature of rocky planets in degrees C (kelvin - 273.0),
    // every finite value below a million degrees: the middle of its bin of
    // QUANTILE_TEMP_BIN degrees, so within QUANTILE_TEMP_BIN / 2 (0.05 C).
    Quantiles rocky_temperature_quantiles() const;

    // The text summary for standard output; `range` names the seeds and
    // `criteria` are those the samples' earth_like was decided by.
    std::string summary(std::string_view range, const Criteria& criteria = Criteria{}) const;

    // The summary, the rates with their intervals, every histogram (bin
    // edges and counts) and the quantiles as one JSON document,
    // newline-terminated (docs/stats.schema.json). Throws
    // std::runtime_error when a histogram's occupied bins lie too far apart
    // to be written bin by bin (statistics no systems give, read from
    // damaged bytes); so do plots() and Census::summary_json.
    std::string to_json(std::string_view range, const Criteria& criteria = Criteria{}) const;

    // The five plots. Beyond DENSITY_FROM points, the two scatter plots
    // become density plots: cells shaded by how many points fall in them,
    // so that the file stays small and the crowd legible.
    std::vector<PlotFile> plots() const;

    // The page that shows the plots (by their file names) and the summary.
    std::string index_html(std::string_view range, const std::vector<PlotFile>& plots,
                           const Criteria& criteria = Criteria{}) const;

    // Adds other's systems. Every kept value is a count or an extreme, so parts of a range merged in any order and grouping give the
    // statistics of the whole range, to the bit. The parts must hold
    // different seeds, or systems are counted twice.
    void merge(const SystemStats& other);

    // The kept values as bytes, and back: a checkpoint of a long run. The
    // bytes are the same on every platform; deserialise throws
    // std::runtime_error when they are not a whole serialised SystemStats.
    std::string serialise() const;
    static SystemStats deserialise(std::string_view bytes);

    // The histograms as kept, for writers of other formats (bins as below);
    // a histogram read as a list holds its occupied bins in rising order.
    const std::map<unsigned, std::uint64_t>& systems_by_planets() const { return systems_by_planets_; }
    std::vector<std::pair<int, std::uint64_t>> rocky_by_distance() const;
    std::vector<std::pair<int, std::uint64_t>> giants_by_distance() const;
    std::uint64_t unplotted_distance() const { return unplotted_distance_; }
    std::vector<std::pair<int, std::uint64_t>> temperature_bins() const;
    std::uint64_t unplotted_temperature() const { return unplotted_temperature_; }
    // Per star-mass band k (star masses in [k, k+1) * STAR_BAND): systems, planets.
    const std::map<int, std::pair<std::uint64_t, std::uint64_t>>& star_bands() const { return star_bands_; }
    std::vector<std::pair<int, std::uint64_t>> rocky_by_mass() const;
    std::vector<std::pair<int, std::uint64_t>> giants_by_mass() const;

    // A plain value: copies hold their own counts, a move takes them along.
    SystemStats() noexcept;
    ~SystemStats();
    SystemStats(const SystemStats& other);
    SystemStats& operator=(const SystemStats& other);
    SystemStats(SystemStats&& other) noexcept;
    SystemStats& operator=(SystemStats&& other) noexcept;

private:
    // The counts per bin and per drawing cell that the plots, the histograms
    // and the quantiles are read from. Their layout is the library's own
    // (src/statistics/counts.h) and may be tuned without touching this
    // class. None until the first system is added (and after a move), which
    // reads as no counts at all.
    struct Counters;
    // Owns the counters: a copy copies them, a move takes them along.
    class CountersOwner {
    public:
        CountersOwner() noexcept;
        ~CountersOwner();
        CountersOwner(const CountersOwner& other);
        CountersOwner& operator=(const CountersOwner& other);
        CountersOwner(CountersOwner&& other) noexcept;
        CountersOwner& operator=(CountersOwner&& other) noexcept;
        std::unique_ptr<Counters> held;
    };
    CountersOwner counters_;
    const Counters& counters() const;
    Counters& counters();  // made on first use

    std::uint64_t systems_ = 0;
    std::uint64_t planets_ = 0;
    std::uint64_t gas_giants_ = 0;
    std::uint64_t earth_like_ = 0;
    unsigned min_planets_ = 0, max_planets_ = 0;
    unsigned min_gas_giants_ = 0, max_gas_giants_ = 0;

    std::map<unsigned, std::uint64_t> systems_by_planets_;
    std::uint64_t unplotted_distance_ = 0;
    std::uint64_t unplotted_mass_ = 0;
    std::uint64_t rocky_ = 0, unplotted_temperature_ = 0;
    // Per star-mass band the count of systems and the sum of their planets.
    std::map<int, std::pair<std::uint64_t, std::uint64_t>> star_bands_;
    // Per star-mass band the systems with a matching planet, the matching
    // planets and the sum over systems of the square of each one's matching
    // planets (the second moment, which the interval of planets per system
    // needs: matches come in clusters); a band without a match has no entry.
    struct BandMatches {
        std::uint64_t systems = 0, planets = 0, squares = 0;
    };
    std::map<int, BandMatches> matches_by_band_;
    std::uint64_t matching_planets_ = 0;
    // Over every system, the sum of the squares of its matching planets.
    std::uint64_t matching_squares_ = 0;
    double star_mass_min_ = HUGE_VAL, star_mass_max_ = -HUGE_VAL;

public:
    // Resolution of the kept data (public for the plots that draw it).
    static constexpr int DISTANCE_BINS_PER_DECADE = 10;
    static constexpr int CELLS_PER_DECADE = 100;
    static constexpr double TEMP_BIN = 10.0;
    static constexpr double STAR_BAND = 0.05;     // solar masses
    static constexpr double STAR_CELL = 0.002;    // solar masses
    static constexpr double COUNT_CELL = 0.04;    // planets (with jitter)
    static constexpr double STAR_DENSITY_CELL = 0.01;  // solar masses
    static constexpr int QUANTILE_BINS_PER_DECADE = 1000;
    static constexpr double QUANTILE_TEMP_BIN = 0.1;   // degrees C
    static constexpr std::uint64_t DENSITY_FROM = 3000;  // points
};

}  // namespace orrery
