// The worlds' rules checked from outside: every moon between its planet's
// Roche limit and the stable part of its Hill sphere with no two orbits
// crossing, rings inside the Roche limit of their particles, belts clear of
// every planet, partial pressures adding up to the surface pressure exactly,
// verdicts agreeing with the published limits, names unique and clean. The
// limits are written here again from their sources rather than read from the
// library, so that a changed constant shows.
#include <orrery/orrery.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "math/correctly_rounded.h"
#include "worlds/air.h"
#include "worlds/names.h"

namespace orrery {
namespace {

// The number of kilometres in one astronomical unit; it turns the Hill radius from AU into
// kilometres so that it can be compared with moon distances.
constexpr double KM_PER_AU = 1.495978707e8;

// Raises x to the double nearest one third rather than taking an exact cube root. The checks that
// use it are strict inequalities, so a last-bit difference only matters at a boundary.
double cube_root(double x) { return math::cr_pow(x, 0.3333333333333333); }

// Physiology's limits, millibars (docs/worlds.md gives the sources).
struct Limit {
    Gas gas;
    double most;
};
constexpr Limit POISONS[] = {
    {Gas::O2, 506.6},        // 0.5 atm of oxygen
    {Gas::N2, 3160.0},       // air at 30 m of sea water
    {Gas::CO2, 5.06625},     // 5000 ppm of 1 atm
    {Gas::NH3, 0.0506625},   // 50 ppm
    {Gas::CO, 0.0506625},    // 50 ppm
    {Gas::SO2, 0.00506625},  // 5 ppm
};
// Total surface pressure in millibars below which the verdict is unbreathable, whatever the
// mixture.
constexpr double ARMSTRONG = 62.7;
// Oxygen partial pressure in millibars below which the verdict is unbreathable.
constexpr double LEAST_OXYGEN = 157.7;

struct Molecule {
    Gas gas;
    double weight;
};
// Molecular weights in grams per mole. A gas present below the planet's min_molecular_weight
// counts as escaped.
constexpr Molecule WEIGHTS[] = {{Gas::N2, 28.013},  {Gas::O2, 31.999},  {Gas::CO2, 44.009}, {Gas::H2O, 18.015},
                                {Gas::CH4, 16.043}, {Gas::NH3, 17.031}, {Gas::Ar, 39.948},  {Gas::He, 4.0026},
                                {Gas::H2, 2.016},   {Gas::Ne, 20.18},   {Gas::CO, 28.01},   {Gas::SO2, 64.066}};

// Substrings that no star, planet or moon name may contain. They are matched against the
// lowercased name, so case does not hide them.
constexpr const char* NEVER[] = {"fuck", "shit", "cunt", "nazi", "rape", "ass", "sex", "tit", "nig", "fag"};

// Every rule for one system; each fault as a line naming seed and body.
void check_rules(const System& s, const Worlds& w, std::vector<std::string>& faults) {
    // Caps the list at 40 entries so that a rule broken on every seed cannot flood the report.
    // Each entry is prefixed with its seed so that it can be regenerated.
    const auto fault = [&](const std::string& where, const std::string& what) {
        if (faults.size() < 40) faults.push_back("seed " + std::to_string(s.seed) + " " + where + ": " + what);
    };
    // Stops early because every later loop indexes w.planets by the index into s.planets.
    if (w.seed != s.seed || w.planets.size() != s.planets.size()) {
        fault("system", "worlds do not match the system");
        return;
    }
    // Names are collected per system, so uniqueness covers the star, its planets and their moons
    // together but not names in other systems.
    std::set<std::string> names;
    const auto check_name = [&](const std::string& name) {
        if (!names.insert(name).second) fault(name, "name used twice");
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : NEVER)
            if (lower.find(word) != std::string::npos) fault(name, std::string("holds ") + word);
    };
    check_name(w.star_name);
    // The empty test comes first so that [0] is never read on an empty name.
    if (w.star_name.empty() || !std::isupper(static_cast<unsigned char>(w.star_name[0])))
        fault("star", "name not capitalised: '" + w.star_name + "'");

