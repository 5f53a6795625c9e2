// Our Solar System as a system like a seed's, so that every page that shows
// a seed's system shows it too: the planets' table, the comparison, the
// orbit view, the worksheet. Its values are the published ones that
// solar_system.h names; the star's are the Sun's with the model's own rules
// for its ecosphere.
#include <cmath>
#include <cstddef>
#include <string>

#include <orrery/pictures.h>
#include <orrery/system.h>

#include "pictures/classroom.h"
#include "pictures/solar_system.h"

namespace orrery {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEGREES_PER_TURN = 360.0;

// Degrees to radians in [0, 2 pi).
double turn_radians(double degrees) {
    double d = std::fmod(degrees, DEGREES_PER_TURN);
    if (d < 0) d += DEGREES_PER_TURN;
    return d * (PI / 180.0);
}

System make_solar_system() {
    System s;
    s.seed = 0;
    Star& sun = s.star;
    sun.mass_ratio = 1.0;
    sun.luminosity_ratio = 1.0;
    sun.age = 4.6e9;                  // years
    sun.main_sequence_life = 1.0e10;  // the model's rule: 1e10 years times mass over luminosity
    sun.ecosphere_radius = 1.0;       // the square root of the luminosity
    sun.greenhouse_radius = 0.93;     // the model's rule: 0.93 times the ecosphere's radius
    for (const SolarPlanet& p : SOLAR_SYSTEM) s.planets.push_back(solar_planet(p));
    return s;
}

}  // namespace

Planet solar_planet(const SolarPlanet& p) {
    Planet q;
    q.distance = p.distance_au;
    q.eccentricity = p.eccentricity;
    q.mass = p.mass_earths / EARTH_MASSES_PER_SOLAR_MASS;
    q.is_gas_giant = p.gas_giant ? 1 : 0;
    q.radius = p.radius_km;
    q.year_days = p.year_days;
    q.day_hours = p.day_hours;
    q.in_resonance = p.spin_resonance ? 1 : 0;
    if (p.gas_giant) {
        // No solid surface: the report's mark for values that do not apply.
        q.surface_gravity = q.surface_pressure = q.hydrosphere = q.surface_temp = HUGE_VALUE;
        q.volatile_inventory = q.boiling_point = HUGE_VALUE;
    } else {
        q.surface_gravity = p.gravity_earths;
        q.surface_pressure = p.pressure_bars * 1000.0;  // millibars
        q.surface_temp = p.mean_temperature_c + 273.0;  // kelvin, as the pages read it back
        q.hydrosphere = p.ocean_share;
    }
    return q;
}

System solar_system() {
    static const System sol = make_solar_system();
    return sol;
}

bool is_solar_system(const System& system) {
    static const System sol = make_solar_system();
    if (system.seed != sol.seed || system.planets.size() != sol.planets.size()) return false;
    const Star &a = system.star, &b = sol.star;
    if (a.mass_ratio != b.mass_ratio || a.luminosity_ratio != b.luminosity_ratio || a.age != b.age ||
        a.ecosphere_radius != b.ecosphere_radius || a.greenhouse_radius != b.greenhouse_radius)
        return false;
    for (std::size_t i = 0; i < sol.planets.size(); ++i) {
        const Planet &p = system.planets[i], &q = sol.planets[i];
        if (p.distance != q.distance || p.eccentricity != q.eccentricity || p.mass != q.mass ||
            p.radius != q.radius || p.year_days != q.year_days || p.is_gas_giant != q.is_gas_giant)
            return false;
    }
    return true;
}

std::string system_name(const System& system) {
    return is_solar_system(system) ? "the Solar System" : "seed " + std::to_string(system.seed);
}

std::string system_title(const System& system) {
    return is_solar_system(system) ? "The Solar System" : "Seed " + std::to_string(system.seed);
}

std::string planet_label(const System& system, std::size_t index) {
    return is_solar_system(system) ? SOLAR_SYSTEM[index].name : std::to_string(index + 1);
}

std::string lab_system_option(const System& system) {
    return is_solar_system(system) ? "--solar-system" : "--seed " + std::to_string(system.seed);
}

OrbitInSpace orbit_to_draw(const System& system, std::size_t index) {
    if (!is_solar_system(system)) return orbit_in_space(system, index);
    const SolarPlanet& p = SOLAR_SYSTEM[index];
    OrbitInSpace o;
    o.semi_major_axis = p.distance_au;
    o.eccentricity = p.eccentricity;
    o.period_days = p.year_days;
    o.inclination = turn_radians(p.inclination_deg);
    o.ascending_node = turn_radians(p.node_deg);
    // From the node to the perihelion, and from the perihelion to the
    // planet at J2000.0.
    o.argument_of_periapsis = turn_radians(p.perihelion_longitude_deg - p.node_deg);
    o.mean_anomaly_at_epoch = turn_radians(p.mean_longitude_deg - p.perihelion_longitude_deg);
    return o;
}

}  // namespace orrery
