// The worlds signature: every value of every world, seeds 1..20000, hashed
// in seed order. Its reference is the same on every platform, as the values
// signature's is, so it shows that every build makes the same worlds to the
// last bit.
#include <orrery/orrery.h>
#include <orrery/worlds_fields.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/golden.h"

namespace orrery::testing {
namespace {

// Any value of a world nudged by one unit in its last place (an int or a
// letter changed) changes the text.
TEST(WorldsSignature, TextSeesEveryValue) {
    Generator generator;
    const System system = generator.generate(1);
    const Worlds worlds = make_worlds(system);
    std::string reference;
    append_worlds_text(reference, worlds);
    const auto changed = [&](const Worlds& w, const std::string& what) {
        std::string text;
        append_worlds_text(text, w);
        EXPECT_NE(text, reference) << what;
    };
    const auto nudge = [](double& v) { v = std::nextafter(v, INFINITY); };

    std::size_t giant = worlds.planets.size(), aired = worlds.planets.size(), mooned = worlds.planets.size();
    for (std::size_t i = 0; i < worlds.planets.size(); ++i) {
        if (worlds.planets[i].rings.present) giant = i;
        if (!worlds.planets[i].air.reasons.empty()) aired = i;
        if (!worlds.planets[i].moons.empty()) mooned = i;
    }
    ASSERT_LT(giant, worlds.planets.size());
    ASSERT_LT(aired, worlds.planets.size());
    ASSERT_LT(mooned, worlds.planets.size());

    Worlds w = worlds;
    w.star_name += "a";
    changed(w, "star name");
    w = worlds;
    w.seed += 1;
    changed(w, "seed");
    for (int field = 0; field < 8; ++field) {
        w = worlds;
        World& world = w.planets[0];
        switch (field) {
            case 0: world.name[0] = 'Q'; break;
            case 1: world.world_class = WorldClass::lava; break;
            case 2: world.colour.r ^= 1; break;
            case 3: world.colour.g ^= 1; break;
            case 4: world.colour.b ^= 1; break;
            case 5: nudge(world.equilibrium_temp); break;
            case 6: nudge(world.hill_radius); break;
            case 7: nudge(world.roche_limit); break;
        }
        changed(w, "world field " + std::to_string(field));
    }
    for (int field = 0; field < 5; ++field) {
        w = worlds;
        Rings& r = w.planets[giant].rings;
        switch (field) {
            case 0: r.present = 0; break;
            case 1: r.icy ^= 1; break;
            case 2: nudge(r.inner); break;
            case 3: nudge(r.outer); break;
            case 4: nudge(r.mass); break;
        }
        changed(w, "rings field " + std::to_string(field));
    }
    for (int field = 0; field < 13; ++field) {
        w = worlds;
        Moon& m = w.planets[mooned].moons.back();
        double* reals[] = {&m.mass,        &m.radius, &m.density,     &m.distance,        &m.eccentricity,
                           &m.inclination, &m.period, &m.despin_time, &m.equilibrium_temp};
        if (field < 9)
            nudge(*reals[field]);
        else if (field == 9)
            m.icy ^= 1;
        else if (field == 10)
            m.tidally_locked ^= 1;
        else if (field == 11)
            m.impact ^= 1;
        else
            m.name += "I";
        changed(w, "moon field " + std::to_string(field));
    }
    for (int g = 0; g < GAS_COUNT; ++g) {
        w = worlds;
        nudge(w.planets[aired].air.partial_pressure[g]);
        changed(w, std::string("gas ") + gas_formula(static_cast<Gas>(g)));
    }
    w = worlds;
    w.planets[aired].air.verdict = Breath::breathable;
    changed(w, "verdict");
    w = worlds;
    w.planets[aired].air.mixture = "venus-like";
    changed(w, "mixture");
    for (int field = 0; field < 4; ++field) {
        w = worlds;
        AirReason& r = w.planets[aired].air.reasons.back();
        switch (field) {
            case 0: r.kind = r.kind == AirReason::gas_above ? AirReason::gas_below : AirReason::gas_above; break;
            case 1: r.gas = r.gas == Gas::CO2 ? Gas::NH3 : Gas::CO2; break;
            case 2: nudge(r.value); break;
            case 3: nudge(r.limit); break;
        }
        changed(w, "reason field " + std::to_string(field));
    }
    w = worlds;
    w.planets[aired].air.reasons.pop_back();
    changed(w, "a reason fewer");
    for (int field = 0; field < 6; ++field) {
        w = worlds;
        Belt& b = w.belts.back();
        switch (field) {
            case 0: b.outer ^= 1; break;
            case 1: nudge(b.inner_edge); break;
            case 2: nudge(b.outer_edge); break;
            case 3: nudge(b.mass); break;
            case 4: b.inner_planet += 1; break;
            case 5: b.outer_planet += 1; break;
        }
        changed(w, "belt field " + std::to_string(field));
    }
}

TEST(WorldsSignature, RangeIsEachSeedsTextHashedInSeedOrder) {
    Generator generator;
    std::uint64_t hash = FNV1A64_OFFSET;
    for (std::uint32_t seed : {4294967294u, 4294967295u}) {
        std::string text;
        append_worlds_text(text, make_worlds(generator.generate(seed)));
        hash = fnv1a64(hash, text);
    }
    EXPECT_EQ(worlds_signature({4294967294u, 4294967295u}), hash);
}

// The reference is the same for every compiler, processor and C library,
// FMA or not: the worlds use only the library's correctly rounded pow and
// IEEE 754 arithmetic.
TEST(WorldsSignature, SeedsOneToTwentyThousandKeepTheirReference) {
    EXPECT_EQ(signature_hex(worlds_signature({1, 20000})), golden_signature("worlds 1..20000"));
}

// The shorter run that the bindings' tests (C, Python, npm, C#) sign from
// their own structs and objects, held to the same library.
TEST(WorldsSignature, SeedsOneToOneThousandKeepTheReferenceTheBindingsSignTo) {
    EXPECT_EQ(signature_hex(worlds_signature({1, 1000})), golden_signature("worlds 1..1000"));
}

// The words that the bindings take from the worlds' description are the
// library's own, number for number.
TEST(WorldsDescription, WordsAreTheLibrarys) {
#define ORRERY_CLASS_WORD(number, text, help) EXPECT_STREQ(world_class_name(static_cast<WorldClass>(number)), text);
    ORRERY_WORLD_CLASSES(ORRERY_CLASS_WORD)
#undef ORRERY_CLASS_WORD
#define ORRERY_GAS_WORD(number, text, help) EXPECT_STREQ(gas_formula(static_cast<Gas>(number)), text);
    ORRERY_GASES(ORRERY_GAS_WORD)
#undef ORRERY_GAS_WORD
#define ORRERY_VERDICT_WORD(number, text, help) EXPECT_STREQ(breath_name(static_cast<Breath>(number)), text);
    ORRERY_VERDICTS(ORRERY_VERDICT_WORD)
#undef ORRERY_VERDICT_WORD
    EXPECT_EQ(ORRERY_GAS_COUNT, GAS_COUNT);
    EXPECT_STREQ(world_class_name(static_cast<WorldClass>(11)), "?");
    EXPECT_EQ(static_cast<int>(AirReason::gas_below), 2);
}

}  // namespace
}  // namespace orrery::testing
