// Small systems written by hand, for the edges the sweep meets rarely or
// never: an airless world, a cold giant and a hot one, the Solar System's
// belt, planets packed with no gap, air of each published mixture, air the
// planet cannot hold or that freezes out, and the pieces of names.
#include <orrery/orrery.h>

#include <gtest/gtest.h>

#include <string>

#include "math/correctly_rounded.h"
#include "worlds/air.h"
#include "worlds/names.h"
#include "worlds/physics.h"

namespace orrery {
namespace {

Star sun() {
    Star s;
    s.mass_ratio = 1.0;
    s.luminosity_ratio = 1.0;
    s.age = 4.6e9;
    s.ecosphere_radius = 1.0;
    s.greenhouse_radius = 0.93;
    return s;
}

Planet earth() {
    Planet p;
    p.distance = 1.0;
    p.eccentricity = 0.0167;
    p.mass = 3.0e-6;
    p.orbit_zone = 1;
    p.radius = 6378;
    p.density = 5.5;
    p.min_molecular_weight = 5.0;
    p.surface_pressure = 1013.25;
    p.surface_temp = 288;
    p.boiling_point = 373;
    p.hydrosphere = 0.71;
    p.cloud_cover = 0.5;
    p.ice_cover = 0.03;
    p.albedo = 0.3;
    return p;
}

Planet giant(double distance) {
    Planet p;
    p.distance = distance;
    p.eccentricity = 0.048;
    p.mass = 9.55e-4;
    p.is_gas_giant = 1;
    p.orbit_zone = 3;
    p.radius = 71492;
    p.density = 1.33;
    p.albedo = 0.5;
    p.surface_pressure = p.surface_temp = p.boiling_point = p.hydrosphere = HUGE_VALUE;
    return p;
}

System system_of(std::vector<Planet> planets, std::uint32_t seed = 7) {
    System s;
    s.seed = seed;
    s.star = sun();
    s.planets = std::move(planets);
    return s;
}

double sum(const Air& air) {
    double total = 0.0;
    for (double v : air.partial_pressure) total += v;
    return total;
}

double pp(const Air& air, Gas g) { return air.partial_pressure[static_cast<int>(g)]; }

TEST(WorldsFixtures, AirlessRockHasNoAirNoRingsAndAtMostAnImpactMoon) {
    Planet moonlike = earth();
    moonlike.surface_pressure = 0;
    moonlike.hydrosphere = 0;
    moonlike.ice_cover = 0;
    moonlike.min_molecular_weight = 80;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        const Worlds w = make_worlds(system_of({moonlike}, seed));
        const World& world = w.planets.at(0);
        EXPECT_EQ(world.world_class, WorldClass::rocky);
        EXPECT_EQ(world.air.verdict, Breath::no_air);
        EXPECT_STREQ(world.air.mixture, "");
        EXPECT_EQ(sum(world.air), 0.0);
        EXPECT_TRUE(world.air.reasons.empty());
        EXPECT_EQ(world.rings.present, 0);
        ASSERT_LE(world.moons.size(), 1u);
        if (!world.moons.empty()) {
            EXPECT_EQ(world.moons[0].impact, 1);
        }
    }
}

// A cold giant (Jupiter's orbit) has icy moons and icy rings and is a class
// I giant; a hot one (0.05 AU) is class IV with rocky moons, if any fit in
// its small Hill sphere, and dusty rings.
TEST(WorldsFixtures, ColdAndHotGiants) {
    const Worlds cold = make_worlds(system_of({giant(5.2)}));
    const World& jupiter = cold.planets.at(0);
    EXPECT_EQ(jupiter.world_class, WorldClass::ammonia_giant) << jupiter.equilibrium_temp;
    EXPECT_NEAR(jupiter.equilibrium_temp, 102.6, 0.5);  // 278.3 (0.5)^(1/4) / sqrt(5.2)
    ASSERT_GE(jupiter.moons.size(), 2u);
    for (const Moon& m : jupiter.moons) {
        EXPECT_EQ(m.icy, 1);
        EXPECT_EQ(m.density, 1.9);
        EXPECT_EQ(m.impact, 0);
    }
    EXPECT_EQ(jupiter.rings.present, 1);
    EXPECT_EQ(jupiter.rings.icy, 1);
    // Jupiter's Hill radius is about 53 million km at periapsis.
    EXPECT_NEAR(jupiter.hill_radius / 1e6, 50.6, 0.5);

    const Worlds hot = make_worlds(system_of({giant(0.05)}));
    const World& roaster = hot.planets.at(0);
    EXPECT_EQ(roaster.world_class, WorldClass::alkali_giant) << roaster.equilibrium_temp;
    for (const Moon& m : roaster.moons) EXPECT_EQ(m.icy, 0);
    EXPECT_EQ(roaster.rings.icy, 0);
    for (const Moon& m : roaster.moons) EXPECT_LT(m.distance * (1 + m.eccentricity), 0.49 * roaster.hill_radius);
}

// Mars and Jupiter leave the gap of the main belt: one asteroid belt
// between them, within Mars's aphelion and Jupiter's perihelion, and the
// outer belt beyond Jupiter. Venus and Earth, close together, leave none.
TEST(WorldsFixtures, SolarSystemHasItsMainBelt) {
    Planet venus = earth(), mars = earth();
    venus.distance = 0.723;
    venus.eccentricity = 0.0068;
    venus.mass = 2.45e-6;
    mars.distance = 1.524;
    mars.eccentricity = 0.0934;
    mars.mass = 3.23e-7;
    const System s = system_of({venus, earth(), mars, giant(5.203)});
    const Worlds w = make_worlds(s);
    ASSERT_EQ(w.belts.size(), 2u);
    const Belt& main = w.belts[0];
    EXPECT_EQ(main.outer, 0);
    EXPECT_EQ(main.inner_planet, 3);
    EXPECT_EQ(main.outer_planet, 4);
    EXPECT_GT(main.inner_edge, 1.524 * 1.0934);
    EXPECT_LT(main.outer_edge, 5.203 * (1 - 0.048));
    EXPECT_GT(main.mass, 0.25e-9);
    EXPECT_LT(main.mass, 5e-9);
    const Belt& kuiper = w.belts[1];
    EXPECT_EQ(kuiper.outer, 1);
    EXPECT_EQ(kuiper.inner_planet, 4);
    EXPECT_GT(kuiper.inner_edge, 5.203 * 1.31);
}

TEST(WorldsFixtures, PackedPlanetsLeaveOnlyTheOuterBelt) {
    std::vector<Planet> planets;
    for (double a = 0.4; a < 3.0; a *= 1.35) {
        Planet p = earth();
        p.distance = a;
        p.eccentricity = 0.02;
        planets.push_back(p);
    }
    // Listed out of distance order, as a merge can leave them.
    std::swap(planets[1], planets[4]);
    const Worlds w = make_worlds(system_of(planets));
    ASSERT_EQ(w.belts.size(), 1u);
    EXPECT_EQ(w.belts[0].outer, 1);
    EXPECT_EQ(w.belts[0].inner_planet, 7);  // the farthest planet, listed 7th
}

TEST(WorldsFixtures, NoPlanetsNoBelts) {
    const Worlds w = make_worlds(system_of({}));
    EXPECT_TRUE(w.planets.empty());
    EXPECT_TRUE(w.belts.empty());
    EXPECT_FALSE(w.star_name.empty());
}

// Each climate picks its published mixture, and the verdicts follow.
TEST(WorldsFixtures, AirOfEachMixture) {
    struct Case {
        const char* what;
        double temp, pressure, mmw, hydrosphere, age;
        int runaway;
        const char* mixture;
    };
    const Case cases[] = {
        {"Earth", 288, 1013.25, 5, 0.71, 4.6e9, 0, "earth"},
        {"young Earth", 288, 1013.25, 5, 0.71, 1.0e9, 0, "archean"},
        {"Venus", 737, 92100, 5, 0, 4.6e9, 1, "venus"},
        {"Mars", 210, 6.36, 5, 0, 4.6e9, 0, "mars"},
        {"Titan", 94, 1467, 5, 0, 4.6e9, 0, "titan"},
        {"holds hydrogen", 150, 50000, 1.5, 0, 4.6e9, 0, "solar"},
    };
    for (const Case& c : cases) {
        Planet p = earth();
        p.surface_temp = c.temp;
        p.surface_pressure = c.pressure;
        p.min_molecular_weight = c.mmw;
        p.hydrosphere = c.hydrosphere;
        p.runaway_greenhouse = c.runaway;
        System s = system_of({p});
        s.star.age = c.age;
        const Air air = make_worlds(s).planets.at(0).air;
        EXPECT_STREQ(air.mixture, c.mixture) << c.what;
        EXPECT_EQ(sum(air), c.pressure) << c.what;
        if (std::string(c.mixture) != "earth") {
            EXPECT_NE(air.verdict, Breath::breathable) << c.what;
            EXPECT_FALSE(air.reasons.empty()) << c.what;
        }
    }
}

TEST(WorldsFixtures, VenusIsToxicAndSaysWhy) {
    Planet venus = earth();
    venus.surface_temp = 737;
    venus.surface_pressure = 92100;
    venus.runaway_greenhouse = 1;
    venus.hydrosphere = 0;
    const Air air = make_worlds(system_of({venus})).planets.at(0).air;
    EXPECT_EQ(air.verdict, Breath::toxic);
    ASSERT_FALSE(air.reasons.empty());
    bool co2 = false;
    for (const AirReason& r : air.reasons) co2 = co2 || reason_text(r).rfind("CO2 ", 0) == 0;
    EXPECT_TRUE(co2) << reason_text(air.reasons[0]);
    EXPECT_GT(pp(air, Gas::CO2), 80000.0);
}

// Gases lighter than the planet holds are gone; gases frozen at its
// surface are gone; when nothing of the mixture is left the air is the
// retained gas with the lowest boiling point, and with no gas retained,
// sulphur dioxide, the heaviest.
TEST(WorldsFixtures, EscapedAndFrozenGases) {
    Planet p = earth();
    p.min_molecular_weight = 30;  // nitrogen (28) escapes, oxygen (32) stays
    Air air = make_worlds(system_of({p})).planets.at(0).air;
    EXPECT_EQ(pp(air, Gas::N2), 0.0);
    EXPECT_EQ(pp(air, Gas::H2O), 0.0);
    EXPECT_GT(pp(air, Gas::O2), 0.0);
    EXPECT_EQ(sum(air), p.surface_pressure);

    p.surface_temp = 20;  // everything of the mixture freezes out
    p.hydrosphere = 0;
    air = make_worlds(system_of({p})).planets.at(0).air;
    EXPECT_STREQ(air.mixture, "titan");
    EXPECT_EQ(pp(air, Gas::Ar), p.surface_pressure);  // boils at 87.3 K, below O2's 90.2 K
    EXPECT_EQ(sum(air), p.surface_pressure);

    p.min_molecular_weight = 100;
    air = make_worlds(system_of({p})).planets.at(0).air;
    EXPECT_EQ(pp(air, Gas::SO2), p.surface_pressure);
}

// Shares add up exactly at every pressure, from a trace to a crushing load.
TEST(WorldsFixtures, PartialPressuresAddUpAtEveryPressure) {
    Planet p = earth();
    for (double pressure = 1.3e-5; pressure < 1e8; pressure *= 1.0173) {
        p.surface_pressure = pressure;
        const Air air = make_worlds(system_of({p}, static_cast<std::uint32_t>(pressure * 1000))).planets.at(0).air;
        ASSERT_EQ(sum(air), pressure) << pressure;
    }
}

// A planet's world depends on that planet, its star and the seed only: a
// change to planet 3 leaves the worlds of planets 1 and 2 as they were.
TEST(WorldsFixtures, OnePlanetsChangeLeavesTheOthersWorlds) {
    Generator generator;
    System s = generator.generate(1);
    ASSERT_GE(s.planets.size(), 3u);
    const Worlds before = make_worlds(s);
    s.planets[2].mass *= 1.5;
    s.planets[2].surface_pressure *= 2;
    s.planets[2].is_gas_giant = !s.planets[2].is_gas_giant;
    const Worlds after = make_worlds(s);
    for (std::size_t i = 0; i < 2; ++i) {
        Worlds one = before, two = after;
        one.planets = {before.planets[i]};
        two.planets = {after.planets[i]};
        one.belts.clear();
        two.belts.clear();
        std::string a, b;
        append_worlds_text(a, one);
        append_worlds_text(b, two);
        EXPECT_EQ(a, b) << "planet " << i + 1;
    }
    std::string a, b;
    append_worlds_text(a, before);
    append_worlds_text(b, after);
    EXPECT_NE(a, b);
}

// The roots kept as constants are the library's pow's own, to the bit.
TEST(WorldsPhysics, ConstantRootsAreThePowsOwn) {
    using namespace worlds;
    const struct {
        double value, root, exponent;
    } roots[] = {
        {ICY_MOON_DENSITY, ICY_MOON_DENSITY_CUBE_ROOT, 0.3333333333333333},
        {ROCKY_MOON_DENSITY, ROCKY_MOON_DENSITY_CUBE_ROOT, 0.3333333333333333},
        {ICY_RING_DENSITY, ICY_RING_DENSITY_CUBE_ROOT, 0.3333333333333333},
        {DUSTY_RING_DENSITY, DUSTY_RING_DENSITY_CUBE_ROOT, 0.3333333333333333},
        {1.0 - ICY_MOON_ALBEDO, ICY_MOON_ABSORBED_FOURTH_ROOT, 0.25},
        {1.0 - ROCKY_MOON_ALBEDO, ROCKY_MOON_ABSORBED_FOURTH_ROOT, 0.25},
    };
    for (const auto& r : roots) EXPECT_EQ(math::cr_pow(r.value, r.exponent), r.root) << r.value;
    EXPECT_EQ(absorbed_fourth_root(ICY_MOON_ALBEDO), ICY_MOON_ABSORBED_FOURTH_ROOT);
    EXPECT_EQ(absorbed_fourth_root(1.5), 0.0);  // an albedo above 1 absorbs nothing
}

TEST(WorldsNames, PiecesOfNames) {
    const struct {
        std::size_t n;
        const char* letter;
        const char* roman;
    } cases[] = {{1, "b", "I"},      {4, "e", "IV"},  {9, "j", "IX"},   {14, "o", "XIV"},   {25, "z", "XXV"},
                 {26, "bb", "XXVI"}, {50, "bz", "L"}, {51, "cb", "LI"}, {49, "by", "XLIX"}, {1994, "det", "MCMXCIV"}};
    for (const auto& c : cases) {
        EXPECT_EQ(worlds::planet_letter(c.n), c.letter) << c.n;
        EXPECT_EQ(worlds::roman_numeral(c.n), c.roman) << c.n;
    }
    // Letters stay unique far past z.
    std::set<std::string> letters;
    for (std::size_t n = 1; n <= 2000; ++n) EXPECT_TRUE(letters.insert(worlds::planet_letter(n)).second) << n;
}

TEST(WorldsNames, BlockedWordsAnywhereInAnyCase) {
    EXPECT_TRUE(worlds::holds_blocked_word("Cassio"));
    EXPECT_TRUE(worlds::holds_blocked_word("SHITA"));
    EXPECT_FALSE(worlds::holds_blocked_word("Avelo"));
    EXPECT_FALSE(worlds::holds_blocked_word(""));
    // Star names over many seeds: capitalised letters, clear of every word.
    for (std::uint32_t seed = 0; seed < 20000; ++seed) {
        const std::string name = worlds::star_name(seed);
        ASSERT_GE(name.size(), 2u);
        EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
        for (std::size_t i = 1; i < name.size(); ++i) EXPECT_TRUE(name[i] >= 'a' && name[i] <= 'z') << name;
        EXPECT_FALSE(worlds::holds_blocked_word(name)) << name;
    }
}

TEST(WorldsAir, ReasonNumbers) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{21.3, "21.3"}, {5.06625, "5.07"}, {0.0506625, "0.0507"}, {1234.6, "1235"},
                 {0, "0"},       {62.7, "62.7"},    {157.7, "158"},        {99.96, "100"},
                 {100, "100"},   {3160, "3160"},    {1e-20, "0"},          {0.5, "0.5"}};
    for (const auto& c : cases) EXPECT_EQ(worlds::reason_number(c.value), c.text) << c.value;
}

