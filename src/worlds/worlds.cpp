// The worlds of a finished system: each planet's class, colour, rings and
// moons, its air (air.cpp), the system's belts and names (names.cpp). Every
// rule and its source is in docs/worlds.md; the order of the draws from each
// stream is part of every world and is kept as written here.
#include <orrery/worlds.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "worlds/air.h"
#include "worlds/names.h"
#include "worlds/physics.h"
#include "worlds/stream.h"

namespace orrery {

namespace worlds {
namespace {

// --- Classes and colours ---------------------------------------------------

// Rock begins to melt at the surface: the dry peridotite solidus at 1 bar,
// about 1120 C.
constexpr double ROCK_SOLIDUS = 1393.0;

// The giants' classes by equilibrium temperature: the middles of the gaps
// between the ranges of Sudarsky, Burrows and Pinto's classes I to V.
constexpr double CLASS_II_FROM = 150.0;
constexpr double CLASS_III_FROM = 300.0;
constexpr double CLASS_IV_FROM = 850.0;
constexpr double CLASS_V_FROM = 1500.0;

WorldClass classify(const Planet& p, double equilibrium_temp) {
    if (p.is_gas_giant) {
        if (equilibrium_temp < CLASS_II_FROM) return WorldClass::ammonia_giant;
        if (equilibrium_temp < CLASS_III_FROM) return WorldClass::water_giant;
        if (equilibrium_temp < CLASS_IV_FROM) return WorldClass::cloudless_giant;
        if (equilibrium_temp < CLASS_V_FROM) return WorldClass::alkali_giant;
        return WorldClass::silicate_giant;
    }
    if (p.surface_temp >= ROCK_SOLIDUS) return WorldClass::lava;
    if (has_runaway_greenhouse(p)) return WorldClass::greenhouse;
    if (p.ice_cover >= 0.5) return WorldClass::ice;
    const bool air = p.surface_pressure > AIR_PRESSURE_FLOOR;
    if (air && p.hydrosphere >= 0.5) return WorldClass::ocean;
    if (air && p.hydrosphere < 0.1) return WorldClass::desert;
    return WorldClass::rocky;
}

// Each class's colour before the world's own variation, sRGB.
constexpr Colour CLASS_COLOURS[] = {
    {140, 130, 120},  // rocky: grey-brown basalt
    {200, 154, 94},   // desert: ochre sand
    {46, 94, 168},    // ocean
    {230, 238, 245},  // ice
    {176, 58, 24},    // lava
    {232, 216, 160},  // greenhouse: pale yellow sulphuric cloud
    {217, 192, 154},  // class I: tan ammonia cloud bands
    {238, 238, 232},  // class II: white water cloud
    {74, 120, 200},   // class III: blue, clear of cloud (Rayleigh scattering, methane)
    {58, 48, 64},     // class IV: dark, sodium and potassium absorbing
    {154, 90, 72},    // class V: silicate cloud lit red from below
};

Colour make_colour(WorldClass c, Stream& stream) {
    const Colour base = CLASS_COLOURS[static_cast<int>(c)];
    const auto vary = [&stream](std::uint8_t channel) {
        const double v = channel * stream.uniform(0.92, 1.08);
        return static_cast<std::uint8_t>(v >= 255.0 ? 255 : static_cast<int>(v + 0.5));
    };
    Colour out;
    out.r = vary(base.r);
    out.g = vary(base.g);
    out.b = vary(base.b);
    return out;
}

// --- Moons and rings -------------------------------------------------------

// The temperature below which water ice condenses in a disc (the snow line).
constexpr double ICE_CONDENSES = 170.0;

// Prograde moons are stable within this fraction of the Hill radius.
constexpr double STABLE_FRACTION_OF_HILL = 0.49;

// The regular moons of a giant together, as a fraction of its mass.
constexpr double REGULAR_MOONS_MASS_RATIO = 1e-4;

// The chance that a rocky planet has a giant impact's moon.
constexpr double IMPACT_MOON_CHANCE = 1.0 / 12.0;

// Tidal despinning: dissipation Q, rigidity (dyn/cm2) of ice and rock, the
// moment-of-inertia factor and the spin a moon starts with (2 pi / 12 h).
constexpr double TIDAL_Q = 100.0;
constexpr double ICE_RIGIDITY = 4e10;
constexpr double ROCK_RIGIDITY = 3e11;
constexpr double INERTIA_FACTOR = 0.4;
constexpr double INITIAL_SPIN_HOURS = 12.0;

// Saturn's rings (1.54e19 kg, Iess et al. 2019) to Saturn (5.683e26 kg).
constexpr double BRIGHT_RING_MASS_RATIO = 2.7e-8;
// A faint ring (Jupiter's, Uranus's, Neptune's) a million times lighter.
constexpr double FAINT_RING_MASS_RATIO = 2.7e-14;
// One giant in four has a bright ring, as Saturn among the four.
constexpr double BRIGHT_RING_CHANCE = 0.25;
// The rings' inner edge, planetary radii (Saturn's D ring, 1.11).
constexpr double RING_INNER_RADII = 1.11;

// Fills the moon's size, period, spin and temperature from its mass,
// density and orbit.
void complete_moon(Moon& m, const Planet& planet, const Star& star, double equilibrium_temp) {
    m.equilibrium_temp = equilibrium_temp;
    const double mass_g = m.mass * GRAMS_PER_SOLAR_MASS;
    const double planet_g = planet.mass * GRAMS_PER_SOLAR_MASS;
    const double radius_cm = math::cr_pow(mass_g * 3 / (FOUR_PI * m.density), 0.3333333333333333);
    m.radius = radius_cm / CM_PER_KM;
    const double a_cm = m.distance * CM_PER_KM;
    const double a3 = a_cm * a_cm * a_cm;
    m.period = RADIANS_PER_ROTATION * std::sqrt(a3 / (GRAVITATION * (planet_g + mass_g))) / SECONDS_PER_DAY;
    // Despinning (Gladman et al. 1996): t = w a^6 I Q / (3 G Mp^2 k2 R^5),
    // I = 0.4 m R^2, k2 = 1.5 / (1 + 19 mu / (2 rho g R)).
    const double gravity = GRAVITATION * mass_g / (radius_cm * radius_cm);
    const double rigidity = m.icy ? ICE_RIGIDITY : ROCK_RIGIDITY;
    const double k2 = 1.5 / (1.0 + 19.0 * rigidity / (2.0 * m.density * gravity * radius_cm));
    const double spin = RADIANS_PER_ROTATION / (INITIAL_SPIN_HOURS * 3600.0);
    const double inertia = INERTIA_FACTOR * mass_g * radius_cm * radius_cm;
    const double r5 = radius_cm * radius_cm * radius_cm * radius_cm * radius_cm;
    const double seconds = spin * (a3 * a3) * inertia * TIDAL_Q /
                           (3.0 * GRAVITATION * (planet_g * planet_g) * k2 * r5);
    m.despin_time = seconds / SECONDS_PER_YEAR;
    m.tidally_locked = m.despin_time < star.age ? 1 : 0;
}

// Rings of a giant: inside the Roche limit of their particles.
Rings make_rings(const Planet& p, double density_cube_root, bool cold, Stream& stream) {
    Rings r;
    if (!p.is_gas_giant) return r;
    const bool bright = stream.chance(BRIGHT_RING_CHANCE);
    const double spread = stream.uniform(0.5, 2.0);
    r.icy = cold ? 1 : 0;
    r.inner = RING_INNER_RADII * p.radius;
    r.outer = roche_limit(p.radius, density_cube_root,
                          cold ? ICY_RING_DENSITY_CUBE_ROOT : DUSTY_RING_DENSITY_CUBE_ROOT);
    if (!(r.outer > r.inner)) return Rings{};
    r.present = 1;
    r.mass = p.mass * (bright ? BRIGHT_RING_MASS_RATIO : FAINT_RING_MASS_RATIO) * spread;
    return r;
}

// The regular moons of a giant, formed in its disc: two to six, together
// 1e-4 of its mass, each next one 1.4 to 2 times farther out, stopping at
// the first that would reach past the stable limit.
void make_regular_moons(World& w, const Planet& p, const Star& star, double light, bool cold, double inner_limit,
                        double outer_limit, Stream& stream) {
    const std::size_t count = 2 + stream.below(5);
    double weights[6];
    double total = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        weights[k] = stream.uniform(0.25, 1.0);
        total += weights[k];
    }
    const double moons_mass = p.mass * REGULAR_MOONS_MASS_RATIO * stream.uniform(0.5, 1.5);
    // The moons share their planet's distance from the star and their albedo.
    const double temp = equilibrium_temperature(cold ? ICY_MOON_ABSORBED_FOURTH_ROOT
                                                     : ROCKY_MOON_ABSORBED_FOURTH_ROOT,
                                                light, p.distance);
    w.moons.reserve(count);
    double distance = p.radius * stream.uniform(4.0, 7.0);
    double previous_apoapsis = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) distance *= stream.uniform(1.4, 2.0);
        Moon m;
        m.eccentricity = stream.uniform(0.0, 0.01);
        m.inclination = stream.uniform(0.0, 0.5);
        m.mass = moons_mass * (weights[k] / total);
        m.icy = cold ? 1 : 0;
        m.density = cold ? ICY_MOON_DENSITY : ROCKY_MOON_DENSITY;
        // A moon that would form inside the limit is found just outside it.
        if (!(distance * (1.0 - m.eccentricity) > inner_limit)) distance = inner_limit * 1.1 / (1.0 - m.eccentricity);
        m.distance = distance;
        if (!(m.distance * (1.0 + m.eccentricity) < outer_limit)) break;
        if (!(m.distance * (1.0 - m.eccentricity) > previous_apoapsis)) break;
        previous_apoapsis = m.distance * (1.0 + m.eccentricity);
        complete_moon(m, p, star, temp);
        w.moons.push_back(std::move(m));
    }
}

