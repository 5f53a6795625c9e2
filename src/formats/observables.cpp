// Observables beside the record: the planet as a catalogue of exoplanets
// lists it.
#include <orrery/observables.h>

#include <cmath>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include <orrery/formats.h>

#include "formats/json_number.h"
#include "math/correctly_rounded.h"
#include "text/decimal.h"

namespace orrery {

namespace {

constexpr double EARTH_EQUATORIAL_RADIUS_KM = 6378.1;  // IAU 2015 B3
constexpr double SUN_EFFECTIVE_TEMP_K = 5772.0;        // IAU 2015 B3
constexpr double SUN_RADIUS_KM = 695700.0;             // IAU 2015 B3
constexpr double AU_KM = 149597870.7;                  // IAU 2012 B2

// Each value is preceded by its comma. A non-finite value writes only the comma, so the row keeps
// its column count and the cell stays empty.
void append_value(std::string& out, double v) {
    out += ',';
    if (!std::isfinite(v)) return;
    char buf[32];
    const auto r = shortest_decimal(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace

Observables observables_of(const Star& star, const Planet& p) {
    Observables o;
    o.radius_earth = p.radius / EARTH_EQUATORIAL_RADIUS_KM;
    o.period_days = p.year_days;
    o.insolation_earth = star.luminosity_ratio / (p.distance * p.distance);
    o.equilibrium_temp = SUN_EFFECTIVE_TEMP_K * std::sqrt(SUN_RADIUS_KM / (2.0 * AU_KM)) *
                         math::cr_pow(o.insolation_earth, 0.25);
    return o;
}

const char* observables_help() {
    return "Give each planet's jsonl line an \"observables\" object, and its csv row four columns after the "
           "star's: radius_earth (Earth radii), period_days, insolation_earth (the Earth's = 1) and "
           "equilibrium_temp (kelvin, Bond albedo 0); docs/record.md gives the formulas";
}

std::string observable_names_csv() {
    std::string names;
    for (const ObservableColumn& c : OBSERVABLE_COLUMNS) names += (names.empty() ? "" : ",") + std::string(c.name);
    return names;
}

// csv_header ends with a newline. It is dropped so the observable names join the same line, and
// then put back.
std::string csv_header_with_observables() {
    std::string h = csv_header();
    h.pop_back();  // its newline
    return h + "," + observable_names_csv() + "\n";
}

// append_csv_row ends the row with a newline, which is removed so the observable columns extend
// that same row. index must be a valid position in system.planets.
void append_csv_row_with_observables(std::string& out, const System& system, std::size_t index) {
    append_csv_row(out, system, index);
    out.pop_back();  // the row's newline
    const Observables o = observables_of(system.star, system.planets[index]);
    for (std::size_t i = 0; i < std::size(OBSERVABLE_COLUMNS); ++i) append_value(out, observable_value(o, i));
    out += '\n';
}

std::string found_planet_json_with_observables(std::uint32_t seed, int number, const Planet& planet,
                                               const Star& star) {
    using Json = nlohmann::ordered_json;
    const Observables o = observables_of(star, planet);
    Json obs = Json::object();
    for (std::size_t i = 0; i < std::size(OBSERVABLE_COLUMNS); ++i)
        obs[OBSERVABLE_COLUMNS[i].name] = number_or_null(observable_value(o, i));
    // find's line, its closing brace replaced by the observables.
    std::string line = found_planet_json(seed, number, planet);
    // found_planet_json's text ends with its outer object's closing brace. Removing it lets
    // "observables" become the last key, and the brace is then restored.
    line.pop_back();
    return line + ",\"observables\":" + obs.dump() + "}";
}

}  // namespace orrery
