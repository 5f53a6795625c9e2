// The worlds as JSON and CSV: one JSON object per system, moons and gases
// nested in their planet; and two CSV tables, one row per planet and one
// row per moon, so that a spreadsheet or a data frame takes each as it is.
#include <orrery/worlds.h>
#include <orrery/worlds_fields.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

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

// A value of the worlds' description as JSON: a number (null when not
// finite), an integer or a text.
Json json_value(double v) { return number_or_null(v); }
Json json_value(int v) { return v; }
Json json_value(const std::string& text) { return text; }

// The moons, the rings and the belts are written value by value as
// orrery/worlds_fields.h lists them, under its names.
Json moon_json(const Moon& m) {
    Json j;
#define ORRERY_JSON_VALUE(name, type, kind, unit, help) j[#name] = json_value(m.name);
    ORRERY_MOON_FIELDS(ORRERY_JSON_VALUE)
#undef ORRERY_JSON_VALUE
    return j;
}

// A planet's rings, null without them; present is what makes the null.
Json rings_json(const Rings& rings) {
    if (!rings.present) return Json(nullptr);
    Json j;
#define ORRERY_JSON_VALUE(name, type, kind, unit, help) \
    if (std::string_view(#name) != "present") j[#name] = json_value(rings.name);
    ORRERY_RINGS_FIELDS(ORRERY_JSON_VALUE)
#undef ORRERY_JSON_VALUE
    return j;
}

// A belt; its outer flag is written as the belt's kind, a word.
Json belt_json(const Belt& b) {
    Json j;
#define ORRERY_JSON_VALUE(name, type, kind, unit, help) \
    if (std::string_view(#name) == "outer")             \
        j["kind"] = b.outer ? "outer" : "asteroid";     \
    else                                                \
        j[#name] = json_value(b.name);
    ORRERY_BELT_FIELDS(ORRERY_JSON_VALUE)
#undef ORRERY_JSON_VALUE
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
        p["rings"] = rings_json(w.rings);
        Json moons = Json::array();
        for (const Moon& m : w.moons) moons.push_back(moon_json(m));
        p["moons"] = moons;
        p["air"] = air_json(w.air);
        planets.push_back(p);
    }
    j["planets"] = planets;
    Json belts = Json::array();
    for (const Belt& b : worlds.belts) belts.push_back(belt_json(b));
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

// A value of the worlds' description as a CSV cell.
void csv_value(std::string& out, double value) { append_cell(out, value); }
void csv_value(std::string& out, int value) { append_cell(out, static_cast<long long>(value)); }
void csv_value(std::string& out, const std::string& text) { append_text_cell(out, text); }

}  // namespace

std::string worlds_to_json(const Worlds& worlds) { return worlds_json(worlds).dump(); }

std::string worlds_to_json_document(const Worlds& worlds) {
    std::string text = worlds_json(worlds).dump(2);
    text += '\n';
    return text;
}

std::string worlds_csv_header() {
    std::string h = "seed,star_name,number,name,class,colour,equilibrium_temp,hill_radius,roche_limit,moons";
    // The rings' columns: "rings" for whether there are any, then rings_<value>.
#define ORRERY_CSV_NAME(name, type, kind, unit, help) \
    h += std::string_view(#name) == "present" ? ",rings" : ",rings_" #name;
    ORRERY_RINGS_FIELDS(ORRERY_CSV_NAME)
#undef ORRERY_CSV_NAME
    h += ",mixture,verdict";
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
#define ORRERY_CSV_VALUE(name, type, kind, unit, help) csv_value(out, w.rings.name);
        ORRERY_RINGS_FIELDS(ORRERY_CSV_VALUE)
#undef ORRERY_CSV_VALUE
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
    std::string h = "seed,planet";
#define ORRERY_CSV_NAME(name, type, kind, unit, help) h += "," #name;
    ORRERY_MOON_FIELDS(ORRERY_CSV_NAME)
#undef ORRERY_CSV_NAME
    h += '\n';
    return h;
}

void append_moons_csv(std::string& out, const Worlds& worlds) {
    for (std::size_t i = 0; i < worlds.planets.size(); ++i)
        for (const Moon& m : worlds.planets[i].moons) {
            out += std::to_string(worlds.seed);
            append_cell(out, static_cast<long long>(i + 1));
#define ORRERY_CSV_VALUE(name, type, kind, unit, help) csv_value(out, m.name);
            ORRERY_MOON_FIELDS(ORRERY_CSV_VALUE)
#undef ORRERY_CSV_VALUE
            out += '\n';
        }
}

}  // namespace orrery
