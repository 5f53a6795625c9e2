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
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <orrery/criteria.h>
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
};

// earth_like: whether the system holds a planet the run's criteria accept
// (any_planet_meets).
ORRERY_API SystemSample sample_system(const System& system, bool earth_like);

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

    // The summary, every histogram (bin edges and counts) and the quantiles
    // as one JSON document, newline-terminated.
    std::string to_json(std::string_view range, const Criteria& criteria = Criteria{}) const;

    // The five plots. Beyond DENSITY_FROM points, the two scatter plots
    // become density plots: cells shaded by how many points fall in them,
    // so that the file stays small and the crowd legible.
    std::vector<PlotFile> plots() const;

    // The page that shows the plots (by their file names) and the summary.
    std::string index_html(std::string_view range, const std::vector<PlotFile>& plots,
                           const Criteria& criteria = Criteria{}) const;

private:
    std::uint64_t systems_ = 0;
    std::uint64_t planets_ = 0;
    std::uint64_t gas_giants_ = 0;
    std::uint64_t earth_like_ = 0;
    unsigned min_planets_ = 0, max_planets_ = 0;
    unsigned min_gas_giants_ = 0, max_gas_giants_ = 0;

    std::map<unsigned, std::uint64_t> systems_by_planets_;
    // Distance histogram: bin k holds distances in [10^(k/B), 10^((k+1)/B)).
    std::map<int, std::uint64_t> rocky_by_distance_, giants_by_distance_;
    std::uint64_t unplotted_distance_ = 0;
    // Mass against distance: planets per cell of a fine log-log grid.
    std::map<std::pair<int, int>, std::uint64_t> rocky_cells_, giant_cells_;
    std::uint64_t unplotted_mass_ = 0;
    // Rocky surface temperature: bin k holds [k, k+1) * TEMP_BIN degrees C.
    std::map<long long, std::uint64_t> temperature_bins_;
    std::uint64_t rocky_ = 0, unplotted_temperature_ = 0;
    // Star mass against planet count: occupied cells, and per star-mass band
    // the count of systems and the sum of their planets.
    std::set<std::pair<int, int>> star_cells_;
    std::map<int, std::pair<std::uint64_t, std::uint64_t>> star_bands_;
    double star_mass_min_ = HUGE_VAL, star_mass_max_ = -HUGE_VAL;
    // Systems per star-mass cell (STAR_DENSITY_CELL wide) and planet count,
    // for the density form of the star-mass plot.
    std::map<std::pair<int, unsigned>, std::uint64_t> systems_by_star_and_planets_;
    // Planet mass histogram by kind: bin k holds [10^(k/B), 10^((k+1)/B))
    // Earth masses, B = DISTANCE_BINS_PER_DECADE.
    std::map<int, std::uint64_t> rocky_by_mass_, giants_by_mass_;
    // The fine histograms the quantiles are read from (every planet, both
    // kinds): bin k holds [10^(k/Q), 10^((k+1)/Q)), Q =
    // QUANTILE_BINS_PER_DECADE, for mass (Earth masses) and distance (AU);
    // [k, k+1) * QUANTILE_TEMP_BIN degrees C for rocky surface temperature.
    std::map<int, std::uint64_t> mass_fine_, distance_fine_;
    std::map<long long, std::uint64_t> temperature_fine_;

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
