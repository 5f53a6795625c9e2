// Planets as CSV: one row per planet, the seed and planet number first, the
// planet's fields, then its star's, so that a row relates a planet to its
// star without a join.
#include <orrery/formats.h>

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <orrery/fields.h>

#include "text/decimal.h"

namespace orrery {

namespace {

template <typename T>
void append_number(std::string& out, T value) {
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

void append_number(std::string& out, double value) {
    char buf[32];
    // Shortest text that reads back as the same value.
    auto result = shortest_decimal(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

void append_row(std::string& out, const System& system, std::size_t index) {
    const Planet& p = system.planets[index];
    append_number(out, system.seed);
    out += ',';
    append_number(out, static_cast<int>(index + 1));
    out += ',';
    out += planet_kind(p);
    for (const PlanetField& f : PLANET_FIELDS) {
        out += ',';
        if (!has_value(p, f)) continue;
        if (f.integer)
            append_number(out, p.*(f.integer));
        else
            append_number(out, p.*(f.real));
    }
    for (const StarField& f : STAR_FIELDS) {
        out += ',';
        const double v = system.star.*(f.real);
        if (std::isfinite(v)) append_number(out, v);
    }
    out += '\n';
}

}  // namespace

std::string csv_header() {
    std::string h = "seed,number,kind";
    for (const PlanetField& f : PLANET_FIELDS) {
        h += ',';
        h += f.name;
    }
    for (const StarField& f : STAR_FIELDS) {
        h += ",star_";
        h += f.name;
    }
    h += '\n';
    return h;
}

void append_csv_rows(std::string& out, const System& system) {
    for (std::size_t i = 0; i < system.planets.size(); ++i) append_row(out, system, i);
}

void append_csv_row(std::string& out, const System& system, std::size_t index) {
    if (index >= system.planets.size()) throw std::out_of_range("append_csv_row: no such planet");
    append_row(out, system, index);
}

}  // namespace orrery