// A rocky planet's moon from a giant impact, with the chance Elser et al.
// found for an Earth-Moon system.
void make_impact_moon(World& w, const Planet& p, const Star& star, double light, double inner_limit,
                      double outer_limit, Stream& stream) {
    if (!stream.chance(IMPACT_MOON_CHANCE)) return;
    Moon m;
    m.mass = p.mass * stream.uniform(0.004, 0.025);
    double distance = p.radius * stream.uniform(10.0, 60.0);
    m.eccentricity = stream.uniform(0.0, 0.06);
    m.inclination = stream.uniform(0.0, 10.0);
    m.icy = 0;
    m.impact = 1;
    m.density = ROCKY_MOON_DENSITY;
    if (!(distance * (1.0 + m.eccentricity) < outer_limit)) distance = outer_limit * 0.9 / (1.0 + m.eccentricity);
    if (!(distance * (1.0 - m.eccentricity) > inner_limit)) distance = inner_limit * 1.1 / (1.0 - m.eccentricity);
    if (!(distance * (1.0 + m.eccentricity) < outer_limit)) return;  // no room between the limits
    m.distance = distance;
    complete_moon(m, p, star, equilibrium_temperature(ROCKY_MOON_ABSORBED_FOURTH_ROOT, light, p.distance));
    w.moons.push_back(std::move(m));
}

