// Bulk and orbital properties of a planet: zone, size, density, year, day,
// tilt and gravity.
#include <cmath>
#include <cstddef>
#include <string_view>

#include <orrery/progress.h>

#include "environment/environment.h"
#include "state/constants.h"
#include "random/random.h"
#include "math/correctly_rounded.h"
#include "text/fixed_format.h"

namespace orrery {

// Zone 1 lies inside four times the ecosphere's scale, zone 3 beyond fifteen.
int compute_orbit_zone(const Star& star, double distance) {
    double s = std::sqrt(star.luminosity_ratio);
    if (distance < 4 * s) return 1;
    if (distance < 15 * s) return 2;
    return 3;
}

double compute_empirical_density(const Star& star, int is_gas_giant, double mass, double distance) {
    double factor = is_gas_giant ? 1.2 : 5.5;
    return math::cr_pow(mass * EARTH_MASSES_PER_SOLAR_MASS, 0.125) *
           math::cr_pow(star.ecosphere_radius / distance, 0.25) * factor;
}

// Radius in km of a sphere of that mass (in grams) and density.
double radius_from_density(double mass, double density) {
    return math::cr_pow(((mass * GRAMS_PER_SOLAR_MASS) / density) * 3 / FOUR_PI, 0.3333333333333333) / CM_PER_KM;
}

// Radius of a cold body of the zone's mean composition: the folded constants
// carry grams per solar mass inside the roots.
namespace {

struct Composition {
    double weight;
    double number;
};

Composition composition_of(int is_gas_giant, int orbit_zone) {
    if (orbit_zone == 1) return {is_gas_giant ? 9.5 : 15.0, is_gas_giant ? 4.5 : 8.0};
    if (orbit_zone == 2) return {is_gas_giant ? 2.47 : 10.0, is_gas_giant ? 2.0 : 5.0};
    return {is_gas_giant ? 7.0 : 10.0, is_gas_giant ? 4.0 : 5.0};
}

// The terms of the radius that depend only on the composition, formed as the
// radius forms them: n, and the numerator and denominator of c's factor.
struct CompositionTerms {
    double n;
    double c_numerator;
    double c_denominator;
};

CompositionTerms composition_terms(Composition k) {
    double a = math::cr_pow(k.weight * k.number, 0.3333333333333333);
    return {1.4361871333769151e24 / (a * 6.485e12),
            4.0032e-8 * math::cr_pow(k.weight, 1.3333333333333333) * 1.581575232928835e22,
            k.number * k.number * 6.485e12};
}

}  // namespace

double radius_from_composition(int is_gas_giant, int orbit_zone, double mass) {
    // There are six compositions, and every planet's radius needs the terms
    // of one: each is taken once per process, by the same expressions on the
    // same constants, so it is the same double each time.
    static const CompositionTerms remembered[2][3] = {
        {composition_terms(composition_of(0, 1)), composition_terms(composition_of(0, 2)),
         composition_terms(composition_of(0, 3))},
        {composition_terms(composition_of(1, 1)), composition_terms(composition_of(1, 2)),
         composition_terms(composition_of(1, 3))},
    };
    int zone = orbit_zone == 1 ? 0 : orbit_zone == 2 ? 1 : 2;
    const CompositionTerms& t = remembered[is_gas_giant ? 1 : 0][zone];
    double c = math::cr_pow(mass, 0.6666666666666666) * t.c_numerator / t.c_denominator;
    return math::cr_pow(mass, 0.3333333333333333) * (t.n / (c + 1)) / CM_PER_KM;
}

double density_from_radius(double mass, double radius) {
    return (mass * GRAMS_PER_SOLAR_MASS) / (math::cr_pow(radius * CM_PER_KM, 3.0) * FOUR_PI / 3);
}

// Kepler's third law with the year as 365.256 days.
double compute_orbital_period(double separation, double mass1, double mass2) {
    return std::sqrt(math::cr_pow(separation, 3.0) / (mass1 + mass2)) * 365.256;
}

DayLength compute_day_length(ProgressSink* progress, int is_gas_giant, double mass, double radius, double year_days,
                             double eccentricity) {
    double k = is_gas_giant ? 0.24 : 0.33;
    double omega = std::sqrt((mass * GRAMS_PER_SOLAR_MASS * 2.92e-19) /
                             ((radius * CM_PER_KM) * (radius * CM_PER_KM) * k));
    double day = 1 / ((omega / RADIANS_PER_ROTATION) * 3600);
    if (day < year_days || std::isunordered(day, year_days)) return {day, 0};

    // The spin is locked to the orbit: the day (hours) reached the year
    // (days). An eccentric orbit locks in resonance at a fraction of the year.
    double s = ((1 - eccentricity) / (1 + eccentricity)) * year_days;
    if (progress) {
        char line[64 + 320];
        std::size_t len = 0;
        static constexpr char prefix[] = "...maybe: ";
        for (char c : std::string_view(prefix)) line[len++] = c;
        len += format_fixed(line + len, s, 0, 6);
        line[len++] = '\n';
        progress->write(std::string_view(line, len));
    }
    if (eccentricity > 0.01) {
        if (progress) progress->write("...resonance...\n");
        return {s * 24.0, 1};
    }
    return {year_days * 24.0, 0};
}

int draw_axial_tilt(RandomState& r, double distance) {
    double p = math::cr_pow(distance, 0.2);
    double v = vary_around(r, 23.4, 0.4);
    double t = v * p;
    return static_cast<int>(t) % 360;
}

double compute_escape_velocity(double mass, double radius) {
    return std::sqrt((mass * GRAMS_PER_SOLAR_MASS * 1.3344e-7) / (radius * CM_PER_KM));
}

double compute_surface_accel(double mass, double radius) {
    return (mass * GRAMS_PER_SOLAR_MASS * 6.672e-8) / ((radius * CM_PER_KM) * (radius * CM_PER_KM));
}

double compute_surface_gravity(double acceleration) { return acceleration / 981; }

}  // namespace orrery
