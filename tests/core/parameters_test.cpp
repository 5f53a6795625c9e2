// The model's parameters: the defaults change nothing, every parameter
// reaches the model, bad values and files are refused with messages that
// say what is wrong, and the file reads back as it was written.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/orrery.h>

#include "random/random.h"

namespace orrery::testing {
namespace {

// Renders the system as values text, so comparing two strings compares two whole systems.
std::string values_of(const System& system) {
    std::string text;
    append_values_text(text, system);
    return text;
}

TEST(Parameters, DefaultsAreTheModelsOwnAndChangeNoSystem) {
    const Parameters defaults;
    EXPECT_TRUE(is_model_default(defaults));
    EXPECT_FALSE(parameters_problem(defaults).has_value());
    // Each parameter's table row must give the default member's value, lie within its own range,
    // and be found by its name as that very row.
    for (const ParameterInfo& info : PARAMETER_INFOS) {
        EXPECT_EQ(defaults.*info.member, info.model_value) << info.name;
        EXPECT_GE(info.model_value, info.lowest) << info.name;
        EXPECT_LE(info.model_value, info.highest) << info.name;
        EXPECT_EQ(find_parameter(info.name), &info) << info.name;
    }
    EXPECT_EQ(find_parameter("dust"), nullptr);
    Generator plain;
    // A generator built with explicit default parameters must match one built with none, over
    // seeds that include 0 and the largest 32-bit value.
    Generator with_defaults{Parameters{}};
    System a, b;
    for (std::uint32_t seed : {0u, 1u, 42u, 1546u, 4294967295u}) {
        plain.generate(seed, a);
        with_defaults.generate(seed, b);
        EXPECT_EQ(values_of(a), values_of(b)) << "seed " << seed;
        EXPECT_EQ(values_of(make_system(seed, Parameters{})), values_of(a)) << "seed " << seed;
    }
}

// Every parameter, moved to either end of its range, reaches the model:
// some seed's system changes, and the generation still ends with sound
// planets. Two parameters at once, as some need a partner to stay valid.
TEST(Parameters, EveryParameterChangesSystemsAtEitherEndOfItsRange) {
    for (const ParameterInfo& info : PARAMETER_INFOS) {
        for (double value : {info.lowest, info.highest}) {
            // An end of the range that equals the model's value could not change anything, so it
            // is skipped.
            if (value == info.model_value) continue;
            // Dust beyond the model's edge of the disc lies past the reach of
            // every body these seeds grow: only a narrower disc shows.
            if (info.member == &Parameters::disc_outer && value > info.model_value) continue;
            Parameters p;
            p.*info.member = value;
            // Keep the pairs in order: a fixed star at the end of the range,
            // an injection zone that is not empty.
            if (info.member == &Parameters::star_mass_min && value > p.star_mass_max) p.star_mass_max = value;
            if (info.member == &Parameters::star_mass_max && value < p.star_mass_min) p.star_mass_min = value;
            if (info.member == &Parameters::injection_inner && value >= p.injection_outer) p.injection_outer = 200.0;
            if (info.member == &Parameters::injection_outer && value <= p.injection_inner) p.injection_inner = 0.01;
            // gtest evaluates the streamed message only on failure, so problem is dereferenced
            // only when it holds a value.
            ASSERT_FALSE(parameters_problem(p).has_value())
                << info.name << " " << value << ": " << *parameters_problem(p);
            Generator changed(p);
            // The generator must report back exactly the parameters it was built with.
            EXPECT_EQ(changed.parameters(), p);
            bool differs = false;
            for (std::uint32_t seed = 1; seed <= 4; ++seed) {
                const System s = changed.generate(seed);
                // It is enough for one of seeds 1 to 4 to differ from the default system.
                differs = differs || values_of(s) != values_of(make_system(seed));
                // The drawn star mass must lie within the moved bounds, and every planet must have
                // a finite positive mass and an eccentricity in [0, 1).
                EXPECT_GE(s.star.mass_ratio, p.star_mass_min) << info.name;
                EXPECT_LE(s.star.mass_ratio, p.star_mass_max) << info.name;
                for (const Planet& planet : s.planets) {
                    EXPECT_TRUE(std::isfinite(planet.mass) && planet.mass > 0) << info.name << " " << value;
                    EXPECT_TRUE(planet.eccentricity >= 0 && planet.eccentricity < 1) << info.name << " " << value;
                }
            }
            EXPECT_TRUE(differs) << info.name << " = " << value << " changed no system";
        }
    }
}

TEST(Parameters, AFixedStarMassIsTheStarsMassAndKeepsItsDraw) {
    Parameters p;
    p.star_mass_min = p.star_mass_max = 1.0;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const System s = make_system(seed, p);
        // With min equal to max, the star's mass is that value exactly, and here its luminosity
        // ratio comes out exactly 1.
        EXPECT_EQ(s.star.mass_ratio, 1.0);
        EXPECT_EQ(s.star.luminosity_ratio, 1.0);
    }
    // Outside the model's range only with the flag, and then the outputs can
    // tell.
    p.star_mass_min = p.star_mass_max = 0.3;
    // 0.3 lies outside the model's range, so without the flag it is a problem, and building a
    // Generator throws invalid_argument.
    EXPECT_TRUE(parameters_problem(p).has_value());
    EXPECT_THROW(Generator{p}, std::invalid_argument);
    p.allow_star_mass_outside_model = true;
    EXPECT_FALSE(parameters_problem(p).has_value());
    EXPECT_TRUE(star_mass_outside_model(p));
    EXPECT_EQ(make_system(7, p).star.mass_ratio, 0.3);
    p.star_mass_min = p.star_mass_max = 1.0;
    // star_mass_outside_model needs both the flag and a mass outside the model's range.
    EXPECT_FALSE(star_mass_outside_model(p)) << "the flag alone, with a mass in the model's range";
}

TEST(Parameters, ProblemsNameTheParameterAndItsRange) {
    struct Case {
        const char* assignments;  // applied in order, ';' between them
        const char* message;
    };
    const Case cases[] = {
        {"dust_density=0.5",
         "dust_density 0.5 is out of range: it must be from 0.0001 to 0.02 solar masses per AU^3"},
        {"gas_to_dust=0", "gas_to_dust 0 is out of range: it must be from 1 to 500"},
        {"critical_mass=1e-9", "critical_mass 1e-09 is out of range: it must be from 1e-07 to 0.001 solar masses"},
        {"eccentricity_exponent=0.6", "eccentricity_exponent 0.6 is out of range: it must be from 0.01 to 0.5"},
        {"cloud_eccentricity=-0.1", "cloud_eccentricity -0.1 is out of range: it must be from 0 to 0.5"},
        {"star_mass_max=1.5",
         "star_mass_max 1.5 is out of range: it must be from 0.6 to 1.3 solar masses, the range the model was made "
         "for (allow_star_mass_outside_model allows 0.1 to 3)"},
        {"allow_star_mass_outside_model=true;star_mass_min=0.05",
         "star_mass_min 0.05 is out of range: even with allow_star_mass_outside_model it must be from 0.1 to 3 "
         "solar masses"},
        {"star_mass_min=1.2;star_mass_max=1",
         "star_mass_min 1.2 is above star_mass_max 1: the lightest star drawn cannot be heavier than the heaviest"},
        {"injection_inner=8;injection_outer=8",
         "injection_inner 8 is not below injection_outer 8: the zone where nuclei are injected would be empty"},
    };
    for (const Case& c : cases) {
        Parameters p;
        std::string all = c.assignments;
        // Splits on ';'. Example: "a=1;b=2" (7 characters) yields "a=1" with from=0, to=3, then
        // "b=2" with from=4, to=7. from becomes 8 and the loop stops.
        for (std::size_t from = 0; from <= all.size();) {
            std::size_t to = all.find(';', from);
            if (to == std::string::npos) to = all.size();
            // Each assignment on its own must be accepted. The problem appears only in the range
            // and order check that follows.
            ASSERT_FALSE(set_parameter(p, all.substr(from, to - from)).has_value()) << c.assignments;
            from = to + 1;
        }
        const std::optional<std::string> problem = parameters_problem(p);
        ASSERT_TRUE(problem.has_value()) << c.assignments;
        EXPECT_EQ(*problem, c.message);
        // The constructor must refuse with the same message. If it does not throw, the case is
        // added as a failure.
        try {
            Generator refused(p);
            ADD_FAILURE() << c.assignments << " was not refused";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Not a number at all.
    Parameters nan_density;
    // A NaN density is refused, and the message prints it as nan.
    nan_density.dust_density = std::nan("");
    EXPECT_EQ(parameters_problem(nan_density).value_or(""),
              "dust_density nan is out of range: it must be from 0.0001 to 0.02 solar masses per AU^3");
}

TEST(Parameters, AssignmentsThatAreRefusedLeaveTheParametersAsTheyWere) {
    const std::string names =
        "star_mass_min, star_mass_max, dust_density, dust_falloff, dust_falloff_power, gas_to_dust, "
        "eccentricity_exponent, injection_inner, injection_outer, disc_outer, critical_mass, cloud_eccentricity, "
        "allow_star_mass_outside_model";
    struct Case {
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {"dust_density", "'dust_density' is not a parameter's value: write NAME=VALUE, e.g. dust_density=0.003"},
        {"dust=1", "'dust' is not a parameter (the parameters are " + names + ")"},
        {"=1", "'' is not a parameter (the parameters are " + names + ")"},
        {"gas_to_dust=", "'' is not a value of gas_to_dust (a finite decimal number, e.g. 50)"},
        {"gas_to_dust=fifty", "'fifty' is not a value of gas_to_dust (a finite decimal number, e.g. 50)"},
        {"gas_to_dust=50 ", "'50 ' is not a value of gas_to_dust (a finite decimal number, e.g. 50)"},
        {"gas_to_dust=inf", "'inf' is not a value of gas_to_dust (a finite decimal number, e.g. 50)"},
        {"gas_to_dust=nan", "'nan' is not a value of gas_to_dust (a finite decimal number, e.g. 50)"},
        {"gas_to_dust=1e999", "'1e999' is not a value of gas_to_dust (a finite decimal number, e.g. 50)"},
        {"allow_star_mass_outside_model=yes",
         "'yes' is not a value of allow_star_mass_outside_model (true or false)"},
    };
    for (const Case& c : cases) {
        Parameters p;
        const std::optional<std::string> why = set_parameter(p, c.text);
        ASSERT_TRUE(why.has_value()) << c.text;
        EXPECT_EQ(*why, c.message);
        // A refused assignment must leave every parameter at its model value.
        EXPECT_TRUE(is_model_default(p)) << c.text;
    }
    Parameters p;
    EXPECT_FALSE(set_parameter(p, "gas_to_dust=80.5").has_value());
    EXPECT_EQ(p.gas_to_dust, 80.5);
    // "-0" must be stored as +0, not with a negative sign.
    EXPECT_FALSE(set_parameter(p, "cloud_eccentricity=-0").has_value());
    EXPECT_FALSE(std::signbit(p.cloud_eccentricity)) << "-0 is read as 0";
    EXPECT_FALSE(set_parameter(p, "allow_star_mass_outside_model=true").has_value());
    EXPECT_TRUE(p.allow_star_mass_outside_model);
}

TEST(Parameters, FileReadsBackBitForBit) {
    Parameters p;
    // 0.1 + 0.2 is not the double nearest 0.3, so only a 17-digit form reads back to the same
    // bits.
    p.star_mass_min = 0.1 + 0.2;  // needs all 17 digits
    p.star_mass_max = 2.5;
    p.allow_star_mass_outside_model = true;
    p.dust_density = 0.0031;
    p.critical_mass = 1.0e-7;
    // The double just above 0.077 differs from it only in the last bit, so any rounding in writing
    // or reading would be caught.
    p.eccentricity_exponent = std::nextafter(0.077, 1.0);
    p.dust_falloff_power = 0.3333333333333333;
    // For the defaults and for p, the file must read back equal, be written again to the same
    // text, and give the same identity.
    for (const Parameters& each : {Parameters{}, p}) {
        const std::string text = to_parameters_json(each);
        const ParametersReading back = read_parameters_json(text);
        ASSERT_TRUE(back.parameters.has_value()) << back.error << "\n" << text;
        EXPECT_EQ(*back.parameters, each);
        EXPECT_EQ(to_parameters_json(*back.parameters), text);
        EXPECT_EQ(parameters_identity(*back.parameters), parameters_identity(each));
    }
    // The default file's exact text: one key per line in this order, each value in its shortest
    // form, such as 1.2e-05.
    EXPECT_EQ(to_parameters_json(Parameters{}),
              "{\n  \"star_mass_min\": 0.6,\n  \"star_mass_max\": 1.3,\n  \"dust_density\": 0.002,\n"
              "  \"dust_falloff\": 5,\n  \"dust_falloff_power\": 0.3333333333333333,\n  \"gas_to_dust\": 50,\n"
              "  \"eccentricity_exponent\": 0.077,\n  \"injection_inner\": 0.3,\n  \"injection_outer\": 50,\n"
              "  \"disc_outer\": 200,\n  \"critical_mass\": 1.2e-05,\n  \"cloud_eccentricity\": 0.2,\n"
              "  \"allow_star_mass_outside_model\": false\n}\n");
    EXPECT_NE(parameters_identity(p), parameters_identity(Parameters{}));
    // A file that sets a few keeps the model's values for the rest.
    const ParametersReading few = read_parameters_json(" {\"gas_to_dust\": 80, \"critical_mass\": 2E-5}\n");
    ASSERT_TRUE(few.parameters.has_value()) << few.error;
    Parameters expected;
    expected.gas_to_dust = 80;
    expected.critical_mass = 2e-5;
    EXPECT_EQ(*few.parameters, expected);
    EXPECT_TRUE(read_parameters_json("{}").parameters == Parameters{});
}

TEST(Parameters, BadFilesSayWhereAndWhat) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Lines and columns count from 1. Example: "{\"gas_to_dust\": 50" is 18 characters, so the
    // error is at column 19, just past its end. In 050, the 0 at column 17 is read as the number,
    // and the 5 at column 18 is reported.
    const Case cases[] = {
        {"", "line 1, column 1: the parameter file must be one JSON object, starting with '{'"},
        {"[1]", "line 1, column 1: the parameter file must be one JSON object, starting with '{'"},
        {"{", "line 1, column 2: the parameter file ends inside its object"},
        {"{\"gas_to_dust\": 50", "line 1, column 19: expected ',' or '}' after the value of gas_to_dust"},
        {"{\n  \"gas\": 50}",
         "line 2, column 3: 'gas' is not a parameter (the parameters are star_mass_min, "
         "star_mass_max, dust_density, dust_falloff, dust_falloff_power, gas_to_dust, "
         "eccentricity_exponent, injection_inner, injection_outer, disc_outer, critical_mass, "
         "cloud_eccentricity, allow_star_mass_outside_model)"},
        {"{\"gas_to_dust\": 50, \"gas_to_dust\": 60}", "line 1, column 21: \"gas_to_dust\" appears twice"},
        {"{\"gas_to_dust\": \"50\"}", "line 1, column 17: the value of gas_to_dust must be a number"},
        {"{\"gas_to_dust\": 050}", "line 1, column 18: expected ',' or '}' after the value of gas_to_dust"},
        {"{\"gas_to_dust\": .5}", "line 1, column 17: the value of gas_to_dust must be a number"},
        {"{\"gas_to_dust\": 1e999}",
         "line 1, column 17: the value of gas_to_dust, 1e999, is beyond the range of a double"},
        {"{\"gas_to_dust\": NaN}", "line 1, column 17: the value of gas_to_dust must be a number"},
        {"{\"allow_star_mass_outside_model\": 1}",
         "line 1, column 35: allow_star_mass_outside_model must be true or false"},
        {"{\"gas_to_dust\" 50}", "line 1, column 16: expected ':' after the key \"gas_to_dust\""},
        {"{gas_to_dust: 50}", "line 1, column 2: expected a key in double quotes"},
        {"{\"gas_to_dust: 50}", "line 1, column 2: a key without its closing quote"},
        {"{\"gas_to_dust\": 50,}", "line 1, column 20: expected a key in double quotes"},
        {"{} {}", "line 1, column 4: unexpected text after the parameter file's object"},
    };
    for (const Case& c : cases) {
        const ParametersReading r = read_parameters_json(c.text);
        EXPECT_FALSE(r.parameters.has_value()) << c.text;
        EXPECT_EQ(r.error, c.message) << c.text;
    }
}

// A steeper or flatter eccentricity law gets bounds of its own that still
// lie above every exact eccentricity, so the shortcut past empty passes
// stays exact.
TEST(Parameters, EccentricityBoundsHoldForEveryLawInRange) {
    // Exponents spread over the range the parameter accepts, from 0.01 to 0.5.
    for (double k : {0.01, 0.05, 0.2, 0.5}) {
        const EccentricityBoundTable bounds = eccentricity_bounds_for(k);
        RandomState r;
        r.eccentricity_exponent = k;
        // 0x10001 times 0xffff is 0xffffffff, so the 65536 samples run from 0 to the largest
        // output, both included.
        for (std::uint64_t x = 0; x <= 0xffffffffull; x += 0x10001ull) {
            const auto output = static_cast<std::uint32_t>(x);
            const double exact = eccentricity_from_output(r, output);
            ASSERT_GE(eccentricity_upper_bound(bounds, output), exact) << "k " << k << " output " << output;
        }
        // At the first output of each of the 256 blocks (block << 24), the bound may exceed the
        // exact value by at most 1e-6, so the bounds are also tight.
        for (std::uint32_t block = 0; block < 256; ++block) {
            const std::uint32_t first = block << 24;
            ASSERT_LE(eccentricity_upper_bound(bounds, first), eccentricity_from_output(r, first) + 1e-6)
                << "k " << k << " block " << block;
        }
    }
    const EccentricityBoundTable model = eccentricity_bounds_for(0.077);
    // For the model's own exponent 0.077, the computed table must equal the built-in one entry for
    // entry.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(model.upper[b], ECCENTRICITY_BOUNDS.upper[b]);
}

TEST(Parameters, RunsInSeedOrderUseTheirParameters) {
    Parameters p;
    p.dust_density = 0.004;
    p.eccentricity_exponent = 0.1;
    SeedOrderOptions options;
    options.threads = 2;
    options.chunk_seeds = 3;
    options.parameters = p;
    std::vector<std::string> seen;
    // Two threads with chunks of 3 seeds must still deliver all 20 systems in seed order, each
    // grown with p.
    for_each_system(10, 29, options, [&](const System& s) {
        seen.push_back(values_of(s));
        return true;
    });
    ASSERT_EQ(seen.size(), 20u);
    for (std::uint32_t seed = 10; seed <= 29; ++seed)
        EXPECT_EQ(seen[seed - 10], values_of(make_system(seed, p))) << "seed " << seed;
    // 0.5 is below gas_to_dust's range of 1 to 500, so the call must throw invalid_argument.
    options.parameters.gas_to_dust = 0.5;
    EXPECT_THROW(for_each_system(1, 5, options, [](const System&) { return true; }), std::invalid_argument);
}

}  // namespace
}  // namespace orrery::testing
