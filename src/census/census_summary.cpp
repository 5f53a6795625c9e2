// A census written out: a JSON document whose keys tools can rely on, and a
// text for people that starts with orrery-lab stats's own summary.
#include <orrery/census.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <orrery/criteria.h>
#include <orrery/formats.h>
#include <orrery/generator.h>

#include "formats/json_number.h"
#include "formats/stats_json.h"
#include "text/fixed_decimals.h"

namespace orrery {

namespace {

using Json = nlohmann::ordered_json;

std::string range_text(SeedRange range) { return std::to_string(range.first) + ".." + std::to_string(range.last); }

// Returns JSON null when the census found no such planet, so the key is still present. Otherwise
// it returns an object with seed, planet and the value under the given name, such as
// "surface_temp" or "mass".
Json planet_json(const std::optional<CensusPlanet>& p, const char* value_name) {
    if (!p) return nullptr;
    Json j = Json::object();
    j["seed"] = p->seed;
    j["planet"] = p->planet;
    j[value_name] = p->value;
    return j;
}

// Indented for people, but a list entry or an object of plain values stays
// on one line: a hundred planets read as a hundred lines.
void write_json(const Json& j, int indent, std::string& out) {
    // The object at indent 0 always spreads over lines. A deeper value goes on one line unless one
    // of its elements is itself an array or object. So "extremes" spreads because it holds
    // objects, while each planet object inside it, which holds only plain values, stays on one
    // line.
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
        // Keys are dumped through Json so that quotes and escapes inside a key follow JSON.
        if (object) out += Json(it.key()).dump() + ": ";
        write_json(*it, indent + 2, out);
        // Every element but the last is followed by a comma.
        if (++i < j.size()) out += ',';
        out += '\n';
    }
    out.append(std::size_t(indent), ' ');
    out += object ? '}' : ']';
}

// Returns null for CatalogueFormat::none, which the summary writes as JSON null rather than as a
// string.
const char* catalogue_name(CatalogueFormat f) {
    switch (f) {
        case CatalogueFormat::jsonl: return "jsonl";
        case CatalogueFormat::csv: return "csv";
        case CatalogueFormat::none: break;
    }
    return nullptr;
}

std::string seed_planet(const CensusPlanet& p) {
    return "seed " + std::to_string(p.seed) + " planet " + std::to_string(p.planet);
}

}  // namespace

// Remakes the top list's systems with default-constructed Parameters.
std::string Census::summary_json(SeedRange range) const { return summary_json(range, Parameters{}); }

