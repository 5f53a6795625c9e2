// The environment stage: fills in every derived property of every planet, in
// list order, making the planet's draws before moving on to the next one.
#include "state/generation_state.h"
#include "environment/environment.h"

namespace orrery {

// Each planet is filled in list order, and its random draws come from g.random: the axial tilt,
// the gas giant's albedo, and the climate's albedo passes. Changing the order of these calls, or
// skipping a planet, shifts the draws of every later planet. Later steps read fields that earlier
// steps wrote, so steps cannot be freely reordered.
void compute_planet_environment(GenerationState& g) {
    const Star& star = g.star;
    for (Planet& p : g.planets) {
        p.orbit_zone = compute_orbit_zone(star, p.distance);
        // A gas giant's radius follows from an empirical density. A rocky planet works the other
        // way round: its radius comes from composition, and its density from that radius.
        if (p.is_gas_giant) {
            p.density = compute_empirical_density(star, p.is_gas_giant, p.mass, p.distance);
            p.radius = radius_from_density(p.mass, p.density);
        } else {
            p.radius = radius_from_composition(0, p.orbit_zone, p.mass);
            p.density = density_from_radius(p.mass, p.radius);
        }
        p.year_days = compute_orbital_period(p.distance, p.mass, star.mass_ratio);
        // The day length may write resonance text to g.progress, which drops it when null.
        DayLength day = compute_day_length(g.progress, p.is_gas_giant, p.mass, p.radius, p.year_days, p.eccentricity);
        p.day_hours = day.day_hours;
        p.in_resonance = day.in_resonance;
        p.axial_tilt = draw_axial_tilt(g.random, p.distance);
        p.escape_velocity = compute_escape_velocity(p.mass, p.radius);
        p.surface_accel = compute_surface_accel(p.mass, p.radius);
        p.rms_velocity = compute_rms_velocity(28.0, p.distance);
        p.min_molecular_weight = compute_min_molecular_weight(p.mass, p.radius);
        // A gas giant has no surface, so its surface fields are set to HUGE_VALUE and it has no
        // runaway greenhouse. One albedo draw around 0.5 with spread 0.1 replaces the climate
        // passes, and continue skips them.
        if (p.is_gas_giant) {
            p.surface_gravity = HUGE_VALUE;
            p.volatile_inventory = HUGE_VALUE;
            p.surface_pressure = HUGE_VALUE;
            p.boiling_point = HUGE_VALUE;
            p.hydrosphere = HUGE_VALUE;
            p.surface_temp = HUGE_VALUE;
            p.runaway_greenhouse = 0;
            p.albedo = vary_around(g.random, 0.5, 0.1);
            continue;
        }
        p.surface_gravity = compute_surface_gravity(p.surface_accel);
        p.runaway_greenhouse = test_runaway_greenhouse(p.orbit_zone, p.distance, star.greenhouse_radius);
        p.volatile_inventory = compute_volatile_inventory(g, p.orbit_zone, p.runaway_greenhouse, p.mass,
                                                          p.escape_velocity, p.rms_velocity, star.mass_ratio);
        p.surface_pressure = compute_surface_pressure(p.volatile_inventory, p.radius, p.surface_gravity);
        // At zero pressure the boiling point is 0. The climate's liquid test (t <= 273 or t >= 0)
        // then holds for any nonnegative temperature, so such a planet keeps no liquid water.
        p.boiling_point = p.surface_pressure == 0.0 ? 0.0 : compute_boiling_point(p.surface_pressure);
        // This call must come last: it reads the pressure, boiling point, volatile inventory,
        // radius and distance set above, and it writes the hydrosphere, covers, albedo and surface
        // temperature.
        settle_surface_temperature(g, p);
    }
}

}  // namespace orrery