// light: the fourth root of the star's luminosity.
void make_world(World& w, const System& system, std::uint32_t number, const std::string& star_name, double light) {
    const Planet& p = system.planets[number - 1];
    const Star& star = system.star;
    w.name.reserve(star_name.size() + 3);
    w.name += star_name;
    w.name += ' ';
    w.name += planet_letter(number);

    w.equilibrium_temp = equilibrium_temperature(absorbed_fourth_root(p.albedo), light, p.distance);
    Stream look(system.seed, number, Purpose::look);
    w.world_class = classify(p, w.equilibrium_temp);
    w.colour = make_colour(w.world_class, look);

    // Water ice is stable where a black body would be colder than the snow
    // line's temperature.
    const bool cold = equilibrium_temperature(1.0, light, p.distance) < ICE_CONDENSES;
    const bool icy_moons = p.is_gas_giant && cold;
    const double density_cube_root = math::cr_pow(p.density, 0.3333333333333333);
    w.hill_radius = p.distance * (1.0 - p.eccentricity) *
                    math::cr_pow(p.mass / (3.0 * star.mass_ratio), 0.3333333333333333) * KM_PER_AU;
    w.roche_limit = roche_limit(p.radius, density_cube_root,
                                icy_moons ? ICY_MOON_DENSITY_CUBE_ROOT : ROCKY_MOON_DENSITY_CUBE_ROOT);

    Stream rings(system.seed, number, Purpose::rings);
    w.rings = make_rings(p, density_cube_root, cold, rings);

    // Moons keep their periapses outside the Roche limit, the rings and the
    // planet itself.
    const double inner_limit = std::max({w.roche_limit, w.rings.outer, p.radius});
    const double outer_limit = STABLE_FRACTION_OF_HILL * w.hill_radius;
    Stream moons(system.seed, number, Purpose::moons);
    if (p.is_gas_giant)
        make_regular_moons(w, p, star, light, icy_moons, inner_limit, outer_limit, moons);
    else
        make_impact_moon(w, p, star, light, inner_limit, outer_limit, moons);
    for (std::size_t k = 0; k < w.moons.size(); ++k) {
        std::string& name = w.moons[k].name;
        name.reserve(w.name.size() + 5);
        name += w.name;
        name += ' ';
        name += roman_numeral(k + 1);
    }

    w.air = make_air(system, number);
}

// --- Belts -----------------------------------------------------------------

