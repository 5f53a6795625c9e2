// Every value of a system's worlds as text, and the worlds signature over a
// run of seeds: what shows that every build makes the same worlds to the
// last bit.
#include <orrery/generator.h>
#include <orrery/signature.h>
#include <orrery/worlds.h>

#include <string>

#include "report/signed_text.h"

namespace orrery {

namespace {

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

void append_worlds_text(std::string& out, const Worlds& worlds) {
    out += "worlds ";
    out += std::to_string(worlds.seed);
    put(out, worlds.star_name);
    out += '\n';
    for (const World& w : worlds.planets) {
        out += "world";
        put(out, w.name);
        put(out, static_cast<int>(w.world_class));
        put(out, static_cast<int>(w.colour.r));
        put(out, static_cast<int>(w.colour.g));
        put(out, static_cast<int>(w.colour.b));
        put(out, w.equilibrium_temp);
        put(out, w.hill_radius);
        put(out, w.roche_limit);
        out += "\nrings";
        put(out, w.rings.present);
        put(out, w.rings.icy);
        put(out, w.rings.inner);
        put(out, w.rings.outer);
        put(out, w.rings.mass);
        out += '\n';
        for (const Moon& m : w.moons) {
            out += "moon";
            put(out, m.name);
            for (double v : {m.mass, m.radius, m.density, m.distance, m.eccentricity, m.inclination, m.period,
                             m.despin_time, m.equilibrium_temp})
                put(out, v);
            put(out, m.icy);
            put(out, m.tidally_locked);
            put(out, m.impact);
            out += '\n';
        }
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
        put(out, b.outer);
        put(out, b.inner_edge);
        put(out, b.outer_edge);
        put(out, b.mass);
        put(out, b.inner_planet);
        put(out, b.outer_planet);
        out += '\n';
    }
}

std::uint64_t worlds_signature(SeedRange range) {
    return sign_range(range, [](std::string& text, Generator& generator, std::uint32_t seed, System& system) {
        generator.generate(seed, system, nullptr);
        append_worlds_text(text, make_worlds(system));
    });
}

}  // namespace orrery
