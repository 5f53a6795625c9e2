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
#include "statistics/counts.h"

namespace orrery {

namespace {

using Json = nlohmann::ordered_json;

// A histogram over contiguous bins: bin i holds [edges[i], edges[i+1]), so
// there is one edge more than counts; bins between occupied ones are 0.
// `bins`: (bin, count) pairs in rising order of bin, occupied bins only.
template <class Bins, class Edge>
Json histogram(const Bins& bins, const char* unit, const char* scale, Edge edge) {
    Json h = Json::object();
    h["unit"] = unit;
    h["scale"] = scale;
    Json edges = Json::array(), counts = Json::array();
    if (!bins.empty()) {
        using Key = std::remove_const_t<typename Bins::value_type::first_type>;
        const Key first = bins.begin()->first, last = bins.rbegin()->first;
        auto next = bins.begin();
        for (Key k = first;; ++k) {
            edges.push_back(number_or_null(edge(k)));
            if (next->first == k)
                counts.push_back((next++)->second);
            else
                counts.push_back(0);
            if (k == last) break;
        }
        edges.push_back(number_or_null(edge(last + 1)));
    }
    h["edges"] = std::move(edges);
    h["counts"] = std::move(counts);
    return h;
}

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

Json per_system(std::uint64_t total, std::uint64_t systems, unsigned min, unsigned max) {
    Json j = Json::object();
    j["mean"] = systems ? Json(double(total) / double(systems)) : Json(nullptr);
    j["min"] = min;
    j["max"] = max;
    return j;
}

}  // namespace

std::string SystemStats::to_json(std::string_view range, const Criteria& criteria) const {
    Json doc = Json::object();
    doc["seeds"] = std::string(range);

    Json summary = Json::object();
    summary["systems"] = systems_;
    summary["planets"] = planets_;
    summary["rocky"] = planets_ - gas_giants_;
    summary["gas_giants"] = gas_giants_;
    summary["planets_per_system"] = per_system(planets_, systems_, min_planets_, max_planets_);
    summary["gas_giants_per_system"] = per_system(gas_giants_, systems_, min_gas_giants_, max_gas_giants_);
    // The criteria as find's options; "" is find's Earth-like defaults.
    summary["criteria"] = criteria_arguments(criteria);
    summary["systems_meeting_criteria"] = earth_like_;
    summary["share_meeting_criteria"] = systems_ ? Json(double(earth_like_) / double(systems_)) : Json(nullptr);
    doc["summary"] = std::move(summary);

    const std::string log_precision =
        "geometric middle of a bin of 1/" + std::to_string(QUANTILE_BINS_PER_DECADE) + " decade: within a factor " +
        "10^(0.5/" + std::to_string(QUANTILE_BINS_PER_DECADE) + ") of the exact value";
    char temp_precision[96];
    std::snprintf(temp_precision, sizeof temp_precision, "middle of a bin of %g degrees: within %g degrees",
                  QUANTILE_TEMP_BIN, QUANTILE_TEMP_BIN / 2);
    Json quantiles = Json::object();
    quantiles["planets_per_system"] = quantiles_json(planets_per_system_quantiles(), "planets", "exact");
    quantiles["planet_mass"] = quantiles_json(planet_mass_quantiles(), "Earth masses", log_precision.c_str());
    quantiles["distance"] = quantiles_json(distance_quantiles(), "AU", log_precision.c_str());
    quantiles["rocky_surface_temperature"] = quantiles_json(rocky_temperature_quantiles(), "degrees C", temp_precision);
    doc["quantiles"] = std::move(quantiles);

    const Counters& c = counters();
    constexpr int B = DISTANCE_BINS_PER_DECADE;
    auto log_edge = [](int k) { return math::cr_pow(10.0, double(k) / B); };
    Json histograms = Json::object();
    histograms["planets_per_system"] =
        histogram(systems_by_planets_, "planets", "linear", [](unsigned n) { return double(n); });
    histograms["distance_rocky"] = histogram(c.rocky_by_distance.sorted(), "AU", "log", log_edge);
    histograms["distance_gas_giant"] = histogram(c.giants_by_distance.sorted(), "AU", "log", log_edge);
    histograms["planet_mass_rocky"] = histogram(c.rocky_by_mass.sorted(), "Earth masses", "log", log_edge);
    histograms["planet_mass_gas_giant"] = histogram(c.giants_by_mass.sorted(), "Earth masses", "log", log_edge);
    histograms["rocky_surface_temperature"] = histogram(c.temperature_bins.sorted(), "degrees C", "linear",
                                                        [](int k) { return double(k) * TEMP_BIN; });
    std::map<int, std::uint64_t> star_systems;
    for (const auto& [band, count_sum] : star_bands_) star_systems[band] = count_sum.first;
    histograms["star_mass"] =
        histogram(star_systems, "solar masses", "linear", [](int k) { return double(k) * STAR_BAND; });
    doc["histograms"] = std::move(histograms);

    std::string text = doc.dump(2);
    text += '\n';
    return text;
}

}  // namespace orrery