TEST(WorldsAir, VerdictsAtTheirLimits) {
    struct Case {
        const char* what;
        double pressure, o2, co2;
        Breath verdict;
    };
    const Case cases[] = {
        {"sea level", 1013.25, 212, 0.4, Breath::breathable},
        {"at the Armstrong limit", 62.7, 62.7 - 0.4, 0.4, Breath::unbreathable},  // too little O2 as well
        {"just enough oxygen", 1013.25, 157.7, 0.4, Breath::breathable},
        {"just too little oxygen", 1013.25, 157.6, 0.4, Breath::unbreathable},
        {"oxygen at its limit", 1013.25, 506.6, 0.4, Breath::breathable},
        {"oxygen past its limit", 1013.25, 506.7, 0.4, Breath::toxic},
        {"CO2 at 5000 ppm", 1013.25, 212, 5.06625, Breath::breathable},
        {"CO2 past 5000 ppm", 1013.25, 212, 5.07, Breath::toxic},
    };
    for (const Case& c : cases) {
        Air air;
        air.mixture = "earth";
        air.partial_pressure[static_cast<int>(Gas::O2)] = c.o2;
        air.partial_pressure[static_cast<int>(Gas::CO2)] = c.co2;
        air.partial_pressure[static_cast<int>(Gas::N2)] = c.pressure - c.o2 - c.co2;
        worlds::judge_air(air, c.pressure);
        EXPECT_EQ(air.verdict, c.verdict) << c.what;
        EXPECT_EQ(air.reasons.empty(), c.verdict == Breath::breathable) << c.what;
    }
    Air air;
    air.mixture = "venus";
    air.partial_pressure[static_cast<int>(Gas::CO2)] = 21.0;
    air.partial_pressure[static_cast<int>(Gas::O2)] = 200.0;
    air.partial_pressure[static_cast<int>(Gas::N2)] = 800.0;
    worlds::judge_air(air, 1021.0);
    ASSERT_EQ(air.reasons.size(), 1u);
    EXPECT_EQ(reason_text(air.reasons[0]), "CO2 21 mb > 5.07 mb");

    // Every kind of reason, as words.
    const struct {
        AirReason reason;
        const char* text;
    } texts[] = {
        {{AirReason::gas_above, Gas::O2, 610.4, 506.6}, "O2 610 mb > 507 mb (oxygen toxicity)"},
        {{AirReason::gas_above, Gas::N2, 4000, 3160}, "N2 4000 mb > 3160 mb (nitrogen narcosis)"},
        {{AirReason::gas_above, Gas::SO2, 0.0123, 0.00506625}, "SO2 0.0123 mb > 0.00507 mb"},
        {{AirReason::pressure_below, Gas::O2, 6.36, 62.7}, "pressure 6.36 mb < 62.7 mb (Armstrong limit)"},
        {{AirReason::gas_below, Gas::O2, 0, 157.7}, "O2 0 mb < 158 mb"},
    };
    for (const auto& t : texts) EXPECT_EQ(reason_text(t.reason), t.text);
}

TEST(WorldsNames, TextsOfClassesGasesAndVerdicts) {
    EXPECT_STREQ(world_class_name(WorldClass::ocean), "ocean");
    EXPECT_STREQ(world_class_name(WorldClass::silicate_giant), "silicate_giant");
    EXPECT_STREQ(gas_formula(Gas::SO2), "SO2");
    EXPECT_STREQ(gas_formula(Gas::N2), "N2");
    EXPECT_STREQ(breath_name(Breath::no_air), "no air");
    EXPECT_STREQ(breath_name(Breath::toxic), "toxic");
}

}  // namespace
}  // namespace orrery