// The half-width, AU, of the chaotic zone about a planet's orbit, where
// small bodies are cleared: 1.3 mu^(2/7) a.
double chaotic_zone(const Planet& p, const Star& star) {
    return 1.3 * math::cr_pow(p.mass / star.mass_ratio, 0.2857142857142857) * p.distance;
}

// An asteroid belt needs its free zone's outer edge at least this many times
// its inner edge.
constexpr double BELT_EDGE_RATIO = 2.0;
// The main belt's mass (Pitjeva and Pitjev 2018) and the width of the free
// zone between Mars and Jupiter it sits in, AU.
constexpr double MAIN_BELT_MASS = 1.2e-9;
constexpr double MAIN_BELT_ZONE_WIDTH = 2.3;
// The Kuiper belt's mass, Earth masses (Pitjeva and Pitjev 2018).
constexpr double KUIPER_BELT_EARTH_MASSES = 0.0197;
// The outer belt's edges: the 3:2 and 2:1 resonances with the last planet,
// a (3/2)^(2/3) and a 2^(2/3).
constexpr double RESONANCE_3_2 = 1.3103706971044482;
constexpr double OUTER_BELT_WIDTH_RATIO = 1.2114137092090512;  // (4/3)^(2/3): from 3:2 to 2:1

std::vector<Belt> make_belts(const System& system) {
    std::vector<Belt> belts;
    const auto& planets = system.planets;
    if (planets.empty()) return belts;
    Stream stream(system.seed, 0, Purpose::belts);
    const double outer_spread = stream.uniform(0.5, 2.0);

    // The planets by distance: an insertion sort, stable, for a handful.
    const std::size_t n = planets.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t k = i;
        while (k > 0 && planets[order[k - 1]].distance > planets[i].distance) {
            order[k] = order[k - 1];
            --k;
        }
        order[k] = i;
    }
    // Each planet's reach: from inside[i] to outside[i], AU.
    std::vector<double> reach(2 * n);
    double* inside = reach.data();
    double* outside = reach.data() + n;
    double farthest_reach = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double zone = chaotic_zone(planets[i], system.star);
        inside[i] = planets[i].distance * (1.0 - planets[i].eccentricity) - zone;
        outside[i] = planets[i].distance * (1.0 + planets[i].eccentricity) + zone;
        farthest_reach = std::max(farthest_reach, outside[i]);
    }

    for (std::size_t k = 0; k + 1 < order.size(); ++k) {
        const std::size_t i = order[k], j = order[k + 1];
        const double lo = outside[i], hi = inside[j];
        if (!(lo > 0.0 && hi >= BELT_EDGE_RATIO * lo)) continue;
        bool clear = true;
        for (std::size_t q = 0; q < planets.size(); ++q)
            if (inside[q] < hi && outside[q] > lo) clear = false;
        if (!clear) continue;
        Belt b;
        b.inner_edge = lo;
        b.outer_edge = hi;
        b.mass = MAIN_BELT_MASS * ((hi - lo) / MAIN_BELT_ZONE_WIDTH) * stream.uniform(0.5, 2.0);
        b.inner_planet = static_cast<int>(i + 1);
        b.outer_planet = static_cast<int>(j + 1);
        belts.push_back(b);
    }

    const std::size_t last = order.back();
    Belt outer;
    outer.outer = 1;
    outer.inner_edge = std::max(RESONANCE_3_2 * planets[last].distance, farthest_reach);
    outer.outer_edge = outer.inner_edge * OUTER_BELT_WIDTH_RATIO;
    outer.mass = KUIPER_BELT_EARTH_MASSES / EARTH_MASSES_PER_SOLAR_MASS * outer_spread;
    outer.inner_planet = static_cast<int>(last + 1);
    belts.push_back(outer);
    return belts;
}

}  // namespace
}  // namespace worlds

const char* world_class_name(WorldClass world_class) {
    static constexpr const char* NAMES[] = {"rocky",         "desert",        "ocean",
                                            "ice",           "lava",          "greenhouse",
                                            "ammonia_giant", "water_giant",   "cloudless_giant",
                                            "alkali_giant",  "silicate_giant"};
    const int c = static_cast<int>(world_class);
    return c >= 0 && c < 11 ? NAMES[c] : "?";
}

Worlds make_worlds(const System& system) {
    Worlds out;
    out.seed = system.seed;
    out.star_name = worlds::star_name(system.seed);
    out.planets.resize(system.planets.size());
    const double light = math::cr_pow(system.star.luminosity_ratio, 0.25);
    for (std::size_t i = 0; i < system.planets.size(); ++i)
        worlds::make_world(out.planets[i], system, static_cast<std::uint32_t>(i + 1), out.star_name, light);
    out.belts = worlds::make_belts(system);
    return out;
}

}  // namespace orrery
