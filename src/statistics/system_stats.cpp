// The distributions over many systems: each system reduced to a small
// sample, the sample as bytes, the histograms and grids it is counted into,
// the quantiles read from them and the text summary. The reduction runs in
// seed order, so the result never depends on how many threads generated the
// systems.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <orrery/stats.h>

#include "statistics/counts.h"
#include "statistics/spans.h"
#include "text/fixed_decimals.h"
#include "math/correctly_rounded.h"

namespace orrery {

SystemSample sample_system(const System& system, const Criteria& criteria) {
    std::uint32_t matching = 0;
    std::optional<Worlds> worlds;  // made only when the criteria ask of them
    for (std::size_t i = 0; i < system.planets.size(); ++i) matching += planet_meets(system, i, criteria, worlds);
    SystemSample s;
    sample_system(system, matching, s);
    return s;
}

namespace {

template <class Bins>
void check_span(const Bins& bins, const char* what) {
    if (bins.empty()) return;
    const std::int64_t span = std::int64_t(bins.rbegin()->first) - std::int64_t(bins.begin()->first) + 1;
    if (span > MAX_HISTOGRAM_SPAN)
        throw std::runtime_error("the histogram of " + std::string(what) + " spans " + std::to_string(span) +
                                 " bins, more than the " + std::to_string(MAX_HISTOGRAM_SPAN) +
                                 " it can be shown with: the statistics hold values far beyond any system's");
}

}  // namespace

void check_histogram_spans(const SystemStats& st) {
    check_span(st.systems_by_planets(), "planets per system");
    check_span(st.rocky_by_distance(), "rocky planets' distances");
    check_span(st.giants_by_distance(), "gas giants' distances");
    check_span(st.rocky_by_mass(), "rocky planets' masses");
    check_span(st.giants_by_mass(), "gas giants' masses");
    check_span(st.temperature_bins(), "rocky planets' surface temperatures");
    check_span(st.star_bands(), "star masses");
}

void sample_system(const System& system, std::uint32_t matching_planets, SystemSample& s) {
    const Star& star = system.star;
    const std::vector<Planet>& planets = system.planets;
    s.seed = system.seed;
    s.star_mass = star.mass_ratio;
    s.earth_like = matching_planets > 0;
    s.matching_planets = matching_planets;
    s.planets.clear();
    s.planets.reserve(planets.size());
    for (const Planet& p : planets) {
        PlanetSample q;
        q.distance = p.distance;
        q.earth_masses = p.mass * EARTH_MASSES_PER_SOLAR_MASS;
        q.gas_giant = p.is_gas_giant != 0;
        // A gas giant's surface values are markers, not temperatures.
        q.surface_temp_c = q.gas_giant ? std::numeric_limits<double>::quiet_NaN() : p.surface_temp - 273.0;
        s.planets.push_back(q);
    }
}

namespace {

template <class T>
void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

template <class T>
T take(std::string_view& in) {
    if (in.size() < sizeof(T)) throw std::runtime_error("truncated system sample");
    T v;
    std::memcpy(&v, in.data(), sizeof(T));
    in.remove_prefix(sizeof(T));
    return v;
}

}  // namespace

std::string encode_sample(const SystemSample& s) {
    std::string out;
    out.reserve(21 + s.planets.size() * 25);
    put(out, s.seed);
    put(out, s.star_mass);
    put(out, static_cast<unsigned char>(s.earth_like));
    put(out, s.matching_planets);
    put(out, static_cast<std::uint32_t>(s.planets.size()));
    for (const PlanetSample& p : s.planets) {
        put(out, p.distance);
        put(out, p.earth_masses);
        put(out, p.surface_temp_c);
        put(out, static_cast<unsigned char>(p.gas_giant));
    }
    return out;
}

SystemSample decode_sample(std::string_view in) {
    SystemSample s;
    s.seed = take<std::uint32_t>(in);
    s.star_mass = take<double>(in);
    s.earth_like = take<unsigned char>(in) != 0;
    s.matching_planets = take<std::uint32_t>(in);
    auto n = take<std::uint32_t>(in);
    if (in.size() != std::size_t(n) * 25) throw std::runtime_error("malformed system sample");
    s.planets.resize(n);
    for (PlanetSample& p : s.planets) {
        p.distance = take<double>(in);
        p.earth_masses = take<double>(in);
        p.surface_temp_c = take<double>(in);
        p.gas_giant = take<unsigned char>(in) != 0;
    }
    return s;
}

namespace {

bool positive_finite(double v) { return std::isfinite(v) && v > 0.0; }

// floor(x) for |x| < 2^31, by truncation and a step down for negative
// fractions: a few instructions where std::floor, without the instruction
// sets the build may not assume, costs a score of them, and a census floors
// every planet's values seven or eight times.
int floor_to_int(double x) {
    const int t = static_cast<int>(x);
    return t - (x < double(t));
}

// An integer cell index for a value, floor(v * per_unit), saturating at
// 1e9 either way so that absurd values still fit an int; 0 for NaN. As -1e9
// is whole, the floor lies in [-1e9, 1e9) exactly when the product does.
int cell_of(double v, double per_unit) {
    const double x = v * per_unit;
    if (x >= -1e9 && x < 1e9) return floor_to_int(x);
    if (std::isnan(x)) return 0;
    return x < 0.0 ? -1000000000 : 1000000000;
}

// A small, fixed scramble of the seed: the same jitter every run.
double jitter_of(std::uint32_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return (double(z >> 11) / double(1ull << 53) - 0.5) * 0.6;  // -0.3 to 0.3
}

}  // namespace

namespace {

// Shortest plural handling the summary needs: "1 system", "2 systems".
std::string count_of(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The decimals that show an estimate (scaled by `scale`) as more than a
// row of zeros: at least `fewest`, and more while the value has fewer than
// three significant digits or the interval's width fewer than two, so that a
// rare match reads "0.00450%" rather than "0.00%", and the narrow interval
// of a very long run still shows two different ends. At most 12.
int decimals_for(const Estimate& e, double scale, int fewest) {
    static constexpr double POWERS[] = {1e2,  1e1,  1e0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5, 1e-6,
                                        1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14};
    const double value = std::abs(scale * e.value);
    const double width = scale * e.high - scale * e.low;
    int d = fewest;
    // POWERS[d] is 10^(2 - d), POWERS[d + 1] is 10^(1 - d).
    while (d < 12 && ((value > 0.0 && value < POWERS[d]) || (width > 0.0 && width < POWERS[d + 1]))) ++d;
    return d;
}

// "7.90%"
std::string percent_text(const Estimate& e) { return fixed(100.0 * e.value, decimals_for(e, 100.0, 2)) + "%"; }

// "6.15% to 79.23%"
std::string percent_interval(const Estimate& e) {
    const int d = decimals_for(e, 100.0, 2);
    return fixed(100.0 * e.low, d) + "% to " + fixed(100.0 * e.high, d) + "%";
}

// "0.0733 [0.0712, 0.0755]"
std::string rate_text(const Estimate& e) {
    const int d = decimals_for(e, 1.0, 4);
    return fixed(e.value, d) + " [" + fixed(e.low, d) + ", " + fixed(e.high, d) + "]";
}

// The value of rank ceil(pct/100 * n) (from 1) in ascending order, read from
// a histogram of counts by bin; `middle` turns a bin into its value.
// Bins: (bin, count) pairs in rising order of bin.
template <class Bins, class Middle>
double rank_value(const Bins& bins, std::uint64_t n, unsigned pct, Middle middle) {
    if (n == 0) return std::numeric_limits<double>::quiet_NaN();
    // In integers, so that 90% of 10 is rank 9 exactly.
    const std::uint64_t rank = std::max<std::uint64_t>(1, (n * pct + 99) / 100);
    std::uint64_t seen = 0;
    for (const auto& [k, c] : bins) {
        seen += c;
        if (seen >= rank) return middle(k);
    }
    return middle(bins.rbegin()->first);
}

template <class Bins, class Middle>
Quantiles quantiles_of(const Bins& bins, Middle middle) {
    Quantiles q;
    for (const auto& [k, c] : bins) q.count += c;
    q.p10 = rank_value(bins, q.count, 10, middle);
    q.median = rank_value(bins, q.count, 50, middle);
    q.p90 = rank_value(bins, q.count, 90, middle);
    return q;
}

}  // namespace

SystemStats::SystemStats() noexcept = default;
SystemStats::~SystemStats() = default;
SystemStats::SystemStats(const SystemStats& other) = default;
SystemStats& SystemStats::operator=(const SystemStats& other) = default;
SystemStats::SystemStats(SystemStats&& other) noexcept = default;
SystemStats& SystemStats::operator=(SystemStats&& other) noexcept = default;

SystemStats::CountersOwner::CountersOwner() noexcept = default;
SystemStats::CountersOwner::~CountersOwner() = default;
SystemStats::CountersOwner::CountersOwner(const CountersOwner& other)
    : held(other.held ? std::make_unique<Counters>(*other.held) : nullptr) {}
SystemStats::CountersOwner& SystemStats::CountersOwner::operator=(const CountersOwner& other) {
    if (this != &other) held = other.held ? std::make_unique<Counters>(*other.held) : nullptr;
    return *this;
}
SystemStats::CountersOwner::CountersOwner(CountersOwner&& other) noexcept = default;
SystemStats::CountersOwner& SystemStats::CountersOwner::operator=(CountersOwner&& other) noexcept = default;

const SystemStats::Counters& SystemStats::counters() const {
    // No counters yet reads as counters that hold nothing; the empty set is
    // made once and never changed.
    static const Counters none;
    return counters_.held ? *counters_.held : none;
}

SystemStats::Counters& SystemStats::counters() {
    if (!counters_.held) counters_.held = std::make_unique<Counters>();
    return *counters_.held;
}

Quantiles SystemStats::planets_per_system_quantiles() const {
    return quantiles_of(systems_by_planets_, [](unsigned n) { return double(n); });
}

Quantiles SystemStats::planet_mass_quantiles() const {
    return quantiles_of(counters().mass_fine.sorted(),
                        [](int k) { return math::cr_pow(10.0, (k + 0.5) / QUANTILE_BINS_PER_DECADE); });
}

Quantiles SystemStats::distance_quantiles() const {
    return quantiles_of(counters().distance_fine.sorted(),
                        [](int k) { return math::cr_pow(10.0, (k + 0.5) / QUANTILE_BINS_PER_DECADE); });
}

Quantiles SystemStats::rocky_temperature_quantiles() const {
    return quantiles_of(counters().temperature_fine.sorted(),
                        [](int k) { return (double(k) + 0.5) * QUANTILE_TEMP_BIN; });
}

std::vector<std::pair<int, std::uint64_t>> SystemStats::rocky_by_distance() const {
    return counters().rocky_by_distance.sorted();
}

std::vector<std::pair<int, std::uint64_t>> SystemStats::giants_by_distance() const {
    return counters().giants_by_distance.sorted();
}

std::vector<std::pair<int, std::uint64_t>> SystemStats::rocky_by_mass() const {
    return counters().rocky_by_mass.sorted();
}

std::vector<std::pair<int, std::uint64_t>> SystemStats::giants_by_mass() const {
    return counters().giants_by_mass.sorted();
}

RatesTable SystemStats::rates() const {
    RatesTable t;
    t.overall = rates_of(-HUGE_VAL, HUGE_VAL, systems_, earth_like_, matching_planets_, matching_squares_);
    // Band edges as k / (1 / STAR_BAND), so that band 12's lower edge reads 0.6.
    constexpr double BANDS_PER_SOLAR_MASS = 1.0 / STAR_BAND;
    for (const auto& [band, systems_planets] : star_bands_) {
        const auto m = matches_by_band_.find(band);
        const BandMatches matches = m == matches_by_band_.end() ? BandMatches{} : m->second;
        t.by_star_mass.push_back(rates_of(double(band) / BANDS_PER_SOLAR_MASS,
                                          double(band + 1) / BANDS_PER_SOLAR_MASS, systems_planets.first,
                                          matches.systems, matches.planets, matches.squares));
    }
    t.kroupa = kroupa_weighted_rates(t.by_star_mass, star_mass_min_, star_mass_max_);
    return t;
}

std::vector<std::pair<int, std::uint64_t>> SystemStats::temperature_bins() const {
    return counters().temperature_bins.sorted();
}

void SystemStats::add(const SystemSample& s) {
    Counters& c = counters();
    unsigned n = static_cast<unsigned>(s.planets.size());
    unsigned giants = 0;
    for (const PlanetSample& p : s.planets) giants += p.gas_giant;
    if (systems_ == 0) {
        min_planets_ = max_planets_ = n;
        min_gas_giants_ = max_gas_giants_ = giants;
    }
    ++systems_;
    planets_ += n;
    gas_giants_ += giants;
    earth_like_ += s.earth_like;
    matching_planets_ += s.matching_planets;
    matching_squares_ += std::uint64_t(s.matching_planets) * s.matching_planets;
    min_planets_ = std::min(min_planets_, n);
    max_planets_ = std::max(max_planets_, n);
    min_gas_giants_ = std::min(min_gas_giants_, giants);
    max_gas_giants_ = std::max(max_gas_giants_, giants);
    ++systems_by_planets_[n];

    for (const PlanetSample& p : s.planets) {
        // Each logarithm taken once for every histogram and grid it feeds: a
        // census adds every planet.
        const bool distance_plotted = positive_finite(p.distance);
        const bool mass_plotted = positive_finite(p.earth_masses);
        const double log_distance = distance_plotted ? std::log10(p.distance) : 0.0;
        const double log_mass = mass_plotted ? std::log10(p.earth_masses) : 0.0;
        if (distance_plotted) {
            (p.gas_giant ? c.giants_by_distance : c.rocky_by_distance)
                .add(cell_of(log_distance, DISTANCE_BINS_PER_DECADE));
            c.distance_fine.add(cell_of(log_distance, QUANTILE_BINS_PER_DECADE));
        } else {
            ++unplotted_distance_;
        }
        if (mass_plotted) {
            (p.gas_giant ? c.giants_by_mass : c.rocky_by_mass).add(cell_of(log_mass, DISTANCE_BINS_PER_DECADE));
            c.mass_fine.add(cell_of(log_mass, QUANTILE_BINS_PER_DECADE));
        }
        if (distance_plotted && mass_plotted) {
            std::pair<int, int> cell{cell_of(log_distance, CELLS_PER_DECADE), cell_of(log_mass, CELLS_PER_DECADE)};
            (p.gas_giant ? c.giant_cells : c.rocky_cells).add(cell);
        } else {
            ++unplotted_mass_;
        }
        if (!p.gas_giant) {
            ++rocky_;
            // Beyond a million degrees a value is an artefact, not a climate.
            if (std::isfinite(p.surface_temp_c) && std::abs(p.surface_temp_c) < 1e6) {
                c.temperature_bins.add(cell_of(p.surface_temp_c, 1.0 / TEMP_BIN));
                // Below a million degrees, the bin fits an int.
                c.temperature_fine.add(floor_to_int(p.surface_temp_c / QUANTILE_TEMP_BIN));
            } else {
                ++unplotted_temperature_;
            }
        }
    }

    if (std::isfinite(s.star_mass)) {
        star_mass_min_ = std::min(star_mass_min_, s.star_mass);
        star_mass_max_ = std::max(star_mass_max_, s.star_mass);
        int band = cell_of(s.star_mass, 1.0 / STAR_BAND);
        auto& [count, sum] = star_bands_[band];
        ++count;
        sum += n;
        if (s.earth_like || s.matching_planets) {
            BandMatches& matches = matches_by_band_[band];
            matches.systems += s.earth_like;
            matches.planets += s.matching_planets;
            matches.squares += std::uint64_t(s.matching_planets) * s.matching_planets;
        }
        c.star_cells.add({cell_of(s.star_mass, 1.0 / STAR_CELL), cell_of(n + jitter_of(s.seed), 1.0 / COUNT_CELL)});
        c.systems_by_star_and_planets.add({cell_of(s.star_mass, 1.0 / STAR_DENSITY_CELL), static_cast<int>(n)});
    }
}

std::string SystemStats::summary(std::string_view range, const Criteria& criteria) const {
    auto per_system = [&](std::uint64_t total) {
        return systems_ ? fixed(double(total) / double(systems_), 2) : std::string("n/a");
    };
    const std::string arguments = criteria_arguments(criteria);
    std::string s;
    s += "seeds " + std::string(range) + ": " + count_of(systems_, "system", "systems") + ", " +
         count_of(planets_, "planet", "planets") + " (" + std::to_string(planets_ - gas_giants_) + " rocky, " +
         count_of(gas_giants_, "gas giant", "gas giants") + ")\n";
    s += "planets per system: mean " + per_system(planets_) + ", median " +
         fixed(planets_per_system_quantiles().median, 0) + ", min " + std::to_string(min_planets_) + ", max " +
         std::to_string(max_planets_) + "\n";
    s += "gas giants per system: mean " + per_system(gas_giants_) + ", min " + std::to_string(min_gas_giants_) +
         ", max " + std::to_string(max_gas_giants_) + "\n";
    s += "medians: planet mass " + fixed_significant(planet_mass_quantiles().median, 3, 3) +
         " Earth masses, distance " + fixed(distance_quantiles().median, 3) + " AU, rocky surface temperature " +
         fixed(rocky_temperature_quantiles().median, 1) + " C\n";
    s += (arguments.empty() ? std::string("systems with an Earth-like planet (find's defaults): ")
                            : "systems with a planet that meets " + arguments + ": ") +
         std::to_string(earth_like_) + " of " + std::to_string(systems_) + " (" +
         (systems_
              ? fixed(100.0 * double(earth_like_) / double(systems_), decimals_for(rates().overall.share, 100.0, 2)) +
                    "%"
              : std::string("n/a%")) +
         ")\n";
    if (systems_ == 0) return s;
    const RatesTable rates = this->rates();
    s += "  95% interval of the share (Wilson score): " + percent_interval(rates.overall.share) + "\n";
    s += "matching planets: " + std::to_string(matching_planets_) + ", per system " +
         rate_text(rates.overall.per_system) + " (95% interval, from the systems' spread)\n";
    s += "weighted by Kroupa's (2001) initial mass function: share " + percent_text(rates.kroupa.share) + " [" +
         percent_interval(rates.kroupa.share) + "], matching planets per system " +
         rate_text(rates.kroupa.per_system) + " (95% intervals, " + fixed(rates.kroupa.effective_systems, 0) +
         " effective systems)\n";
    s += "by star mass (solar masses): systems, share with a match [95% interval], matching planets per system "
         "[95% interval]\n";
    for (const CriteriaRates& band : rates.by_star_mass)
        s += "  " + fixed(band.star_mass_from, 2) + "-" + fixed(band.star_mass_to, 2) + ": " +
             std::to_string(band.systems) + ", " + percent_text(band.share) + " [" + percent_interval(band.share) +
             "], " + rate_text(band.per_system) + "\n";
    return s;
}

}  // namespace orrery
