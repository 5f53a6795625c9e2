// The run's shortcuts (an eccentricity bound that spares most passes a pow,
// the runs of dusty bands, remembered reduced masses, the ice cover's cap)
// must decide and compute exactly what the plain formulas do.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/signature.h>

#include "accretion/accretion.h"
#include "core_test_support.h"
#include "math/correctly_rounded.h"
#include "environment/environment.h"
#include "support/golden.h"

namespace orrery::testing {
namespace {

double exact_eccentricity(std::uint32_t x) {
    RandomState r;
    return eccentricity_from_output(r, x);
}

TEST(FastPaths, EccentricityBoundCoversEveryOutputOfItsBlock) {
    // The eccentricity falls as the output grows, so a block's largest value
    // is at its first output; the bound must cover it and stay close to it.
    for (std::uint32_t block = 0; block < 256; ++block) {
        std::uint32_t first = block << 24;
        std::uint32_t last = first | 0x00ffffffu;
        double top = exact_eccentricity(first);
        EXPECT_GE(eccentricity_upper_bound(first), top) << "block " << block;
        EXPECT_LE(eccentricity_upper_bound(first), top + 1e-6) << "block " << block;
        EXPECT_EQ(eccentricity_upper_bound(first), eccentricity_upper_bound(last)) << "block " << block;
        EXPECT_GE(eccentricity_upper_bound(last), exact_eccentricity(last)) << "block " << block;
    }
    std::mt19937 rng(5);
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t x = rng();
        ASSERT_GE(eccentricity_upper_bound(x), exact_eccentricity(x)) << "output " << x;
    }
}

TEST(FastPaths, TheSplitEccentricityDrawIsTheWholeDraw) {
    RandomState whole;
    RandomState split;
    seed_random(whole, 77u);
    seed_random(split, 77u);
    for (int i = 0; i < 2000; ++i) {
        double a = draw_eccentricity(whole);
        double b = eccentricity_from_output(split, next_random_u32(split));
        ASSERT_TRUE(same_double(a, b)) << "draw " << i;
    }
    EXPECT_EQ(whole.outputs, split.outputs);
}

class SilentObserver final : public DrawObserver {
public:
    void on_draw(const char*, int, double, double, std::uint32_t, double) override { ++draws; }
    std::uint64_t draws = 0;
};

struct Outcome {
    std::string text;  // progress, then report
    std::vector<Planet> planets;
    Star star;
    GenerationCounts counts;
};

class UncountedAccretion final : public AccretionObserver {
public:
    void on_event(const AccretionEvent&) override {}
};

enum class Mode { plain, checked, watched, told };

Outcome generate(std::uint32_t seed, Mode mode) {
    auto g = std::make_unique<GenerationState>();
    Outcome o;
    StringProgress progress(o.text);
    SilentObserver observer;
    UncountedAccretion listener;
    // Checking makes every pass also take the exact eccentricity and the
    // walk over all bands, and throws if the shortcut disagrees; watching
    // takes the exact eccentricity on every pass, as a draw trace needs, and
    // so does telling the accretion to an observer.
    g->accretion.check_invariants = mode == Mode::checked;
    if (mode == Mode::watched) g->random.observer = &observer;
    run_stages_for_seed(*g, seed, &progress, mode == Mode::told ? &listener : nullptr);
    g->random.observer = nullptr;
    append_system_report(o.text, g->star, g->planets);
    o.planets = g->planets;
    o.star = g->star;
    o.counts = g->counts;
    if (mode == Mode::watched) {
        EXPECT_EQ(observer.draws, g->random.outputs) << "seed " << seed;
    }
    return o;
}

void expect_same_outcome(const Outcome& a, const Outcome& b, std::uint32_t seed) {
    ASSERT_EQ(a.text, b.text) << "seed " << seed;
    ASSERT_EQ(a.planets.size(), b.planets.size()) << "seed " << seed;
    // Planet and Star hold doubles and ints only; padding is not compared.
    for (std::size_t i = 0; i < a.planets.size(); ++i) {
        const Planet& p = a.planets[i];
        const Planet& q = b.planets[i];
        const double pa[] = {p.distance, p.eccentricity, p.mass, p.radius, p.density, p.year_days,
                             p.day_hours, p.escape_velocity, p.surface_accel, p.surface_gravity,
                             p.rms_velocity, p.min_molecular_weight, p.volatile_inventory, p.surface_pressure,
                             p.boiling_point, p.albedo, p.surface_temp, p.hydrosphere, p.cloud_cover, p.ice_cover};
        const double qa[] = {q.distance, q.eccentricity, q.mass, q.radius, q.density, q.year_days,
                             q.day_hours, q.escape_velocity, q.surface_accel, q.surface_gravity,
                             q.rms_velocity, q.min_molecular_weight, q.volatile_inventory, q.surface_pressure,
                             q.boiling_point, q.albedo, q.surface_temp, q.hydrosphere, q.cloud_cover, q.ice_cover};
        for (std::size_t k = 0; k < std::size(pa); ++k)
            ASSERT_TRUE(same_double(pa[k], qa[k])) << "seed " << seed << " planet " << i + 1 << " field " << k;
        ASSERT_EQ(p.axial_tilt, q.axial_tilt) << "seed " << seed << " planet " << i + 1;
    }
    EXPECT_EQ(a.counts.accretion_passes, b.counts.accretion_passes) << "seed " << seed;
    EXPECT_EQ(a.counts.draws_after_pipeline, b.counts.draws_after_pipeline) << "seed " << seed;
}

TEST(FastPaths, CheckedWatchedAndToldGenerationsAgreeWithThePlainOne) {
    std::vector<std::uint32_t> seeds = golden_seeds();
    for (std::uint32_t s = 1; s <= 300; ++s) seeds.push_back(s);
    for (std::uint32_t s : {0x7fffffffu, 0x80000000u, 0xfffffff0u}) seeds.push_back(s);
    for (std::uint32_t seed : seeds) {
        Outcome plain = generate(seed, Mode::plain);
        Outcome checked;
        ASSERT_NO_THROW(checked = generate(seed, Mode::checked)) << "seed " << seed;
        expect_same_outcome(plain, checked, seed);
        expect_same_outcome(plain, generate(seed, Mode::watched), seed);
        expect_same_outcome(plain, generate(seed, Mode::told), seed);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// The straightforward formula, with the library's power always taken.
double ice_cover_by_the_formula(double hydrosphere, double temperature) {
    double t = temperature <= 328 ? temperature : 328;
    double i = math::cr_pow((328 - t) / 90, 5.0);
    double j = 1.5 * hydrosphere < i ? 1.5 * hydrosphere : i;
    return j <= 1 ? j : 1;
}

TEST(FastPaths, IceCoverMatchesTheFormulaAtAndAroundItsCap) {
    std::vector<double> temperatures = {-50.0, 0.0, 3.0, 150.0, 238.0, 273.0, 300.0, 327.9, 327.999999,
                                        328.0, 329.0, 500.0, std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> t_dist(0.0, 330.0);
    for (int i = 0; i < 3000; ++i) temperatures.push_back(t_dist(rng));
    for (double t : temperatures) {
        std::vector<double> hydrospheres = {0.0, -0.0, 1e-300, 1e-12, 0.001, 0.05, 0.5, 2.0 / 3.0, 1.0, 7.0};
        // Caps on both sides of the fifth power, down to a unit in the last
        // place, where the shortcut must leave the decision to the library.
        double power = math::cr_pow((328 - (t <= 328 ? t : 328)) / 90, 5.0);
        double h = power / 1.5;
        if (std::isfinite(h) && h > 0) {
            for (int k = 0; k < 4; ++k) {
                hydrospheres.push_back(h);
                h = std::nextafter(h, 0.0);
            }
            h = power / 1.5;
            for (int k = 0; k < 4; ++k) hydrospheres.push_back(h = std::nextafter(h, 2.0));
            hydrospheres.push_back(power / 1.5 * (1 + 1e-12));
            hydrospheres.push_back(power / 1.5 * (1 - 1e-12));
        }
        for (double hyd : hydrospheres)
            ASSERT_TRUE(same_double(ice_cover_by_the_formula(hyd, t), compute_ice_cover(hyd, t)))
                << "hydrosphere " << hyd << " temperature " << t;
    }
}

// The climate iteration as the model writes it: every cover taken at every
// pass, every power and exponential taken, each draw made on its own.
struct Climate {
    double hydrosphere = 0.0;
    double cloud_cover = 0.0;
    double ice_cover = 0.0;
    double albedo = 0.0;
    double surface_temp = 0.0;
    std::uint64_t outputs = 0;
};

Climate climate_by_the_formula(const Planet& p, double ecosphere, RandomState r) {
    const double m = p.min_molecular_weight;
    const double pressure = p.surface_pressure;
    const double tau = compute_optical_depth(m, pressure);
    auto temperature = [&](double te) {
        return (math::cr_pow(0.75 * tau + 1, 0.25) - 1) * te * (math::cr_pow(pressure / 1000, 0.25) * 0.43) + te;
    };
    Climate c;
    double te0 = std::sqrt(ecosphere / p.distance) * 0.9661797896193187 * 255;
    double t = temperature(te0);
    if (!(std::fabs(t - (t - 5)) > 1)) {
        c.surface_temp = t;
        return c;
    }
    for (;;) {
        double q = 6378 / p.radius;
        double h = (q * q) * (p.volatile_inventory * 0.71 / 1000);
        h = h <= 1 ? h : 1;
        double cloud = 0;
        if (!(m > 18)) {
            double area = p.radius * p.radius * 12.5663706144;
            double water = area * h * 3.83e15 * 1e-8;
            cloud = math::cr_exp((t - 288) * 0.0698) * water * 1.839e-8 / area;
            cloud = cloud <= 1 ? cloud : 1;
        }
        double ice = ice_cover_by_the_formula(h, t);
        double w = (t <= 273 || t >= p.boiling_point) ? 0 : h;
        bool bare = pressure == 0.0;
        double cloud_albedo = vary_around(r, 0.52, 0.2);
        double rock_albedo = bare ? vary_around(r, 0.07, 0.3) : vary_around(r, 0.15, 0.1);
        double water_albedo = vary_around(r, 0.04, 0.2);
        double ice_albedo = bare ? vary_around(r, 0.5, 0.4) : vary_around(r, 0.7, 0.1);
        double rock = (1 - w) - ice;
        double n = (w > 0 ? 1.0 : 0.0) + (ice > 0 ? 1.0 : 0.0) + (rock > 0 ? 1.0 : 0.0);
        double share = cloud / n;
        double rock_part = share <= rock ? rock - share : 0;
        double water_part = share < w ? w - share : 0;
        double ice_part = share < ice ? ice - share : 0;
        double a = (water_part * water_albedo + (rock_part * rock_albedo + cloud_albedo * cloud)) +
                   ice_part * ice_albedo;
        double next = temperature(math::cr_pow((1 - a) / 0.7, 0.25) * std::sqrt(ecosphere / p.distance) * 255);
        if (std::fabs(next - t) > 1) {
            t = next;
            continue;
        }
        c.hydrosphere = w;
        c.cloud_cover = cloud;
        c.ice_cover = ice;
        c.albedo = a;
        c.surface_temp = next;
        c.outputs = r.outputs;
        return c;
    }
}

// The planet's climate as the generation settles it, from the generator r.
Climate settled_climate(const Planet& start, double ecosphere, const RandomState& r) {
    auto g = fresh_generation();
    g->random = r;
    g->star.ecosphere_radius = ecosphere;
    Planet p = start;
    settle_surface_temperature(*g, p);
    return {p.hydrosphere, p.cloud_cover, p.ice_cover, p.albedo, p.surface_temp, g->random.outputs};
}

void expect_same_climate(const Climate& want, const Climate& got, const std::string& where) {
    EXPECT_TRUE(same_double(want.hydrosphere, got.hydrosphere)) << where;
    EXPECT_TRUE(same_double(want.cloud_cover, got.cloud_cover)) << where;
    EXPECT_TRUE(same_double(want.ice_cover, got.ice_cover)) << where;
    EXPECT_TRUE(same_double(want.albedo, got.albedo)) << where;
    EXPECT_TRUE(same_double(want.surface_temp, got.surface_temp)) << where;
    EXPECT_EQ(want.outputs, got.outputs) << where << ": draws";
}

// A rocky planet of Mercury's size with no volatiles, at that distance from
// an ecosphere of 1 AU.
Planet dry_planet(double distance, double min_molecular_weight, double surface_pressure) {
    Planet p;
    p.distance = distance;
    p.radius = 2440;
    p.min_molecular_weight = min_molecular_weight;
    p.volatile_inventory = 0.0;
    p.surface_pressure = surface_pressure;
    p.boiling_point = 0.0;
    return p;
}

TEST(FastPaths, ClimateOfDryAndWetPlanetsMatchesTheFormula) {
    // Planets without water, whose passes carry near temperatures: airless
    // or (as the pipeline never makes them) with a pressure, losing vapour or
    // keeping it, from frozen to beyond 10,000 K, where an exponential that
    // overflows leaves a cloud cover of 1 and the ordinary passes take over,
    // and around there, where the iteration crosses the line back and forth.
    // Planets with water, which take the ordinary passes throughout.
    struct Case {
        Planet planet;
        const char* what;
    };
    std::vector<Case> cases;
    for (double distance : {40.0, 1.0, 0.3, 6.8e-4, 6.2e-4, 5.8e-4, 5.3e-4, 4e-4})
        for (double weight : {40.0, 10.0})
            for (double pressure : {0.0, 2000.0}) cases.push_back({dry_planet(distance, weight, pressure), "dry"});
    for (double distance : {2.0, 1.0, 0.7, 0.3}) {
        Planet wet = dry_planet(distance, 10.0, 1000.0);
        wet.radius = 6378;
        wet.volatile_inventory = 1000.0;
        wet.boiling_point = 373.0;
        cases.push_back({wet, "wet"});
    }
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 80; ++seed) {
            RandomState r;
            seed_random(r, seed);
            std::string where = std::string(c.what) + " planet at " + std::to_string(c.planet.distance) +
                                " AU, weight " + std::to_string(c.planet.min_molecular_weight) + ", pressure " +
                                std::to_string(c.planet.surface_pressure) + ", seed " + std::to_string(seed);
            expect_same_climate(climate_by_the_formula(c.planet, 1.0, r), settled_climate(c.planet, 1.0, r), where);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(FastPaths, DryClimateTellsChangesOfAboutAKelvinExactly) {
    // An airless dry planet's albedo is its rock draw (the other three draws
    // are multiplied by 0), and a larger output gives a larger albedo, so a
    // cooler pass. Outputs next to the one whose pass is exactly 1 K cooler
    // than the pass before give changes within 1e-8 of a kelvin on either
    // side, too close to tell from near temperatures: the library's powers
    // must decide, whether the temperature before was the start (exact) or
    // a near one.
    const Planet planet = dry_planet(1.0, 40.0, 0.0);
    auto temperature_for = [&](std::uint32_t rock_output) {
        double u = (static_cast<double>(rock_output) + 0.5) * 2.3283064365386963e-10;
        double a = u * (0.3 + 0.3) + (0.07 - 0.3);
        return math::cr_pow((1 - a) / 0.7, 0.25) * std::sqrt(1.0 / 1.0) * 255;
    };
    // The last output whose pass is at most 1 K cooler than reference.
    auto last_within_a_kelvin_below = [&](double reference) {
        std::uint32_t lo = 0;
        std::uint32_t hi = 0xffffffffu;
        while (hi - lo > 1) {
            std::uint32_t mid = lo + (hi - lo) / 2;
            (std::fabs(temperature_for(mid) - reference) > 1 ? hi : lo) = mid;
        }
        return lo;
    };
    const std::uint32_t OTHER = 0x80000000u;  // the cloud, water and ice draws
    auto pass = [&](std::uint32_t rock) { return std::vector<std::uint32_t>{OTHER, rock, OTHER, OTHER}; };
    const std::uint32_t hottest = 0;
    const std::uint32_t inside = last_within_a_kelvin_below(temperature_for(hottest));
    const std::uint32_t outside = inside + 1;
    ASSERT_LE(std::fabs(temperature_for(hottest) - temperature_for(inside)), 1.0);
    ASSERT_GT(std::fabs(temperature_for(hottest) - temperature_for(outside)), 1.0);
    ASSERT_LT(std::fabs(temperature_for(hottest) - temperature_for(outside)), 1 + 1e-7);
    const std::vector<std::vector<std::vector<std::uint32_t>>> streams = {
        {pass(hottest), pass(inside)},                                  // settles on a near temperature
        {pass(hottest), pass(outside), pass(outside)},                  // goes on, then settles on an exact one
        {pass(hottest), pass(outside), pass(outside + 0x40000000u),     // and from an exact one, far
         pass(outside + 0x40000000u)},
    };
    for (std::size_t k = 0; k < streams.size(); ++k) {
        std::vector<std::uint32_t> outputs;
        for (const auto& p : streams[k]) outputs.insert(outputs.end(), p.begin(), p.end());
        RandomState r;
        seed_random(r, 1u);
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            r.words[i] = untemper(outputs[i]);
            r.tempered[i] = outputs[i];
        }
        r.index = 0;
        Climate want = climate_by_the_formula(planet, 1.0, r);
        ASSERT_EQ(4 * streams[k].size(), want.outputs) << "stream " << k;
        expect_same_climate(want, settled_climate(planet, 1.0, r), "stream " + std::to_string(k));
    }
}

// The radius of a cold body as the model writes it, every power taken.
double radius_by_the_formula(int is_gas_giant, int orbit_zone, double mass) {
    double weight;
    double number;
    if (orbit_zone == 1) {
        weight = is_gas_giant ? 9.5 : 15.0;
        number = is_gas_giant ? 4.5 : 8.0;
    } else if (orbit_zone == 2) {
        weight = is_gas_giant ? 2.47 : 10.0;
        number = is_gas_giant ? 2.0 : 5.0;
    } else {
        weight = is_gas_giant ? 7.0 : 10.0;
        number = is_gas_giant ? 4.0 : 5.0;
    }
    double a = math::cr_pow(weight * number, 0.3333333333333333);
    double n = 1.4361871333769151e24 / (a * 6.485e12);
    double c = math::cr_pow(mass, 0.6666666666666666) *
               (4.0032e-8 * math::cr_pow(weight, 1.3333333333333333) * 1.581575232928835e22) /
               (number * number * 6.485e12);
    return math::cr_pow(mass, 0.3333333333333333) * (n / (c + 1)) / 100000.0;
}

TEST(FastPaths, RadiusWithRememberedCompositionTermsMatchesTheFormula) {
    // Every composition (both kinds in zones 1 to 3, and zones the table
    // does not name), over masses from a small moon to a heavy giant.
    std::mt19937_64 rng(5);
    std::vector<double> masses = {1e-15, 1e-9, 3e-6, 1e-3, 2e-3};
    for (int i = 0; i < 500; ++i) masses.push_back(std::ldexp(1.0 + (rng() % 1000000) / 1e6, -int(rng() % 50)));
    for (int giant : {0, 1})
        for (int zone : {1, 2, 3, 0, 7})
            for (double m : masses)
                ASSERT_TRUE(same_double(radius_by_the_formula(giant, zone, m), radius_from_composition(giant, zone, m)))
                    << "gas giant " << giant << " zone " << zone << " mass " << m;
}

TEST(FastPaths, RememberedGreenhouseDepthIsTheFormulasValue) {
    // Weights and pressures on every side of every class boundary, NaN
    // included, each asked twice: the first answer computes the term, the
    // second is remembered.
    const double weights[] = {-1.0, 0.0, 5.0, 9.999, 10.0, 15.0, 20.0, 29.0, 30.0, 44.0, 45.0, 99.0,
                              100.0, 1e6, std::numeric_limits<double>::quiet_NaN()};
    const double pressures[] = {0.0, 4999.0, 5000.0, 9999.0, 10000.0, 29999.0, 30000.0, 49999.0,
                                50000.0, 69999.0, 70000.0, 1e9, std::numeric_limits<double>::quiet_NaN()};
    GreenhouseDepthMemo memo;
    for (int round = 0; round < 2; ++round)
        for (double m : weights)
            for (double p : pressures) {
                double tau = compute_optical_depth(m, p);
                double formula = math::cr_pow(0.75 * tau + 1, 0.25) - 1;
                ASSERT_TRUE(same_double(formula, remembered_greenhouse_depth(memo, classify_optical_depth(m, p))))
                    << "weight " << m << " pressure " << p << " round " << round;
                ASSERT_TRUE(same_double(formula, compute_greenhouse_terms(tau, p).depth));
            }
}

TEST(FastPaths, RememberedReducedMassIsTheLibraryValue) {
    // Far more masses than the memory has slots, each asked twice at once and
    // again later, so that slots are shared, overwritten and hit.
    AccretionState acc;
    std::mt19937_64 rng(9);
    std::vector<double> masses = {0.0, SEED_MASS, 1e-3, 1.0, 3e-6};
    for (int i = 0; i < 2000; ++i) masses.push_back(std::ldexp(1.0 + (rng() % 1000000) / 1e6, -int(rng() % 60)));
    for (int round = 0; round < 2; ++round) {
        for (double m : masses) {
            ASSERT_TRUE(same_double(reduced_mass_of(m), remembered_reduced_mass(acc, m))) << "mass " << m;
            ASSERT_TRUE(same_double(reduced_mass_of(m), remembered_reduced_mass(acc, m))) << "mass " << m;
        }
    }
}

TEST(FastPaths, SweepsSharingAnOrbitMatchSweepsOnTheirOwn) {
    // One growth's sweeps share the orbit's terms and start their walk over
    // the bands where the previous sweep's began. Masses that rise, fall back
    // and jump (reaches that widen and narrow by many bands at once), on a
    // disc of many bands of every kind, must give what a sweep on its own
    // gives, to the bit, and leave the same zone behind.
    auto make_disc = [] {
        auto g = fresh_generation(7);
        AccretionState& acc = g->accretion;
        acc.cloud_eccentricity = 0.2;
        acc.dust_density = 2e-3;
        double edge = 0.0;
        for (int i = 0; i < 40; ++i) {
            double next = 0.05 * std::pow(1.2, i);
            acc.dust_bands.push_back(DustBand{edge, next, i % 3 != 1, i % 4 != 2});
            edge = next;
        }
        return g;
    };
    auto shared = make_disc();
    auto alone = make_disc();
    const double a = 2.0, e = 0.3, crit = 1e-5;
    GrowthOrbit orbit = growth_orbit(*shared, a, e, crit);
    const double masses[] = {SEED_MASS, 1e-9, 1e-6, 3e-5, 1e-3, 1e-8, 0.5, 1e-12, 2e-5, 2e-5, 1e-15, 0.9};
    for (double m : masses) {
        double mu = m == SEED_MASS ? seed_reduced_mass() : reduced_mass_of(m);
        double got = sweep_dust(*shared, orbit, m, mu);
        double want = sweep_dust(*alone, m, a, e, crit);
        ASSERT_TRUE(same_double(want, got)) << "mass " << m;
        ASSERT_GT(want, 0.0) << "mass " << m;
        ASSERT_TRUE(same_double(alone->accretion.sweep_inner, shared->accretion.sweep_inner)) << "mass " << m;
        ASSERT_TRUE(same_double(alone->accretion.sweep_outer, shared->accretion.sweep_outer)) << "mass " << m;
        ASSERT_TRUE(same_double(alone->accretion.reduced_mass, shared->accretion.reduced_mass)) << "mass " << m;
    }
    EXPECT_TRUE(same_double(reduced_mass_of(SEED_MASS), seed_reduced_mass()));
}

// FNV-1a over each seed's progress lines then report, in seed order (what
// `orrery-lab bench --seeds 1..5000` prints as its signature, kept in
// tests/golden/bench-signatures.txt). The value was
// produced by the first, plain version of the core, before any of the
// shortcuts above; a change of the model itself changes it. An observer of
// the accretion leaves it as it is.
TEST(FastPaths, FiveThousandSeedsKeepTheirSignature) {
    for (bool told : {false, true}) {
        Generator generator;
        System system;
        std::string text;
        UncountedAccretion listener;
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (std::uint32_t seed = 1; seed <= 5000; ++seed) {
            text.clear();
            StringProgress progress(text);
            generator.generate(seed, system, &progress, told ? &listener : nullptr);
            append_report(text, system);
            for (unsigned char c : text) {
                hash ^= c;
                hash *= 0x100000001b3ull;
            }
        }
        EXPECT_EQ(signature_hex(hash), golden_signature("1..5000")) << (told ? "with" : "without") << " an accretion observer";
    }
}

}  // namespace
}  // namespace orrery::testing
