// Surface climate of a rocky planet: a fixed-point iteration on the surface
// temperature, with water, cloud and ice cover and a freshly drawn albedo in
// every pass.
#include <cmath>
#include <cstdint>

#include "environment/environment.h"
#include "math/correctly_rounded.h"
#include "state/constants.h"
#include "state/generation_state.h"

namespace orrery {

OpticalDepthClass classify_optical_depth(double min_molecular_weight, double surface_pressure) {
    OpticalDepthClass c;
    double m = min_molecular_weight;
    if (m < 0) c.weight = 0;
    else if (m < 10) c.weight = 1;
    else if (m < 20) c.weight = 2;
    else if (m < 30) c.weight = 3;
    else if (m < 45) c.weight = 4;
    else if (m < 100) c.weight = 5;
    else c.weight = 6;
    double p = surface_pressure;
    if (p >= 70000) c.pressure = 0;
    else if (p >= 50000) c.pressure = 1;
    else if (p >= 30000) c.pressure = 2;
    else if (p >= 10000) c.pressure = 3;
    else if (p >= 5000) c.pressure = 4;
    else c.pressure = 5;
    return c;
}

double optical_depth_of(OpticalDepthClass c) {
    static constexpr double BASES[OpticalDepthClass::WEIGHTS] = {0, 3.0, 2.34, 1.0, 0.15, 0.05, 0};
    double base = BASES[c.weight];
    switch (c.pressure) {
        case 0: return base * 8.333;
        case 1: return base * 6.666;
        case 2: return base * 3.333;
        case 3: return base + base;
        case 4: return base * 1.5;
        default: return base;
    }
}

double compute_optical_depth(double min_molecular_weight, double surface_pressure) {
    return optical_depth_of(classify_optical_depth(min_molecular_weight, surface_pressure));
}

double compute_distance_scale(double ecosphere_radius, double distance) {
    return std::sqrt(ecosphere_radius / distance);
}

double effective_temp_at_scale(double distance_scale, double albedo) {
    return math::cr_pow((1 - albedo) / 0.7, 0.25) * distance_scale * 255;
}

double compute_effective_temp(double ecosphere_radius, double distance, double albedo) {
    return effective_temp_at_scale(compute_distance_scale(ecosphere_radius, distance), albedo);
}

double greenhouse_depth_term(double optical_depth) {
    return math::cr_pow(0.75 * optical_depth + 1, 0.25) - 1;
}

double greenhouse_pressure_term(double surface_pressure) {
    return math::cr_pow(surface_pressure / 1000, 0.25) * 0.43;
}

GreenhouseTerms compute_greenhouse_terms(double optical_depth, double surface_pressure) {
    return {greenhouse_depth_term(optical_depth), greenhouse_pressure_term(surface_pressure)};
}

double remembered_greenhouse_depth(GreenhouseDepthMemo& memo, OpticalDepthClass c) {
    double& slot = memo.depth[c.weight][c.pressure];
    if (std::isnan(slot)) slot = greenhouse_depth_term(optical_depth_of(c));
    return slot;
}

double greenhouse_rise_with_terms(const GreenhouseTerms& terms, double effective_temp) {
    return terms.depth * effective_temp * terms.pressure;
}

double compute_greenhouse_rise(double optical_depth, double effective_temp, double surface_pressure) {
    return greenhouse_rise_with_terms(compute_greenhouse_terms(optical_depth, surface_pressure), effective_temp);
}

double compute_hydrosphere(double volatile_inventory, double radius) {
    double q = EARTH_RADIUS_KM / radius;
    double h = (q * q) * (volatile_inventory * 0.71 / 1000);
    return h <= 1 ? h : 1;
}

CloudTerms compute_cloud_terms(double min_molecular_weight, double radius, double hydrosphere) {
    CloudTerms terms;
    terms.vapour_escapes = min_molecular_weight > 18;
    terms.area = radius * radius * FOUR_PI;
    terms.water = terms.area * hydrosphere * 3.83e15 * 1e-8;
    return terms;
}

double cloud_cover_with_terms(const CloudTerms& terms, double temperature) {
    if (terms.vapour_escapes) return 0;
    double c = math::cr_exp((temperature - 288) * 0.0698) * terms.water * 1.839e-8 / terms.area;
    return c <= 1 ? c : 1;
}

double compute_cloud_cover(double temperature, double min_molecular_weight, double radius,
                           double hydrosphere) {
    return cloud_cover_with_terms(compute_cloud_terms(min_molecular_weight, radius, hydrosphere), temperature);
}

double compute_ice_cover(double hydrosphere, double temperature) {
    double t = temperature <= 328 ? temperature : 328;
    double base = (328 - t) / 90;
    double cap = 1.5 * hydrosphere;
    // Ice is limited by the water there is to freeze: on a cold or dry world
    // the cap is far below the fifth power, whose exact value then does not
    // matter. Four products give that power within a few parts in 1e16 (in
    // the normal range), the library's within one unit in the last place, so
    // a product clear of the cap by 1e-12 decides the comparison and the
    // library call is needed only near it or below it. Hot surfaces hold no
    // ice: the base is then exactly +0, whose fifth power is +0.
    double i;
    if (base == 0) {
        i = 0.0;
    } else {
        double b2 = base * base;
        double lower = b2 * b2 * base * (1 - 1e-12);
        if (lower >= 1e-290 && lower <= 1e290 && cap < lower) return cap <= 1 ? cap : 1;
        i = math::cr_pow(base, 5.0);
    }
    double j = cap < i ? cap : i;
    return j <= 1 ? j : 1;
}

namespace {

// The albedos a pass draws for its four kinds of surface.
struct SurfaceAlbedos {
    double cloud;
    double rock;
    double water;
    double ice;
};

// The four draws of a pass, in their order: the next four outputs taken
// together, or, watched, one by one, each reported as it is made.
[[gnu::always_inline]] inline SurfaceAlbedos draw_surface_albedos(RandomState& r, double surface_pressure) {
    SurfaceAlbedos d;
    // draw(k, value, spread) is the k-th of the four draws.
    auto draw_albedos = [&](auto draw) {
        // Bare rock and frost look different without an atmosphere.
        if (surface_pressure == 0.0) {
            d.cloud = draw(0, 0.52, 0.2);
            d.rock = draw(1, 0.07, 0.3);
            d.water = draw(2, 0.04, 0.2);
            d.ice = draw(3, 0.5, 0.4);
        } else {
            d.cloud = draw(0, 0.52, 0.2);
            d.rock = draw(1, 0.15, 0.1);
            d.water = draw(2, 0.04, 0.2);
            d.ice = draw(3, 0.7, 0.1);
        }
    };
    if (r.observer) {
        draw_albedos([&](int, double value, double spread) { return vary_around(r, value, spread); });
    } else {
        std::uint32_t x[4];
        next_random_u32s(r, x);
        draw_albedos([&](int k, double value, double spread) { return vary_around_from(x[k], value, spread); });
    }
    return d;
}

// The planet's albedo from the covers and the drawn albedos.
[[gnu::always_inline]] inline double albedo_of_surface(const SurfaceAlbedos& d, double water, double cloud,
                                                       double ice) {
    double rock = (1 - water) - ice;
    // How many kinds of surface there are: the sum of three ones and zeros,
    // an exact small whole number, counted as an integer.
    double n = static_cast<double>((water > 0) + (ice > 0) + (rock > 0));
    // Cloud covers each kind of surface in equal shares.
    double share = cloud / n;
    double rock_part = share <= rock ? rock - share : 0;
    double water_part = share < water ? water - share : 0;
    double ice_part = share < ice ? ice - share : 0;
    return (water_part * d.water + (rock_part * d.rock + d.cloud * cloud)) + ice_part * d.ice;
}

// The temperature a pass ends with for the albedo it drew: the effective
// temperature plus the greenhouse rise on it.
inline double temperature_for_albedo(const GreenhouseTerms& greenhouse, double scale, double albedo) {
    double te = effective_temp_at_scale(scale, albedo);
    return greenhouse_rise_with_terms(greenhouse, te) + te;
}

// The same with the fourth root taken as two square roots: within a few
// parts in 1e16 of the library's power, so within 1e-12 of the temperature
// above, relatively, by the same operations after it.
inline double temperature_for_albedo_near(const GreenhouseTerms& greenhouse, double scale, double albedo) {
    double te = std::sqrt(std::sqrt((1 - albedo) / 0.7)) * scale * 255;
    return greenhouse_rise_with_terms(greenhouse, te) + te;
}

enum class Change { more_than_a_kelvin, at_most_a_kelvin, too_close_to_tell };

// Whether two temperatures differ by more than 1 K, told from values that
// each lie within 1e-12 of theirs, relatively; the slack allows a thousand
// times that. (A NaN or an infinity is too close to tell.)
inline Change change_between_near(double next, double t) {
    double d = std::fabs(next - t);
    double slack = 1e-9 * (std::fabs(next) + std::fabs(t));
    if (d > 1 + slack) return Change::more_than_a_kelvin;
    if (d < 1 - slack) return Change::at_most_a_kelvin;
    return Change::too_close_to_tell;
}

// The climate of a planet without a drop of water (hydrosphere +0), from the
// exact start temperature t. Every pass then has water, cloud and ice cover
// +0 whatever its temperature: no water to be liquid; ice at most 1.5 x +0;
// cloud exp(...) x +0 x ... / area, which is +0 while the exponential is
// finite (a start below 10,000 K) or vapour escapes. The albedo is then a
// function of the draws alone, and a pass's temperature matters only for the
// test that ends the iteration, until the last pass, whose temperature is
// kept. So a pass's temperature is carried as its near value, and the
// library's power is taken for the last pass, and for both temperatures of
// a test too close to tell from the near values.
//
// Returns false, having drawn nothing for the pass at hand, when a start
// temperature is 10,000 K or more (or not a number) while vapour stays;
// t is then that start temperature, exact, and the ordinary passes go on
// from it.
bool settle_dry_surface(RandomState& r, Planet& planet, const GreenhouseTerms& greenhouse, double scale,
                        const CloudTerms& clouds, double& t) {
    const double p = planet.surface_pressure;
    double t_near = t;
    bool exact = true;
    double albedo_before = 0.0;  // the albedo that gave t_near, when it is not exact
    for (;;) {
        if (!clouds.vapour_escapes && !(t_near < 10000)) {
            t = exact ? t_near : temperature_for_albedo(greenhouse, scale, albedo_before);
            return false;
        }
        const double a = albedo_of_surface(draw_surface_albedos(r, p), 0.0, 0.0, 0.0);
        const double next_near = temperature_for_albedo_near(greenhouse, scale, a);
        const Change change = change_between_near(next_near, t_near);
        if (change == Change::more_than_a_kelvin) {
            t_near = next_near;
            exact = false;
            albedo_before = a;
            continue;
        }
        const double next = temperature_for_albedo(greenhouse, scale, a);
        if (change == Change::too_close_to_tell) {
            const double before = exact ? t_near : temperature_for_albedo(greenhouse, scale, albedo_before);
            if (std::fabs(next - before) > 1) {
                t_near = next;
                exact = true;
                continue;
            }
        }
        planet.hydrosphere = 0.0;
        planet.cloud_cover = 0.0;
        planet.ice_cover = 0.0;
        planet.albedo = a;
        planet.surface_temp = next;
        return true;
    }
}

}  // namespace

double compute_albedo(RandomState& r, double water, double cloud, double ice, double surface_pressure) {
    return albedo_of_surface(draw_surface_albedos(r, surface_pressure), water, cloud, ice);
}

void settle_surface_temperature(GenerationState& g, Planet& planet) {
    const double m = planet.min_molecular_weight;
    const double p = planet.surface_pressure;
    // The atmosphere's greenhouse terms, the distance scale and the water
    // there is do not change while the temperature settles: each is taken
    // once per planet. The optical depth is one of a few values, so its
    // greenhouse term is remembered by the depth's class, for every planet
    // the generation makes.
    const GreenhouseTerms greenhouse{remembered_greenhouse_depth(g.greenhouse_depths, classify_optical_depth(m, p)),
                                     greenhouse_pressure_term(p)};
    const double scale = compute_distance_scale(g.star.ecosphere_radius, planet.distance);
    // The effective temperature for a start albedo of 0.39, its albedo factor
    // ((1 - 0.39) / 0.7)^0.25 as stored, plus greenhouse.
    double te0 = scale * 0.9661797896193187 * 255;
    double t = greenhouse_rise_with_terms(greenhouse, te0) + te0;
    if (!(std::fabs(t - (t - 5)) > 1)) {
        planet.hydrosphere = 0;
        planet.cloud_cover = 0;
        planet.ice_cover = 0;
        planet.albedo = 0;
        planet.surface_temp = t;
        return;
    }
    const double h = compute_hydrosphere(planet.volatile_inventory, planet.radius);
    const CloudTerms clouds = compute_cloud_terms(m, planet.radius, h);
    // Without a drop of water (and with a planet of some size), every pass
    // has the same covers; watched, every draw goes by the ordinary passes.
    const bool dry = h == 0 && !std::signbit(h) && clouds.area > 0 && clouds.area < HUGE_VAL;
    if (dry && !g.random.observer && settle_dry_surface(g.random, planet, greenhouse, scale, clouds, t)) return;
    for (;;) {
        double c = cloud_cover_with_terms(clouds, t);
        double i = compute_ice_cover(h, t);
        double w = (t <= 273 || t >= planet.boiling_point) ? 0 : h;  // liquid only between freezing and boiling
        double a = compute_albedo(g.random, w, c, i, p);
        double te = effective_temp_at_scale(scale, a);
        double next = greenhouse_rise_with_terms(greenhouse, te) + te;
        if (std::fabs(next - t) > 1) {
            t = next;
            continue;
        }
        planet.hydrosphere = w;
        planet.cloud_cover = c;
        planet.ice_cover = i;
        planet.albedo = a;
        planet.surface_temp = next;
        return;
    }
}

}  // namespace orrery
