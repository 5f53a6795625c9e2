// The statistics of many systems as JSON: the summary, every histogram as
// bin edges and counts, and the quantiles with their precision. For programs
// that plot or compare distributions themselves.
#include <orrery/stats.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <type_traits>

#include <nlohmann/json.hpp>
#include "math/correctly_rounded.h"

#include "formats/json_number.h"
#include "formats/stats_json.h"
#include "statistics/spans.h"

namespace orrery {

namespace {

using Json = nlohmann::ordered_json;

// A histogram over contiguous bins: bin i holds [edges[i], edges[i+1]), so
// there is one edge more than counts; bins between occupied ones are 0.
// `bins`: (bin, count) pairs in rising order of bin, occupied bins only.
template <class Bins, class Edge>
Json histogram(const Bins& bins, const char* unit, const char* scale, Edge edge) {
    // Builds {unit, scale, edges, counts}. Bins must iterate in rising key order with rbegin
    // giving the highest, as a std::map does, so that the walk below can step through every key
    // from the lowest to the highest occupied one.
    Json h = Json::object();
    h["unit"] = unit;
    h["scale"] = scale;
    Json edges = Json::array(), counts = Json::array();
    // With no occupied bins, both arrays stay empty and no edge is written at all, not even a
    // single one.
    if (!bins.empty()) {
        using Key = std::remove_const_t<typename Bins::value_type::first_type>;
        const Key first = bins.begin()->first, last = bins.rbegin()->first;
        auto next = bins.begin();
        // The loop breaks at last instead of testing k <= last, so a last equal to Key's maximum
        // cannot wrap k and loop forever.
        for (Key k = first;; ++k) {
            edges.push_back(number_or_null(edge(k)));
            // next cannot pass the end inside the loop, because the highest occupied bin equals
            // last and is consumed just before the break. Example: bins {2: 5, 4: 1} give counts
            // 5, 0, 1 and edges edge(2) to edge(5).
            if (next->first == k)
                counts.push_back((next++)->second);
            else
                counts.push_back(0);
            if (k == last) break;
        }
        // The closing edge, the upper bound of the last bin, is what makes edges one longer than
        // counts.
        edges.push_back(number_or_null(edge(last + 1)));
    }
    h["edges"] = std::move(edges);
    h["counts"] = std::move(counts);
    return h;
}

// The precision text is written as given, so each caller states how far its quantiles may be from
// the exact ones.
Json quantiles_json(const Quantiles& q, const char* unit, const char* precision) {
    Json j = Json::object();
    j["unit"] = unit;
    j["count"] = q.count;
    j["p10"] = number_or_null(q.p10);
    j["median"] = number_or_null(q.median);
    j["p90"] = number_or_null(q.p90);
    j["precision"] = precision;
    return j;
}

// min and max are written as given even when systems is 0; only the mean needs a count to divide
// by.
Json per_system(std::uint64_t total, std::uint64_t systems, unsigned min, unsigned max) {
    Json j = Json::object();
    // With no systems, the mean is null rather than a 0/0 division.
    j["mean"] = systems ? Json(double(total) / double(systems)) : Json(nullptr);
    j["min"] = min;
    j["max"] = max;
    return j;
}

Json estimate_json(const Estimate& e) {
    Json j = Json::object();
    j["value"] = number_or_null(e.value);
    j["low"] = number_or_null(e.low);
    j["high"] = number_or_null(e.high);
    return j;
}

// Only star-mass bands write from and to; the overall group passes false and has no band bounds.
Json group_json(const CriteriaRates& r, bool band) {
    Json j = Json::object();
    if (band) {
        j["from"] = r.star_mass_from;
        j["to"] = r.star_mass_to;
    }
    j["systems"] = r.systems;
    j["matching_systems"] = r.matching_systems;
    j["matching_planets"] = r.matching_planets;
    j["matching_planets_squared"] = r.matching_planets_squared;
    j["share"] = estimate_json(r.share);
    j["per_system"] = estimate_json(r.per_system);
    return j;
}

}  // namespace

Json rates_json(const RatesTable& rates, const std::string& criteria_arguments) {
    Json j = Json::object();
    j["criteria"] = criteria_arguments;
    // These method labels and the 0.95 are fixed text here, not read from rates, so they must be
    // kept in step with how the rates are computed.
    j["confidence"] = 0.95;
    j["share_interval"] = "Wilson score";
    j["per_system_interval"] = "sample variance, floored by the share's";
    j["overall"] = group_json(rates.overall, false);
    Json bands = Json::array();
    // The bands keep the order of rates.by_star_mass.
    for (const CriteriaRates& r : rates.by_star_mass) bands.push_back(group_json(r, true));
    Json by_star_mass = Json::object();
    by_star_mass["unit"] = "solar masses";
    by_star_mass["band_width"] = SystemStats::STAR_BAND;
    by_star_mass["bands"] = std::move(bands);
    j["by_star_mass"] = std::move(by_star_mass);
    // Beside the model's own weighting (its uniform draw of the star's mass):
    // the rates a population of stars drawn from Kroupa's function would give.
    Json kroupa = Json::object();
    kroupa["mass_function"] = "Kroupa (2001)";
    kroupa["weighting"] = "post-stratified by star-mass band";
    kroupa["interval"] = "effective sample size (Kish)";
    kroupa["effective_systems"] = number_or_null(rates.kroupa.effective_systems);
    kroupa["share"] = estimate_json(rates.kroupa.share);
    kroupa["per_system"] = estimate_json(rates.kroupa.per_system);
    j["kroupa_weighted"] = std::move(kroupa);
    return j;
}

Json stats_histograms_json(const SystemStats& st) {
    // Checked first, so an oversized span throws before any histogram is built.
    check_histogram_spans(st);
    constexpr int B = SystemStats::DISTANCE_BINS_PER_DECADE;
    // Edge k is 10^(k/B), so k = B is 10 and k = 0 is 1. The distance and mass histograms share
    // this lambda, so their bins are equally fine per decade.
    auto log_edge = [](int k) { return math::cr_pow(10.0, double(k) / B); };
    Json histograms = Json::object();
    histograms["planets_per_system"] =
        histogram(st.systems_by_planets(), "planets", "linear", [](unsigned n) { return double(n); });
    histograms["distance_rocky"] = histogram(st.rocky_by_distance(), "AU", "log", log_edge);
    histograms["distance_gas_giant"] = histogram(st.giants_by_distance(), "AU", "log", log_edge);
    histograms["planet_mass_rocky"] = histogram(st.rocky_by_mass(), "Earth masses", "log", log_edge);
    histograms["planet_mass_gas_giant"] = histogram(st.giants_by_mass(), "Earth masses", "log", log_edge);
    histograms["rocky_surface_temperature"] =
        histogram(st.temperature_bins(), "degrees C", "linear", [](int k) { return double(k) * SystemStats::TEMP_BIN; });
    // Band edges as k / (1 / STAR_BAND), so that 0.6 reads 0.6.
    constexpr double BANDS_PER_SOLAR_MASS = 1.0 / SystemStats::STAR_BAND;
    std::map<int, std::uint64_t> star_systems;
    // Only the first member of each band's pair, the system count, is kept. The std::map orders
    // the bands by key, as histogram needs.
    for (const auto& [band, count_sum] : st.star_bands()) star_systems[band] = count_sum.first;
    histograms["star_mass"] = histogram(star_systems, "solar masses", "linear",
                                        [](int k) { return double(k) / BANDS_PER_SOLAR_MASS; });
    return histograms;
}

std::string SystemStats::to_json(std::string_view range, const Criteria& criteria) const {
    Json doc = Json::object();
    doc["seeds"] = std::string(range);

    Json summary = Json::object();
    summary["systems"] = systems_;
    summary["planets"] = planets_;
    // Rocky planets are counted as all planets minus gas giants.
    summary["rocky"] = planets_ - gas_giants_;
    summary["gas_giants"] = gas_giants_;
    summary["planets_per_system"] = per_system(planets_, systems_, min_planets_, max_planets_);
    summary["gas_giants_per_system"] = per_system(gas_giants_, systems_, min_gas_giants_, max_gas_giants_);
    // The criteria as find's options; "" is find's Earth-like defaults.
    summary["criteria"] = criteria_arguments(criteria);
    summary["systems_meeting_criteria"] = earth_like_;
    // With no systems, the share is null, as the mean is.
    summary["share_meeting_criteria"] = systems_ ? Json(double(earth_like_) / double(systems_)) : Json(nullptr);
    doc["summary"] = std::move(summary);

    // The bin is 1/Q decade wide in log space, so its middle is within half a bin of the exact
    // value. Example: with Q = 10, within a factor of 10^0.05, about 1.12.
    const std::string log_precision =
        "geometric middle of a bin of 1/" + std::to_string(QUANTILE_BINS_PER_DECADE) + " decade: within a factor " +
        "10^(0.5/" + std::to_string(QUANTILE_BINS_PER_DECADE) + ") of the exact value";
    char temp_precision[96];
    // %g writes, for example, a bin of 1 as "middle of a bin of 1 degrees: within 0.5 degrees". A
    // longer text would be cut to fit the 96 bytes.
    std::snprintf(temp_precision, sizeof temp_precision, "middle of a bin of %g degrees: within %g degrees",
                  QUANTILE_TEMP_BIN, QUANTILE_TEMP_BIN / 2);
    Json quantiles = Json::object();
    quantiles["planets_per_system"] = quantiles_json(planets_per_system_quantiles(), "planets", "exact");
    // c_str stays valid for these calls because log_precision lives until the function returns,
    // and the JSON keeps its own copy of the text.
    quantiles["planet_mass"] = quantiles_json(planet_mass_quantiles(), "Earth masses", log_precision.c_str());
    quantiles["distance"] = quantiles_json(distance_quantiles(), "AU", log_precision.c_str());
    quantiles["rocky_surface_temperature"] = quantiles_json(rocky_temperature_quantiles(), "degrees C", temp_precision);
    doc["quantiles"] = std::move(quantiles);

    // criteria_arguments is called again here, so the summary and the rates carry the same
    // criteria text.
    doc["rates"] = rates_json(rates(), criteria_arguments(criteria));
    doc["histograms"] = stats_histograms_json(*this);

    // ordered_json keeps insertion order, so the keys come out in the order set above, indented by
    // two spaces, with a final newline.
    std::string text = doc.dump(2);
    text += '\n';
    return text;
}

}  // namespace orrery
