// The values signature: every value of every system at full precision,
// hashed in seed order. It is what shows that two builds hand programs the
// same doubles, not only the same printed figures, so it must see a change in
// the last bit of any field, and its reference is the value that correctly
// rounded pow, exp and log give.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden.h"
#include <orrery/orrery.h>

namespace orrery::testing {
namespace {

// A system small enough to write out by hand: one star, a rocky planet and a
// gas giant.
System small_system() {
    System s;
    s.seed = 4294967295u;
    s.star = {1.25, 2.0, 5.0e9, 1.0e9, 1.4142135623730951, 0.1};
    Planet rocky;
    rocky.distance = 0.1 + 0.2;  // 0.30000000000000004: the shortest text needs all 17 digits
    rocky.mass = 3.0e-6;
    rocky.orbit_zone = 1;
    rocky.axial_tilt = 23;
    rocky.surface_temp = -0.0;
    rocky.cloud_cover = std::nan("");
    Planet giant;
    giant.is_gas_giant = 1;
    giant.orbit_zone = 3;
    giant.surface_pressure = HUGE_VALUE;
    giant.boiling_point = INFINITY;
    s.planets = {rocky, giant};
    return s;
}

TEST(ValuesSignature, TextHoldsEveryFieldInRecordOrderBitForBit) {
    std::string text = "kept ";
    append_values_text(text, small_system());
    EXPECT_EQ(text,
              "kept seed 4294967295\n"
              "star "  // 1.25 2 5e9 1e9 sqrt(2) 0.1
              "3ff4000000000000 4000000000000000 41f2a05f20000000 41cdcd6500000000 3ff6a09e667f3bcd "
              "3fb999999999999a\n"
              // distance ... ice_cover, PLANET_FIELDS' order: 0.1 + 0.2, 3e-6, -0 and a NaN among them
              "planet 3fd3333333333334 0000000000000000 3ec92a737110e454 0 1 0000000000000000 0000000000000000 "
              "0000000000000000 0000000000000000 0 23 0000000000000000 0000000000000000 0000000000000000 "
              "0000000000000000 0000000000000000 0000000000000000 0000000000000000 0 0000000000000000 "
              "0000000000000000 8000000000000000 0000000000000000 7ff8000000000000 0000000000000000\n"
              // a gas giant's surface pressure (HUGE_VALUE) and an infinite boiling point
              "planet 0000000000000000 0000000000000000 0000000000000000 1 3 0000000000000000 0000000000000000 "
              "0000000000000000 0000000000000000 0 0 0000000000000000 0000000000000000 0000000000000000 "
              "0000000000000000 0000000000000000 0000000000000000 47d2cec6d6a5108e 0 7ff0000000000000 "
              "0000000000000000 0000000000000000 0000000000000000 0000000000000000 0000000000000000\n");
    // One token per field, so that no field is left out or written twice.
    std::istringstream in(text);
    std::string line;
    std::vector<std::size_t> tokens;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string w;
        std::size_t n = 0;
        while (words >> w) ++n;
        tokens.push_back(n);
    }
    const std::size_t planet_fields = std::size(PLANET_FIELDS), star_fields = std::size(STAR_FIELDS);
    EXPECT_EQ(tokens, (std::vector<std::size_t>{3, 1 + star_fields, 1 + planet_fields, 1 + planet_fields}));
}

// Every field of a real system, nudged by one unit in its last place (an int
// by one), must change the text and so the signature.
TEST(ValuesSignature, ChangesWhenAnyValueChangesInItsLastBit) {
    Generator generator;
    const System system = generator.generate(42);
    ASSERT_FALSE(system.planets.empty());
    std::string reference;
    append_values_text(reference, system);
    const std::uint64_t reference_hash = fnv1a64(FNV1A64_OFFSET, reference);

    auto check = [&](const System& changed, const std::string& what) {
        std::string text;
        append_values_text(text, changed);
        EXPECT_NE(text, reference) << what;
        EXPECT_NE(fnv1a64(FNV1A64_OFFSET, text), reference_hash) << what;
    };
    for (const StarField& f : STAR_FIELDS) {
        System changed = system;
        changed.star.*(f.real) = std::nextafter(system.star.*(f.real), INFINITY);
        check(changed, std::string("star ") + f.name);
    }
    for (std::size_t i = 0; i < system.planets.size(); ++i) {
        for (const PlanetField& f : PLANET_FIELDS) {
            System changed = system;
            Planet& p = changed.planets[i];
            if (f.real)
                p.*(f.real) = std::nextafter(p.*(f.real), -INFINITY);
            else
                p.*(f.integer) += 1;
            check(changed, "planet " + std::to_string(i + 1) + " " + f.name);
        }
    }
    // The seed and the planets' order count too.
    System reseeded = system;
    reseeded.seed = 43;
    check(reseeded, "seed");
    if (system.planets.size() > 1) {
        System swapped = system;
        std::swap(swapped.planets.front(), swapped.planets.back());
        std::string text;
        append_values_text(text, swapped);
        EXPECT_NE(text, reference) << "planets in another order";
    }
}

TEST(ValuesSignature, RangeIsEachSeedsTextHashedInSeedOrder) {
    Generator generator;
    System system;
    std::uint64_t hash = FNV1A64_OFFSET;
    for (std::uint32_t seed : {4294967293u, 4294967294u, 4294967295u}) {
        generator.generate(seed, system);
        std::string text;
        append_values_text(text, system);
        hash = fnv1a64(hash, text);
    }
    EXPECT_EQ(values_signature({4294967293u, 4294967295u}), hash);
    EXPECT_NE(values_signature({4294967294u, 4294967295u}), hash);
}

// The reference is the signature with every pow, exp and log correctly
// rounded (tests/golden/bench-signatures.txt says how it was obtained). It is
// the same for every compiler, processor and C library, FMA or not.
TEST(ValuesSignature, SeedsOneToTwentyThousandKeepTheirReference) {
    EXPECT_EQ(signature_hex(values_signature({1, 20000})), golden_signature("values 1..20000"));
}

// The values as a program reads them back from the JSON lines: for each seed
// "seed S", then the star's values and each planet's fields (its number and
// kind left out) in the order the JSON writes them, each double as the 16
// hexadecimal digits of its bits, "null" for no value. The JavaScript
// package's tests write the same text from its typed objects (system(seed))
// and must reach the same reference, kept in bench-signatures.txt: that is
// how the objects a game gets in node and the browser are shown to hold the
// native values to the last bit.
std::string record_text_of_json(const std::string& line) {
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
    std::string out = "seed " + std::to_string(j.at("seed").get<std::uint32_t>()) + "\nstar";
    const auto value = [&out](const nlohmann::ordered_json& v) {
        if (v.is_null()) {
            out += " null";
            return;
        }
        const double d = v.get<double>();
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        char buf[18];
        std::snprintf(buf, sizeof buf, " %016llx", static_cast<unsigned long long>(bits));
        out += buf;
    };
    for (const auto& [name, v] : j.at("star").items()) value(v);
    out += '\n';
    for (const auto& planet : j.at("planets")) {
        out += "planet";
        for (const auto& [name, v] : planet.items())
            if (name != "number" && name != "kind") value(v);
        out += '\n';
    }
    return out;
}

TEST(ValuesSignature, RecordAsItsJsonGivesItSeedsOneToThousandKeepTheirReference) {
    Generator generator;
    std::uint64_t hash = FNV1A64_OFFSET;
    for (std::uint32_t seed = 1; seed <= 1000; ++seed)
        hash = fnv1a64(hash, record_text_of_json(to_json(generator.generate(seed))));
    EXPECT_EQ(signature_hex(hash), golden_signature("record 1..1000"));
    // The text sees every field: a gas giant's surface as null, a flag as
    // its value.
    const std::string text = record_text_of_json(to_json(generator.generate(42)));
    EXPECT_EQ(text.rfind("seed 42\nstar 3feb96", 0), 0u) << text.substr(0, 40);
}

}  // namespace
}  // namespace orrery::testing
