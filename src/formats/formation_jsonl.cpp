// The accretion events as JSON lines: one object per event, the pass and the
// kind first, then the event's own fields under the names the records use.
#include <orrery/formats.h>

#include <nlohmann/json.hpp>

#include "formats/json_number.h"

namespace orrery {

// ordered_json keeps keys in insertion order, so every object starts with pass and event, followed
// by the fields of its kind. Each double goes through number_or_null, and flags and indices are
// written as they are.
std::string accretion_event_json(const AccretionEvent& e) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["pass"] = e.pass;
    j["event"] = event_name(e.kind);
    // Every kind has its own case, so the set of keys depends only on the kind.
    switch (e.kind) {
        case AccretionEventKind::skip:
            j["distance"] = number_or_null(e.distance);
            j["eccentricity"] = number_or_null(e.eccentricity);
            break;
        case AccretionEventKind::inject:
            j["distance"] = number_or_null(e.distance);
            j["eccentricity"] = number_or_null(e.eccentricity);
            j["dust_density"] = number_or_null(e.dust_density);
            j["critical_mass"] = number_or_null(e.critical_mass);
            break;
        case AccretionEventKind::grow:
            j["mass"] = number_or_null(e.mass);
            j["inner_reach"] = number_or_null(e.inner_reach);
            j["outer_reach"] = number_or_null(e.outer_reach);
            j["takes_gas"] = e.takes_gas;
            break;
        // Bands become an array with one object per disc band, in the event's order. Each object
        // holds both edges and the dust and gas flags.
        case AccretionEventKind::bands: {
            nlohmann::ordered_json bands = nlohmann::ordered_json::array();
            for (const DiscBand& b : e.bands)
                bands.push_back({{"inner_edge", number_or_null(b.inner_edge)},
                                 {"outer_edge", number_or_null(b.outer_edge)},
                                 {"has_dust", b.has_dust},
                                 {"has_gas", b.has_gas}});
            j["bands"] = std::move(bands);
            break;
        }
        // A failed event carries nothing beyond pass and event.
        case AccretionEventKind::fail:
            break;
        // Merge and insert share one set of keys, and only the event name tells them apart.
        case AccretionEventKind::merge:
        case AccretionEventKind::insert:
            j["index"] = e.index;
            j["distance"] = number_or_null(e.distance);
            j["eccentricity"] = number_or_null(e.eccentricity);
            j["mass"] = number_or_null(e.mass);
            j["is_gas_giant"] = e.is_gas_giant;
            break;
    }
    // dump() without an indent gives compact text with no line breaks, so each event fits on one
    // JSONL line.
    return j.dump();
}

// Each event's object is followed by a newline, so an empty vector gives an empty string.
std::string formation_jsonl(const std::vector<AccretionEvent>& events) {
    std::string out;
    for (const AccretionEvent& e : events) {
        out += accretion_event_json(e);
        out += '\n';
    }
    return out;
}

}  // namespace orrery
