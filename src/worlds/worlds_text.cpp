// Every value of a system's worlds as text, and the worlds signature over a
// run of seeds: what shows that every build makes the same worlds to the
// last bit.
#include <orrery/generator.h>
#include <orrery/signature.h>
#include <orrery/worlds.h>
#include <orrery/worlds_fields.h>

#include <string>

#include "report/signed_text.h"

namespace orrery {

namespace {

// Doubles go to append_bits_text, while ints and text get a leading space here, so each field the
// macros below list can be written with the same put call whatever its type.
void put(std::string& out, double value) { append_bits_text(out, value); }

void put(std::string& out, int value) {
    out += ' ';
    out += std::to_string(value);
}

void put(std::string& out, const std::string& text) {
    out += ' ';
    out += text;
}

}  // namespace

// Writes one "worlds" line, then for each planet a "world" line, a "rings" line, one "moon" line
// per moon, an "air" line and one "reason" line per reason, and after every planet one "belt" line
// per belt. Fields follow the order worlds_fields.h lists them, so changing that list or this
// order changes the text and the signature made from it.
void append_worlds_text(std::string& out, const Worlds& worlds) {
    out += "worlds ";
    out += std::to_string(worlds.seed);
    put(out, worlds.star_name);
    out += '\n';
    for (const World& w : worlds.planets) {
        out += "world";
        put(out, w.name);
        // The class is written as its enum's integer and each colour channel is widened to int, so
        // they come out as numbers.
        put(out, static_cast<int>(w.world_class));
        put(out, static_cast<int>(w.colour.r));
        put(out, static_cast<int>(w.colour.g));
        put(out, static_cast<int>(w.colour.b));
        put(out, w.equilibrium_temp);
        put(out, w.hill_radius);
        put(out, w.roche_limit);
        // The rings, the moons and the belts value by value as
        // orrery/worlds_fields.h lists them.
        out += "\nrings";
#define ORRERY_PUT(name, type, kind, unit, help) put(out, w.rings.name);
        ORRERY_RINGS_FIELDS(ORRERY_PUT)
#undef ORRERY_PUT
        out += '\n';
        for (const Moon& m : w.moons) {
            out += "moon";
#define ORRERY_PUT(name, type, kind, unit, help) put(out, m.name);
            ORRERY_MOON_FIELDS(ORRERY_PUT)
#undef ORRERY_PUT
            out += '\n';
        }
        // The trailing space stands in for put's own, so the mixture text follows it directly.
        out += "air ";
        out += w.air.mixture;
        put(out, static_cast<int>(w.air.verdict));
        for (double v : w.air.partial_pressure) put(out, v);
        out += '\n';
        for (const AirReason& reason : w.air.reasons) {
            out += "reason";
            put(out, static_cast<int>(reason.kind));
            put(out, static_cast<int>(reason.gas));
            put(out, reason.value);
            put(out, reason.limit);
            out += '\n';
        }
    }
    for (const Belt& b : worlds.belts) {
        out += "belt";
#define ORRERY_PUT(name, type, kind, unit, help) put(out, b.name);
        ORRERY_BELT_FIELDS(ORRERY_PUT)
#undef ORRERY_PUT
        out += '\n';
    }
}

// For each seed, the lambda generates the system with a null third argument into the shared System
// and appends the text of its worlds to what sign_range signs.
std::uint64_t worlds_signature(SeedRange range) {
    return sign_range(range, [](std::string& text, Generator& generator, std::uint32_t seed, System& system) {
        generator.generate(seed, system, nullptr);
        append_worlds_text(text, make_worlds(system));
    });
}

}  // namespace orrery
