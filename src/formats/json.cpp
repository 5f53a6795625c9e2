// Systems as JSON. nlohmann's writer gives each double its shortest text
// that reads back as the same value.
#include <orrery/formats.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include <orrery/fields.h>
#include <orrery/read.h>
#include <orrery/version.h>

#include "formats/json_number.h"

namespace orrery {

namespace {

using Json = nlohmann::ordered_json;

// Each star field is read through its pointer-to-member. number_or_null turns an infinite or NaN
// value into null, since JSON has no text for those.
Json star_json(const Star& star) {
    Json j = Json::object();
    for (const StarField& f : STAR_FIELDS) j[f.name] = number_or_null(star.*(f.real));
    return j;
}

// `number` is the planet's 1-based position, given by the caller. A field with no value (per
// has_value) becomes null. A field with an integer member is written from that member, and any
// other field from its double member.
Json planet_json(const Planet& p, int number) {
    Json j = Json::object();
    j["number"] = number;
    j["kind"] = planet_kind(p);
    for (const PlanetField& f : PLANET_FIELDS) {
        if (!has_value(p, f))
            j[f.name] = nullptr;
        else if (f.integer)
            j[f.name] = p.*(f.integer);
        else
            j[f.name] = p.*(f.real);
    }
    return j;
}

Json system_json(const System& system) {
    Json j = Json::object();
    j["seed"] = system.seed;
    j["star"] = star_json(system.star);
    Json list = Json::array();
    // Planets are numbered from 1, so the first planet in system.planets gets "number": 1.
    int number = 1;
    for (const Planet& p : system.planets) list.push_back(planet_json(p, number++));
    j["planets"] = std::move(list);
    return j;
}

// The save form's head: the format, its version and the library's version.
Json saved_head(const char* format) {
    Json j = Json::object();
    j["format"] = format;
    j["format_version"] = std::to_string(SAVE_FORMAT_MAJOR) + "." + std::to_string(SAVE_FORMAT_MINOR);
    j["library_version"] = version();
    return j;
}

}  // namespace

std::string to_saved_json(const System& system) {
    Json j = saved_head(SAVED_SYSTEM_FORMAT);
    Json body = system_json(system);
    // The body's keys (seed, star, planets) are moved in after format, format_version and
    // library_version. Because ordered_json keeps insertion order, the head always comes first in
    // the saved text.
    for (auto& field : body.items()) j[field.key()] = std::move(field.value());
    // dump() with no indent writes the whole system on one line. The newline is appended so the
    // saved text ends with a line break.
    std::string text = j.dump();
    text += '\n';
    return text;
}

std::string to_saved_json(const std::vector<System>& systems) {
    Json j = saved_head(SAVED_SYSTEMS_FORMAT);
    Json list = Json::array();
    for (const System& s : systems) list.push_back(system_json(s));
    // Unlike the single-system form, the systems are not merged into the head but listed under
    // "systems".
    j["systems"] = std::move(list);
    std::string text = j.dump();
    text += '\n';
    return text;
}

// Compact and with no trailing newline, unlike to_json_document, which indents by 2 and ends with
// a newline.
std::string to_json(const System& system) { return system_json(system).dump(); }

std::string to_json_document(const System& system) {
    std::string text = system_json(system).dump(2);
    text += '\n';
    return text;
}

std::string planet_to_json(const Planet& planet, int number) { return planet_json(planet, number).dump(); }

std::string found_planet_json(std::uint32_t seed, int number, const Planet& planet) {
    Json j = Json::object();
    j["seed"] = seed;
    j["planet"] = planet_json(planet, number);
    return j.dump();
}

}  // namespace orrery
