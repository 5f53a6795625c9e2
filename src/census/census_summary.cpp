// A census written out: a JSON document whose keys tools can rely on, and a
// text for people that starts with orrery-lab stats's own summary.
#include <orrery/census.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "math/correctly_rounded.h"
#include "text/fixed_decimals.h"

namespace orrery {

namespace {

using Json = nlohmann::ordered_json;

std::string range_text(SeedRange range) { return std::to_string(range.first) + ".." + std::to_string(range.last); }

Json planet_json(const std::optional<CensusPlanet>& p, const char* value_name) {
    if (!p) return nullptr;
    Json j = Json::object();
    j["seed"] = p->seed;
    j["planet"] = p->planet;
    j[value_name] = p->value;
    return j;
}

// A distance bin k holds [10^(k/B), 10^((k+1)/B)) AU, as the plot draws it.
Json distance_bins(const std::vector<std::pair<int, std::uint64_t>>& bins) {
    constexpr double B = SystemStats::DISTANCE_BINS_PER_DECADE;
    Json list = Json::array();
    for (auto [k, c] : bins)
        list.push_back({{"from", math::cr_pow(10.0, double(k) / B)}, {"to", math::cr_pow(10.0, double(k + 1) / B)},
                        {"planets", c}});
    return list;
}

Json histograms_json(const SystemStats& st) {
    Json planets = Json::array();
    for (auto [n, c] : st.systems_by_planets()) planets.push_back({{"planets", n}, {"systems", c}});

    Json distance = Json::object();
    distance["bins_per_decade"] = SystemStats::DISTANCE_BINS_PER_DECADE;
    distance["rocky"] = distance_bins(st.rocky_by_distance());
    distance["gas_giants"] = distance_bins(st.giants_by_distance());
    distance["not_a_number"] = st.unplotted_distance();

    Json temperature = Json::object();
    temperature["bin_width"] = SystemStats::TEMP_BIN;
    Json bins = Json::array();
    for (auto [k, c] : st.temperature_bins())
        bins.push_back({{"from", double(k) * SystemStats::TEMP_BIN},
                        {"to", double(k + 1) * SystemStats::TEMP_BIN},
                        {"planets", c}});
    temperature["bins"] = std::move(bins);
    temperature["not_a_number"] = st.unplotted_temperature();

    // Band k holds star masses m with floor(m / STAR_BAND) = k; its edges are
    // written as k / (1 / STAR_BAND) so that 0.6 reads 0.6.
    constexpr double BANDS_PER_SOLAR_MASS = 1.0 / SystemStats::STAR_BAND;
    Json star = Json::object();
    star["band_width"] = SystemStats::STAR_BAND;
    Json bands = Json::array();
    for (auto& [k, cs] : st.star_bands())
        bands.push_back({{"from", double(k) / BANDS_PER_SOLAR_MASS},
                         {"to", double(k + 1) / BANDS_PER_SOLAR_MASS},
                         {"systems", cs.first},
                         {"planets", cs.second}});
    star["bands"] = std::move(bands);

    Json h = Json::object();
    h["planets_per_system"] = std::move(planets);
    h["distance_au"] = std::move(distance);
    h["rocky_surface_temp_c"] = std::move(temperature);
    h["star_mass"] = std::move(star);
    return h;
}

// Indented for people, but a list entry or an object of plain values stays
// on one line: a hundred planets read as a hundred lines.
void write_json(const Json& j, int indent, std::string& out) {
    bool flat = indent > 0 || !j.is_structured();
    for (const Json& e : j)
        if (e.is_structured()) flat = false;
    if (!j.is_structured() || flat) {
        out += j.dump();
        return;
    }
    const bool object = j.is_object();
    out += object ? "{\n" : "[\n";
    std::size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        out.append(std::size_t(indent) + 2, ' ');
        if (object) out += Json(it.key()).dump() + ": ";
        write_json(*it, indent + 2, out);
        if (++i < j.size()) out += ',';
        out += '\n';
    }
    out.append(std::size_t(indent), ' ');
    out += object ? '}' : ']';
}

std::string seed_planet(const CensusPlanet& p) {
    return "seed " + std::to_string(p.seed) + " planet " + std::to_string(p.planet);
}

}  // namespace

std::string Census::summary_json(SeedRange range) const {
    Json j = Json::object();
    j["first_seed"] = range.first;
    j["last_seed"] = range.last;
    j["systems"] = systems();
    j["planets"] = planets();
    j["rocky"] = rocky();
    j["gas_giants"] = gas_giants();
    j["earth_like_systems"] = earth_like_systems();
    j["earth_like_planets"] = earth_like_planets();
    Json extremes = Json::object();
    extremes["most_planets"] =
        most_planets_ ? Json{{"seed", most_planets_->seed}, {"planets", most_planets_->planets}} : Json(nullptr);
    extremes["hottest_rocky"] = planet_json(hottest_rocky_, "surface_temp");
    extremes["coldest_rocky"] = planet_json(coldest_rocky_, "surface_temp");
    Json heaviest = planet_json(heaviest_gas_giant_, "mass");
    if (heaviest_gas_giant_) heaviest["earth_masses"] = heaviest_gas_giant_->value * EARTH_MASSES_PER_SOLAR_MASS;
    extremes["heaviest_gas_giant"] = std::move(heaviest);
    j["extremes"] = std::move(extremes);
    j["histograms"] = histograms_json(stats_);
    Json top = Json::array();
    for (const CensusPlanet& p : top_esi_) top.push_back({{"seed", p.seed}, {"planet", p.planet}, {"esi", p.value}});
    j["top_esi"] = std::move(top);
    std::string text;
    write_json(j, 0, text);
    text += '\n';
    return text;
}

std::string Census::summary_text(SeedRange range) const {
    std::string s = stats_.summary(range_text(range));
    s += "rocky planets: " + std::to_string(rocky()) + ", of which Earth-like (find's defaults): " +
         std::to_string(earth_like_planets_) + "\n";
    if (most_planets_)
        s += "most planets in a system: " + std::to_string(most_planets_->planets) + ", seed " +
             std::to_string(most_planets_->seed) + "\n";
    if (hottest_rocky_)
        s += "hottest rocky planet: " + seed_planet(*hottest_rocky_) + ", " +
             fixed(hottest_rocky_->value - 273.0, 2) + " C\n";
    if (coldest_rocky_)
        s += "coldest rocky planet: " + seed_planet(*coldest_rocky_) + ", " +
             fixed(coldest_rocky_->value - 273.0, 2) + " C\n";
    if (heaviest_gas_giant_)
        s += "heaviest gas giant: " + seed_planet(*heaviest_gas_giant_) + ", " +
             fixed(heaviest_gas_giant_->value * EARTH_MASSES_PER_SOLAR_MASS, 3) + " Earth masses\n";
    if (!top_esi_.empty()) {
        s += "rocky planets most like Earth (Earth Similarity Index), best first:\n";
        int rank = 0;
        for (const CensusPlanet& p : top_esi_) {
            char line[96];
            std::snprintf(line, sizeof line, "%4d. seed %10u planet %2u  %s\n", ++rank, p.seed, p.planet,
                          fixed(p.value, 6).c_str());
            s += line;
        }
    }
    return s;
}

}  // namespace orrery
