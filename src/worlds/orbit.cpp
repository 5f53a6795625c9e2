// Orbits placed in space (include/orrery/orbit_in_space.h): the angles
// drawn from each planet's own stream, and positions and velocities by
// Kepler's equation, in + - * / and square roots only, with the library's
// own sine, cosine and logarithm, so that every platform gives the same bits.
#include "worlds/orbit.h"

#include <cmath>
#include <limits>

#include "math/correctly_rounded.h"
#include "math/trig.h"
#include "worlds/stream.h"

namespace orrery::worlds {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double DEGREE = math::PI / 180;
// The mutual inclinations of Kepler's multi-planet systems (Lissauer et al.
// 2011, Fang & Margot 2012, Fabrycky et al. 2014): typically within a few
// degrees, a Rayleigh distribution of width about 1 to 2 degrees; a value
// inside that range.
constexpr double MUTUAL_INCLINATION_WIDTH_DEGREES = 1.5;
constexpr double ROUNDER = 0x1.8p+52;

bool followable(const OrbitInSpace& o) {
    return std::isfinite(o.semi_major_axis) && o.semi_major_axis > 0 && o.eccentricity >= 0 && o.eccentricity < 1 &&
           std::isfinite(o.period_days) && o.period_days > 0;
}

// The orbit's plane and periapsis turned into the frame: P points to the
// periapsis, Q 90 degrees on in the direction of motion (Rz(node) Rx(i)
// Rz(periapsis) applied to the orbit's own x and y axes).
struct Turning {
    double px, py, pz, qx, qy, qz;
};

Turning turning(const OrbitInSpace& o) {
    const math::SineCosine i = math::sine_cosine(o.inclination);
    const math::SineCosine node = math::sine_cosine(o.ascending_node);
    const math::SineCosine w = math::sine_cosine(o.argument_of_periapsis);
    return {
        w.cos * node.cos - w.sin * i.cos * node.sin,  w.cos * node.sin + w.sin * i.cos * node.cos,  w.sin * i.sin,
        -w.sin * node.cos - w.cos * i.cos * node.sin, -w.sin * node.sin + w.cos * i.cos * node.cos, w.cos * i.sin};
}

StateInSpace state(const OrbitInSpace& o, const Turning& turn, double t) {
    constexpr StateInSpace none{NaN, NaN, NaN, NaN, NaN, NaN};
    if (!followable(o) || !std::isfinite(t)) return none;
    // The phase in turns, less its whole turns (exact: both are within a
    // factor of two, or the whole part is 0).
    const double turns = t / o.period_days;
    if (!(turns > -0x1p51 && turns < 0x1p51)) return none;
    const double whole = (turns + ROUNDER) - ROUNDER;
    double m = o.mean_anomaly_at_epoch + math::TWO_PI * (turns - whole);
    // Into [-pi, pi]: the epoch's anomaly is in [0, 2 pi) and the fraction
    // of a turn in [-1/2, 1/2], so one turn either way suffices.
    if (m > math::PI) m = m - math::TWO_PI;
    if (m < -math::PI) m = m + math::TWO_PI;
    const double e = o.eccentricity, a = o.semi_major_axis;
    const double E = solve_kepler(m, e).eccentric_anomaly;
    const math::SineCosine sc = math::sine_cosine(E);
    const double b_over_a = std::sqrt((1 - e) * (1 + e));
    // In the orbit's plane, periapsis along +x.
    const double u = a * (sc.cos - e), v = a * b_over_a * sc.sin;
    // dE/dt = n / (1 - e cos E), n = 2 pi / period radians a day.
    const double rate = (math::TWO_PI / o.period_days) / (1 - e * sc.cos);
    const double du = -a * sc.sin * rate, dv = a * b_over_a * sc.cos * rate;
    return {u * turn.px + v * turn.qx,   u * turn.py + v * turn.qy,   u * turn.pz + v * turn.qz,
            du * turn.px + dv * turn.qx, du * turn.py + dv * turn.qy, du * turn.pz + dv * turn.qz};
}

}  // namespace

double inclination_width() { return MUTUAL_INCLINATION_WIDTH_DEGREES * DEGREE / std::sqrt(2.0); }

void draw_orbit_angles(std::uint32_t seed, std::uint32_t planet, OrbitInSpace& orbit) {
    Stream s(seed, planet, Purpose::orbit);
    // Rayleigh by inversion: sigma sqrt(-2 ln(1 - u)); 1 - u is in (0, 1].
    const double u = s.uniform();
    orbit.inclination = inclination_width() * std::sqrt(-2 * math::cr_log(1 - u));
    orbit.ascending_node = math::TWO_PI * s.uniform();
    orbit.argument_of_periapsis = math::TWO_PI * s.uniform();
    orbit.mean_anomaly_at_epoch = math::TWO_PI * s.uniform();
}

// On [0, pi], f(E) = E - e sin E - M rises (f' = 1 - e cos E > 0) and is
// convex (f'' = e sin E >= 0). As sin E <= 1, the root is at most M + e,
// and at most pi, where f(pi) = pi - M >= 0; so f(E0) >= 0 at E0 = min(M + e,
// pi), and Newton's steps from a point right of the root of a rising convex
// function go down monotonically to the root, never past it. In rounded
// arithmetic the iteration stops as soon as a step no longer lowers E (at
// the root, within rounding), and after KEPLER_MAX_STEPS steps in any case.
KeplerSolution solve_kepler(double mean_anomaly, double e) {
    const bool negative = mean_anomaly < 0;
    const double m = negative ? -mean_anomaly : mean_anomaly;
    if (!(m > 0)) return {mean_anomaly, 0};  // 0 (or NaN): E = M
    double E = m + e;
    if (E > math::PI) E = math::PI;
    int steps = 0;
    while (steps < KEPLER_MAX_STEPS) {
        const math::SineCosine sc = math::sine_cosine(E);
        const double f = (E - e * sc.sin) - m;
        const double next = E - f / (1 - e * sc.cos);
        ++steps;
        if (!(next < E)) break;
        E = next;
    }
    return {negative ? -E : E, steps};
}

}  // namespace orrery::worlds

namespace orrery {

OrbitInSpace orbit_in_space(const System& system, std::size_t index) {
    const Planet& p = system.planets.at(index);
    OrbitInSpace o;
    o.semi_major_axis = p.distance;
    o.eccentricity = p.eccentricity;
    o.period_days = p.year_days;
    worlds::draw_orbit_angles(system.seed, static_cast<std::uint32_t>(index + 1), o);
    return o;
}

std::vector<OrbitInSpace> orbits_in_space(const System& system) {
    std::vector<OrbitInSpace> out;
    out.reserve(system.planets.size());
    for (std::size_t i = 0; i < system.planets.size(); ++i) out.push_back(orbit_in_space(system, i));
    return out;
}

StateInSpace state_at(const OrbitInSpace& orbit, double t_days) {
    return worlds::state(orbit, worlds::turning(orbit), t_days);
}

void states_at(const OrbitInSpace& orbit, const double* t_days, std::size_t count, StateInSpace* out) {
    const worlds::Turning turn = worlds::turning(orbit);
    for (std::size_t k = 0; k < count; ++k) out[k] = worlds::state(orbit, turn, t_days[k]);
}

}  // namespace orrery