    for (std::size_t i = 0; i < s.planets.size(); ++i) {
        const Planet& p = s.planets[i];
        const World& world = w.planets[i];
        const std::string where = world.name;
        check_name(world.name);
        // Planet letters are 1-based: the first planet gets planet_letter(1).
        if (world.name != w.star_name + " " + worlds::planet_letter(i + 1)) fault(where, "not named after its star");

        // Relies on the enum order: every class from ammonia_giant onward is a giant.
        const bool giant_class = world.world_class >= WorldClass::ammonia_giant;
        if (giant_class != (p.is_gas_giant == 1)) fault(where, "class disagrees with the planet's kind");

        // Moons.
        const double hill = p.distance * (1 - p.eccentricity) * cube_root(p.mass / (3 * s.star.mass_ratio)) *
                            KM_PER_AU;
        // Starts at 0, so the first moon only needs a positive periapsis. Each later moon must
        // begin beyond the previous one's apoapsis, which also requires the moons to be listed
        // outward.
        double previous_apoapsis = 0;
        double regular_mass = 0;
        for (std::size_t k = 0; k < world.moons.size(); ++k) {
            const Moon& m = world.moons[k];
            const std::string at = m.name;
            check_name(m.name);
            if (m.name != world.name + " " + worlds::roman_numeral(k + 1)) fault(at, "not numbered after its planet");
            // In the same unit as p.radius; the 1e5 factors below treat that unit as kilometres.
            const double periapsis = m.distance * (1 - m.eccentricity);
            const double apoapsis = m.distance * (1 + m.eccentricity);
            // The fluid Roche limit, 2.44 R (ρ planet / ρ moon)^(1/3). Denser moons may orbit
            // closer.
            const double roche = 2.44 * p.radius * cube_root(p.density) / cube_root(m.density);
            // Written as !(a > b) so that a NaN periapsis also counts as a fault. The same pattern
            // is used in the checks below.
            if (!(periapsis > roche)) fault(at, "inside the Roche limit");
            if (!(periapsis > p.radius)) fault(at, "inside its planet");
            if (world.rings.present && !(periapsis > world.rings.outer)) fault(at, "inside the rings");
            // For example, a planet at 1 AU with e = 0, mass 3e-6 and a star of mass ratio 1 has
            // hill = 0.01 AU ≈ 1.496e6 km. Its moons must then keep apoapsis below about 733,000
            // km.
            if (!(apoapsis < 0.49 * hill)) fault(at, "beyond 0.49 of the Hill radius");
            if (!(periapsis > previous_apoapsis)) fault(at, "crosses the orbit inside it");
            previous_apoapsis = apoapsis;
            if (!(m.eccentricity >= 0 && m.eccentricity < 1 && m.inclination >= 0 && m.inclination < 90))
                fault(at, "orbit out of range");
            // Mass, radius and density agree; Kepler's third law gives the period.
            const double volume = 4.0 / 3.0 * 3.141592653589793 * std::pow(m.radius * 1e5, 3);
            // In CGS units: the mass in solar masses times 1.989e33 g, divided by the volume in
            // cm³ (radius km × 1e5), must equal the density to a relative 1e-9.
            if (std::abs(m.mass * 1.989e33 / volume / m.density - 1) > 1e-9) fault(at, "radius and density disagree");
            // The semi-major axis in centimetres.
            const double a = m.distance * 1e5;
            // Kepler's third law in CGS: T = 2π √(a³ / (G (M + m))), with G = 6.6743e-8, converted
            // from seconds to days by 86400.
            const double kepler = 2 * 3.141592653589793 *
                                  std::sqrt(a * a * a / (6.6743e-8 * (p.mass + m.mass) * 1.989e33)) / 86400;
            if (std::abs(m.period / kepler - 1) > 1e-9) fault(at, "period disagrees with Kepler's law");
            // A moon is locked exactly when its despin time is shorter than the star's age.
            if (m.tidally_locked != (m.despin_time < s.star.age ? 1 : 0)) fault(at, "locking disagrees with the age");
            if (!(m.despin_time > 0 && m.equilibrium_temp > 0 && m.mass > 0)) fault(at, "a value not positive");
            // Impact moons belong only to rocky planets and regular moons only to giants. Equality
            // of the two flags is the fault in both directions.
            if (m.impact == p.is_gas_giant) fault(at, "impact moon of a giant, or regular moon of a rocky planet");
            if (!m.impact) regular_mass += m.mass;
        }
        // The limit is at most six moons for a giant and at most one for a rocky planet.
        if (p.is_gas_giant ? world.moons.size() > 6 : world.moons.size() > 1) fault(where, "too many moons");
        // Only regular moons count toward the 1.5e-4 mass share; impact moons are excluded.
        if (regular_mass > 1.5e-4 * p.mass) fault(where, "regular moons heavier than 1.5e-4 of the planet");

        // Rings.
        if (world.rings.present) {
            if (!p.is_gas_giant) fault(where, "rings on a rocky planet");
            // Particle densities are 0.9 for ice and 2.0 for rock, fed into the same Roche formula
            // as the moons.
            const double particles = world.rings.icy ? 0.9 : 2.0;
            const double limit = 2.44 * p.radius * cube_root(p.density) / cube_root(particles);
            if (!(world.rings.inner >= p.radius && world.rings.inner < world.rings.outer &&
                  world.rings.outer <= limit))
                fault(where, "rings not between the planet and their Roche limit");
            if (!(world.rings.mass > 0)) fault(where, "rings without mass");
        }

        // Air.
        const Air& air = world.air;
        // Air exists only on rocky planets with surface pressure above 1e-5. Giants and
        // near-vacuum planets must have every partial pressure zero and no reasons.
        const bool has_air = !p.is_gas_giant && p.surface_pressure > 1e-5;
        if (has_air != (air.verdict != Breath::no_air))
            fault(where, "air where there is none, or none where there is");
        double sum = 0;
        // Each partial pressure must be finite and non-negative, with or without air.
        for (double v : air.partial_pressure) {
            if (!(v >= 0 && std::isfinite(v))) fault(where, "a partial pressure not finite and non-negative");
            sum += v;
        }
        if (!has_air) {
            if (sum != 0 || !air.reasons.empty()) fault(where, "gases without air");
            continue;
        }
        // The pressures are summed again in reverse gas order. Both orders must hit the surface
        // pressure exactly, so a mixture whose rounding only happens to work in one order still
        // fails.
        double reversed = 0;
        for (int g = GAS_COUNT - 1; g >= 0; --g) reversed += air.partial_pressure[g];
        if (sum != p.surface_pressure || reversed != p.surface_pressure) {
            char buf[120];
            // %.17g prints enough digits to tell any two doubles apart, so the message shows the
            // exact difference.
            std::snprintf(buf, sizeof buf, "gases add up to %.17g, not %.17g", sum, p.surface_pressure);
            fault(where, buf);
        }
        int gases = 0;
        bool escaped = false;
        for (const Molecule& m : WEIGHTS)
            if (air.partial_pressure[static_cast<int>(m.gas)] > 0) {
                ++gases;
                if (m.weight < p.min_molecular_weight) escaped = true;
            }
        // A planet whose only gas is SO2 is exempt from the escape check.
        const bool fallback_so2 = gases == 1 && air.partial_pressure[static_cast<int>(Gas::SO2)] > 0;
        if (escaped && !fallback_so2) fault(where, "holds a gas lighter than it retains");
        bool poisoned = false;
        for (const Limit& l : POISONS)
            if (air.partial_pressure[static_cast<int>(l.gas)] > l.most) poisoned = true;
        const bool thin = p.surface_pressure < ARMSTRONG ||
                          air.partial_pressure[static_cast<int>(Gas::O2)] < LEAST_OXYGEN;
        // Toxic outranks thin. For example, 1013 mbar with 212 mbar O2 and 0.4 mbar CO2 is
        // breathable, but 6 mbar CO2 exceeds 5.06625 and makes it toxic.
        const Breath expected = poisoned ? Breath::toxic : thin ? Breath::unbreathable : Breath::breathable;
        if (air.verdict != expected)
            fault(where,
                  std::string("verdict ") + breath_name(air.verdict) + ", limits say " + breath_name(expected));
        // Reasons must be empty exactly when the verdict is breathable.
        if (air.reasons.empty() != (air.verdict == Breath::breathable))
            fault(where, "reasons disagree with the verdict");
    }

