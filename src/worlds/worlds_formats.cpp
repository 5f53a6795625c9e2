// The worlds as JSON and CSV: one JSON object per system, moons and gases
// nested in their planet; and two CSV tables, one row per planet and one
// row per moon, so that a spreadsheet or a data frame takes each as it is.
#include <orrery/worlds.h>

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "formats/json_number.h"
#include "text/decimal.h"

namespace orrery {

namespace {

using Json = nlohmann::ordered_json;

std::string colour_hex(Colour c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

Json moon_json(const Moon& m) {
    Json j;
    j["name"] = m.name;
    j["mass"] = number_or_null(m.mass);
    j["radius"] = number_or_null(m.radius);
    j["density"] = number_or_null(m.density);
    j["distance"] = number_or_null(m.distance);
    j["eccentricity"] = number_or_null(m.eccentricity);
    j["inclination"] = number_or_null(m.inclination);
    j["period"] = number_or_null(m.period);
    j["despin_time"] = number_or_null(m.despin_time);
    j["equilibrium_temp"] = number_or_null(m.equilibrium_temp);
    j["icy"] = m.icy;
    j["tidally_locked"] = m.tidally_locked;
    j["impact"] = m.impact;
    return j;
}

Json air_json(const Air& air) {
    if (air.verdict == Breath::no_air) return Json(nullptr);
    Json j;
    j["mixture"] = air.mixture;
    j["verdict"] = breath_name(air.verdict);
    Json gases = Json::object();
    for (int g = 0; g < GAS_COUNT; ++g)
        gases[gas_formula(static_cast<Gas>(g))] = number_or_null(air.partial_pressure[g]);
    j["partial_pressures"] = gases;
    Json reasons = Json::array();
    for (const AirReason& r : air.reasons) reasons.push_back(reason_text(r));
    j["reasons"] = reasons;
    return j;
}

Json worlds_json(const Worlds& worlds) {
    Json j;
    j["seed"] = worlds.seed;
    j["star_name"] = worlds.star_name;
    Json planets = Json::array();
    for (std::size_t i = 0; i < worlds.planets.size(); ++i) {
        const World& w = worlds.planets[i];
        Json p;
        p["number"] = i + 1;
        p["name"] = w.name;
        p["class"] = world_class_name(w.world_class);
        p["colour"] = colour_hex(w.colour);
        p["equilibrium_temp"] = number_or_null(w.equilibrium_temp);
        p["hill_radius"] = number_or_null(w.hill_radius);
        p["roche_limit"] = number_or_null(w.roche_limit);
        if (w.rings.present) {
            Json r;
            r["icy"] = w.rings.icy;
            r["inner"] = number_or_null(w.rings.inner);
            r["outer"] = number_or_null(w.rings.outer);
            r["mass"] = number_or_null(w.rings.mass);
            p["rings"] = r;
        } else {
            p["rings"] = nullptr;
        }
        Json moons = Json::array();
        for (const Moon& m : w.moons) moons.push_back(moon_json(m));
        p["moons"] = moons;
        p["air"] = air_json(w.air);
        planets.push_back(p);
    }
    j["planets"] = planets;
    Json belts = Json::array();
    for (const Belt& b : worlds.belts) {
        Json bj;
        bj["kind"] = b.outer ? "outer" : "asteroid";
        bj["inner_edge"] = number_or_null(b.inner_edge);
        bj["outer_edge"] = number_or_null(b.outer_edge);
        bj["mass"] = number_or_null(b.mass);
        bj["inner_planet"] = b.inner_planet;
        bj["outer_planet"] = b.outer_planet;
        belts.push_back(bj);
    }
    j["belts"] = belts;
    return j;
}

void append_cell(std::string& out, double value) {
    out += ',';
    if (!std::isfinite(value)) return;  // no value: an empty cell
    char buf[64];
    const auto result = shortest_decimal(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

void append_cell(std::string& out, long long value) {
    out += ',';
    out += std::to_string(value);
}

// Names and words hold letters, digits, spaces and the signs of the
// reasons, never a comma, a quote or a line break; quoted all the same, as
// a cell with text is.
void append_text_cell(std::string& out, const std::string& text, bool first = false) {
    if (!first) out += ',';
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string worlds_to_json(const Worlds& worlds) { return worlds_json(worlds).dump(); }

std::string worlds_to_json_document(const Worlds& worlds) {
    std::string text = worlds_json(worlds).dump(2);
    text += '\n';
    return text;
}

std::string worlds_csv_header() {
    std::string h =
        "seed,star_name,number,name,class,colour,equilibrium_temp,hill_radius,roche_limit,moons,"
        "rings,rings_icy,rings_inner,rings_outer,rings_mass,mixture,verdict";
    for (int g = 0; g < GAS_COUNT; ++g) {
        h += ",pp_";
        h += gas_formula(static_cast<Gas>(g));
    }
    h += ",reasons\n";
    return h;
}

void append_worlds_csv(std::string& out, const Worlds& worlds) {
    for (std::size_t i = 0; i < worlds.planets.size(); ++i) {
        const World& w = worlds.planets[i];
        out += std::to_string(worlds.seed);
        append_text_cell(out, worlds.star_name);
        append_cell(out, static_cast<long long>(i + 1));
        append_text_cell(out, w.name);
        append_text_cell(out, world_class_name(w.world_class));
        append_text_cell(out, colour_hex(w.colour));
        append_cell(out, w.equilibrium_temp);
        append_cell(out, w.hill_radius);
        append_cell(out, w.roche_limit);
        append_cell(out, static_cast<long long>(w.moons.size()));
        append_cell(out, static_cast<long long>(w.rings.present));
        append_cell(out, static_cast<long long>(w.rings.icy));
        append_cell(out, w.rings.inner);
        append_cell(out, w.rings.outer);
        append_cell(out, w.rings.mass);
        append_text_cell(out, w.air.mixture);
        append_text_cell(out, breath_name(w.air.verdict));
        for (double v : w.air.partial_pressure) append_cell(out, v);
        std::string reasons;
        for (const AirReason& r : w.air.reasons) {
            if (!reasons.empty()) reasons += "; ";
            reasons += reason_text(r);
        }
        append_text_cell(out, reasons);
        out += '\n';
    }
}

std::string moons_csv_header() {
    return "seed,planet,name,mass,radius,density,distance,eccentricity,inclination,period,despin_time,"
           "equilibrium_temp,icy,tidally_locked,impact\n";
}

void append_moons_csv(std::string& out, const Worlds& worlds) {
    for (std::size_t i = 0; i < worlds.planets.size(); ++i)
        for (const Moon& m : worlds.planets[i].moons) {
            out += std::to_string(worlds.seed);
            append_cell(out, static_cast<long long>(i + 1));
            append_text_cell(out, m.name);
            for (double v : {m.mass, m.radius, m.density, m.distance, m.eccentricity, m.inclination, m.period,
                             m.despin_time, m.equilibrium_temp})
                append_cell(out, v);
            append_cell(out, static_cast<long long>(m.icy));
            append_cell(out, static_cast<long long>(m.tidally_locked));
            append_cell(out, static_cast<long long>(m.impact));
            out += '\n';
        }
}

}  // namespace orrery
