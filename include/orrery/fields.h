// The record's fields by name, in record order: the star's six values and
// every planet field, each with a pointer to its member. The JSON and CSV
// writers, and language bindings that give each field an attribute or a
// column, walk these tables, so that a field has one name everywhere.
//
// Thread safety: constant tables and pure functions.
#pragma once

#include <cmath>

#include <orrery/system.h>

namespace orrery {

// What values a field takes, as include/orrery/record_fields.h names them.
enum class ValueKind {
    REAL,        // a number; "no value" when it is not finite
    WHOLE,       // an integer
    ZONE,        // 1, 2 or 3
    FLAG,        // 0 or 1
    ROCKY_FLAG,  // 0 or 1, always 0 for a gas giant
    GIANT_FLAG,  // 0 or 1, 1 exactly for a gas giant
    TEXT,        // a word (a derived value)
};

// One planet field: its name in the record (and in JSON and CSV), and the
// member that holds it, a double or an int.
struct PlanetField {
    const char* name;
    double Planet::*real = nullptr;  // set for a double field
    int Planet::*integer = nullptr;  // set for an int field
    // A gas giant has no surface: the model leaves these values unset or
    // holding HUGE_VALUE, so they are written as "no value".
    bool surface_only = false;
    const char* unit = "";  // in short; "" for a pure number or a flag
    const char* help = "";  // one line, naming the unit
    ValueKind kind = ValueKind::REAL;
};

namespace detail {
constexpr PlanetField planet_field(const char* name, double Planet::*member, ValueKind kind, const char* unit,
                                   bool surface_only, const char* help) {
    return {name, member, nullptr, surface_only, unit, help, kind};
}
constexpr PlanetField planet_field(const char* name, int Planet::*member, ValueKind kind, const char* unit,
                                   bool surface_only, const char* help) {
    return {name, nullptr, member, surface_only, unit, help, kind};
}
}  // namespace detail

// Every field of the planet record, in record order.
inline constexpr PlanetField PLANET_FIELDS[] = {
#define ORRERY_PLANET_FIELD_ENTRY(name, type, kind, unit, surface_only, help) \
    detail::planet_field(#name, &Planet::name, ValueKind::kind, unit, surface_only != 0, help),
    ORRERY_PLANET_FIELDS(ORRERY_PLANET_FIELD_ENTRY)
#undef ORRERY_PLANET_FIELD_ENTRY
};

// One value of the star: its name in the record, and its member.
struct StarField {
    const char* name;
    double Star::*real;
    const char* unit = "";
    const char* help = "";
};

// The star's values, in record order.
inline constexpr StarField STAR_FIELDS[] = {
#define ORRERY_STAR_FIELD_ENTRY(name, type, kind, unit, surface_only, help) {#name, &Star::name, unit, help},
    ORRERY_STAR_FIELDS(ORRERY_STAR_FIELD_ENTRY)
#undef ORRERY_STAR_FIELD_ENTRY
};

// A value derived from a planet's fields (planet_kind,
// has_runaway_greenhouse, earth_similarity): its name in the bindings, what
// it takes, its unit and its help.
struct DerivedValue {
    const char* name;
    ValueKind kind;
    const char* unit;
    const char* help;
};

inline constexpr DerivedValue PLANET_DERIVED[] = {
#define ORRERY_DERIVED_ENTRY(name, kind, unit, help) {#name, ValueKind::kind, unit, help},
    ORRERY_PLANET_DERIVED(ORRERY_DERIVED_ENTRY)
#undef ORRERY_DERIVED_ENTRY
};

// The derived value of that name, or one whose name is empty when there is
// none: a binding asks at compile time and refuses to build on an empty one.
constexpr DerivedValue derived_value(const char* name) {
    for (const DerivedValue& d : PLANET_DERIVED) {
        const char* a = d.name;
        const char* b = name;
        while (*a && *a == *b) ++a, ++b;
        if (*a == *b) return d;
    }
    return {"", ValueKind::TEXT, "", ""};
}

// "rocky" or "gas giant", as JSON and CSV write a planet's kind.
inline const char* planet_kind(const Planet& p) { return p.is_gas_giant ? "gas giant" : "rocky"; }

// False when the field has no value for this planet: a gas giant's surface,
// or a result that is not a finite number.
inline bool has_value(const Planet& p, const PlanetField& f) {
    if (f.surface_only && p.is_gas_giant) return false;
    return f.integer || std::isfinite(p.*(f.real));
}

}  // namespace orrery