    // Belts: in order, clear of every planet's orbit, one outer belt last.
    double previous_outer = 0;
    for (std::size_t b = 0; b < w.belts.size(); ++b) {
        const Belt& belt = w.belts[b];
        // Belts are numbered from 1 in messages.
        const std::string where = "belt " + std::to_string(b + 1);
        // Starting previous_outer at 0 requires each belt to begin beyond the last one's outer
        // edge, so belts come sorted and never overlap.
        if (!(belt.inner_edge > previous_outer && belt.outer_edge > belt.inner_edge && belt.mass > 0))
            fault(where, "edges out of order or no mass");
        previous_outer = belt.outer_edge;
        // The outer flag is set on the last belt and on no other.
        if ((belt.outer == 1) != (b + 1 == w.belts.size())) fault(where, "the outer belt is not the last");
        for (const Planet& p : s.planets) {
            const double q = p.distance * (1 - p.eccentricity), Q = p.distance * (1 + p.eccentricity);
            // A planet's orbit is its span from periapsis to apoapsis. For example, distance 2 and
            // e = 0.1 give 1.8 to 2.2, which overlaps a belt from 2.1 to 3.0.
            if (Q > belt.inner_edge && q < belt.outer_edge) fault(where, "a planet's orbit runs through it");
        }
    }
    // Every system with planets must end in an outer belt; a planetless system needs none.
    if (!s.planets.empty() && (w.belts.empty() || !w.belts.back().outer)) fault("belts", "no outer belt");
}

// The rules over seeds 1..100000, generated on two threads in seed order.
TEST(WorldsRules, HoldOverSeedsOneToHundredThousand) {
    SeedOrderOptions options;
    options.threads = 2;
    std::vector<std::string> faults;
    long long moons = 0, impact = 0, rings = 0, asteroid_belts = 0, airs = 0;
    // Indexed by the Breath value. Indices 1, 2 and 3 are printed and checked as breathable,
    // unbreathable and toxic.
    long long verdicts[4] = {0, 0, 0, 0};
    std::set<std::string> mixtures;
    const auto start = std::chrono::steady_clock::now();
    for_each_system(1, 100000, options, [&](const System& s) {
        const Worlds w = make_worlds(s);
        check_rules(s, w, faults);
        for (const World& world : w.planets) {
            // The ternary picks which counter to increment.
            for (const Moon& m : world.moons) (m.impact ? impact : moons) += 1;
            rings += world.rings.present;
            verdicts[static_cast<int>(world.air.verdict)] += 1;
            if (world.air.verdict != Breath::no_air) {
                ++airs;
                mixtures.insert(world.air.mixture);
            }
        }
        // Only belts without the outer flag are counted as asteroid belts.
        for (const Belt& b : w.belts) asteroid_belts += b.outer ? 0 : 1;
        return true;
    });
    // The elapsed time is only printed; nothing checks it.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Faults are reported after the run, at most the 40 kept.
    for (const std::string& f : faults) ADD_FAILURE() << f;
    std::printf(
        "seeds 1..100000 in %.1f s: %lld regular moons, %lld impact moons, %lld ringed giants, %lld asteroid "
        "belts, %lld airs (%lld breathable, %lld unbreathable, %lld toxic), %zu mixtures\n",
        seconds, moons, impact, rings, asteroid_belts, airs, verdicts[1], verdicts[2], verdicts[3], mixtures.size());
    // The rules above were exercised, not passed for want of cases.
    EXPECT_GT(impact, 0);
    // Without regular moons, asteroid belts and every verdict appearing at least once, their
    // checks would pass on no cases at all.
    EXPECT_GT(moons, 0);
    EXPECT_GT(asteroid_belts, 0);
    EXPECT_GT(verdicts[1], 0);
    EXPECT_GT(verdicts[2], 0);
    EXPECT_GT(verdicts[3], 0);
}

}  // namespace
}  // namespace orrery