std::string Census::summary_json(SeedRange range, const Parameters& parameters) const {
    Json j = Json::object();
    j["first_seed"] = range.first;
    j["last_seed"] = range.last;
    j["systems"] = systems();
    j["planets"] = planets();
    j["rocky"] = rocky();
    j["gas_giants"] = gas_giants();
    // The criteria as find's options; "" is find's Earth-like defaults.
    const std::string criteria = criteria_arguments(options_.criteria);
    j["criteria"] = criteria;
    j["matching_systems"] = matching_systems();
    j["matching_planets"] = matching_planets();
    // rates_json is given the same criteria string that the "criteria" key shows.
    j["rates"] = rates_json(rates(), criteria);
    Json extremes = Json::object();
    extremes["most_planets"] =
        most_planets_ ? Json{{"seed", most_planets_->seed}, {"planets", most_planets_->planets}} : Json(nullptr);
    extremes["hottest_rocky"] = planet_json(hottest_rocky_, "surface_temp");
    extremes["coldest_rocky"] = planet_json(coldest_rocky_, "surface_temp");
    Json heaviest = planet_json(heaviest_gas_giant_, "mass");
    // This is guarded because planet_json returns null when there is no gas giant, and assigning a
    // key to that null would turn it into an object.
    if (heaviest_gas_giant_) heaviest["earth_masses"] = heaviest_gas_giant_->value * EARTH_MASSES_PER_SOLAR_MASS;
    extremes["heaviest_gas_giant"] = std::move(heaviest);
    j["extremes"] = std::move(extremes);
    j["histograms"] = stats_histograms_json(stats_);
    Json top_esi = Json::array();
    for (const CensusPlanet& p : top_esi_) top_esi.push_back({{"seed", p.seed}, {"planet", p.planet}, {"esi", p.value}});
    j["top_esi"] = std::move(top_esi);

    // Each entry of the top list with its planet's record and its star, as
    // orrery-lab show --format json gives them: the system made again.
    Json top = Json::object();
    top["rank_by"] = options_.rank_by;
    top["order"] = options_.lowest_first ? "lowest first" : "highest first";
    top["size"] = options_.top_size;
    // A long list names many planets of the same system: each system is
    // made and read once, however many of its planets the list holds.
    const std::vector<CensusPlanet> listed = this->top();
    // by_seed holds indices ordered by seed. The sort is stable, so entries that share a seed stay
    // in list order. For example, seeds [7, 3, 7] give [1, 0, 2], and seed 7 is generated only
    // once, for both entries 0 and 2.
    std::vector<std::size_t> by_seed(listed.size());
    for (std::size_t i = 0; i < by_seed.size(); ++i) by_seed[i] = i;
    std::stable_sort(by_seed.begin(), by_seed.end(),
                     [&](std::size_t a, std::size_t b) { return listed[a].seed < listed[b].seed; });
    // The entries are stored by their position in the list. This undoes the seed ordering when
    // made becomes the array.
    std::vector<Json> made(listed.size());
    Generator generator(parameters);
    System system;
    // record keeps the parsed JSON of the last generated system. Entries that share its seed read
    // from it without generating the system again.
    Json record;
    // The first entry of the list (in its order) that names a planet its
    // system lacks is the one reported.
    std::size_t stray = listed.size();
    std::size_t stray_has = 0;
    for (std::size_t k = 0; k < by_seed.size(); ++k) {
        const CensusPlanet& p = listed[by_seed[k]];
        // A new system is made only where the seed changes from the previous index in seed order.
        if (k == 0 || listed[by_seed[k - 1]].seed != p.seed) {
            generator.generate(p.seed, system);
            record = Json::parse(to_json(system));
        }
        // Planet numbers start at 1, so planet n reads record["planets"][n - 1]. A number of 0, or
        // one past the system's planet count, names no planet.
        if (p.planet < 1 || p.planet > system.planets.size()) {
            // The loop visits entries in seed order, not in list order. Keeping the smallest list
            // index makes sure the reported stray is the first one in the list's own order.
            if (by_seed[k] < stray) {
                stray = by_seed[k];
                stray_has = system.planets.size();
            }
            continue;
        }
        Json e = Json::object();
        e["seed"] = p.seed;
        e["planet"] = p.planet;
        e["value"] = p.value;
        e["star"] = record.at("star");
        e["record"] = record.at("planets").at(p.planet - 1);
        made[by_seed[k]] = std::move(e);
    }
    if (stray < listed.size())
        throw std::runtime_error("the top list names seed " + std::to_string(listed[stray].seed) + " planet " +
                                 std::to_string(listed[stray].planet) + ", and that system has " +
                                 std::to_string(stray_has) + " planets");
    Json entries = Json::array();
    // Moves the whole vector into the array's storage, so no entry is copied.
    entries.get_ref<Json::array_t&>() = std::move(made);
    top["planets"] = std::move(entries);
    j["top"] = std::move(top);
    j["catalogue"] = catalogue_name(options_.catalogue) ? Json(catalogue_name(options_.catalogue)) : Json(nullptr);
    std::string text;
    write_json(j, 0, text);
    // The text ends with a newline after the closing brace.
    text += '\n';
    return text;
}

std::string Census::summary_text(SeedRange range) const {
    std::string s = stats_.summary(range_text(range), options_.criteria);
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
            // Each line has fixed-width columns: the rank padded to 4, the seed to 10 and the
            // planet number to 2. snprintf cuts anything longer than the 96-byte buffer.
            std::snprintf(line, sizeof line, "%4d. seed %10u planet %2u  %s\n", ++rank, p.seed, p.planet,
                          fixed(p.value, 6).c_str());
            s += line;
        }
    }
    if (!top_.empty()) {
        s += "matching planets by " + options_.rank_by + ", " +
             (options_.lowest_first ? "lowest first" : "highest first") + ":\n";
        int rank = 0;
        for (const CensusPlanet& p : top()) {
            char line[96];
            std::snprintf(line, sizeof line, "%4d. seed %10u planet %2u  %s\n", ++rank, p.seed, p.planet,
                          Json(p.value).dump().c_str());
            s += line;
        }
    }
    return s;
}

}  // namespace orrery
