/* The model's parameters, described once: the constants of the model that a
 * user may sensibly vary (the star, the dust disc, the gas, the orbits of the
 * nuclei), each with its unit, its meaning, the range it may take and the
 * model's own value. Every face of the parameters is made from this list:
 * the C++ value type Parameters below, the C struct orrery_parameters
 * (orrery_c.h), the programs' --param names, the parameter file's keys and
 * the bindings' keyword arguments.
 *
 * The model's own values give the systems that the seed alone names, bit for
 * bit: a Parameters{} changes nothing. Any other value makes other systems,
 * and a seed then names a system only together with its parameters.
 *
 * C99 and C++ (the value type and its functions are C++ only). The list
 * applies a macro X to every entry:
 *
 *   X(name, unit, lowest, highest, model_value, help)
 *
 *   name         the parameter's name in every language, option and file;
 *   unit         its unit in short, "" for a pure number;
 *   lowest,      the range it may take, both ends included; for the star's
 *   highest      mass, the range the model was made for (a wider one only
 *                with allow_star_mass_outside_model);
 *   model_value  the model's own value, the default;
 *   help         one line saying what it sets, naming its unit.
 *
 * Thread safety: macros, plain values and pure functions. */
#ifndef ORRERY_PARAMETERS_H
#define ORRERY_PARAMETERS_H

/* The layout of the C struct orrery_parameters: raised by one whenever a
 * parameter is added, removed or moved, so that a binding made for another
 * layout is refused (orrery_parameters_layout). */
#define ORRERY_PARAMETERS_VERSION 1

/* The star's mass outside the range the model was made for, which only
 * allow_star_mass_outside_model opens, in solar masses. */
#define ORRERY_STAR_MASS_OUTSIDE_LOWEST 0.1
#define ORRERY_STAR_MASS_OUTSIDE_HIGHEST 3.0

/* clang-format off */
#define ORRERY_PARAMETER_LIST(X)                                                                                   \
    X(star_mass_min, "solar masses", 0.6, 1.3, 0.6,                                                                \
      "Lightest star drawn, solar masses; the star's mass is drawn uniformly between star_mass_min and "          \
      "star_mass_max (equal for a fixed mass).")                                                                   \
    X(star_mass_max, "solar masses", 0.6, 1.3, 1.3,                                                                \
      "Heaviest star drawn, solar masses (see star_mass_min).")                                                    \
    X(dust_density, "solar masses per AU^3", 0.0001, 0.02, 0.002,                                                  \
      "Dust density of the disc at the star for a star of one solar mass, solar masses per cubic AU; it grows "   \
      "with the square root of the star's mass.")                                                                  \
    X(dust_falloff, "per AU^power", 0.5, 20.0, 5.0,                                                                \
      "How fast the dust thins outward: the density falls as e^(-dust_falloff * distance^dust_falloff_power), " \
      "distance in AU.")                                                                                           \
    X(dust_falloff_power, "", 0.1, 1.0, 0.3333333333333333,                                                        \
      "The power of the distance in the dust's fall-off (see dust_falloff), a pure number.")                      \
    X(gas_to_dust, "", 1.0, 500.0, 50.0,                                                                           \
      "Gas-to-dust ratio of the disc: how many times denser than its dust the disc is for a body above its "      \
      "critical mass, which takes gas too; a pure number.")                                                        \
    X(eccentricity_exponent, "", 0.01, 0.5, 0.077,                                                                 \
      "The eccentricity law's exponent k: a nucleus's eccentricity is 1 - u^k for u uniform in (0, 1); a larger " \
      "k gives more eccentric orbits. A pure number.")                                                             \
    X(injection_inner, "AU", 0.01, 10.0, 0.3,                                                                      \
      "Inner edge of the zone where nuclei are injected, AU for a star of one solar mass; it scales with the "    \
      "cube root of the star's mass.")                                                                             \
    X(injection_outer, "AU", 1.0, 200.0, 50.0,                                                                     \
      "Outer edge of the zone where nuclei are injected, AU for a star of one solar mass; it scales with the "    \
      "cube root of the star's mass.")                                                                             \
    X(disc_outer, "AU", 10.0, 1000.0, 200.0,                                                                       \
      "Outer edge of the dust disc, AU for a star of one solar mass; it scales with the cube root of the star's " \
      "mass.")                                                                                                     \
    X(critical_mass, "solar masses", 1e-7, 1e-3, 1.2e-5,                                                           \
      "Critical mass above which a body takes gas, solar masses, for a periapsis of 1 AU around a star of one "   \
      "solar luminosity; it falls with the periapsis times the square root of the luminosity to the power 3/4.")  \
    X(cloud_eccentricity, "", 0.0, 0.5, 0.2,                                                                       \
      "Eccentricity of the dust's own orbits, which widens the reach of every body; a pure number.")
/* clang-format on */

#ifdef __cplusplus

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <orrery/export.h>

namespace orrery {

// The model's parameters as one value. Parameters{} holds the model's own
// values, which give the systems a seed alone names. Check a Parameters
// made from user input with parameters_problem before generating with it:
// Generator and make_system refuse one that has a problem.
struct Parameters {
#define ORRERY_PARAMETER_MEMBER(name, unit, lowest, highest, model_value, help) double name = model_value;
    ORRERY_PARAMETER_LIST(ORRERY_PARAMETER_MEMBER)
#undef ORRERY_PARAMETER_MEMBER

    // Opens the star's mass to ORRERY_STAR_MASS_OUTSIDE_LOWEST ..
    // ORRERY_STAR_MASS_OUTSIDE_HIGHEST, outside the range the model was made
    // for, where its results say little. Kept with the other values (in the
    // parameter file, the census's identity) so that an output made with it
    // can say so.
    bool allow_star_mass_outside_model = false;

    // Every value the same (C++17 has no defaulted comparison; the header
    // asks no more of its users).
    bool operator==(const Parameters& o) const {
#define ORRERY_PARAMETER_SAME(name, unit, lowest, highest, model_value, help) name == o.name&&
        return ORRERY_PARAMETER_LIST(ORRERY_PARAMETER_SAME)
                   allow_star_mass_outside_model == o.allow_star_mass_outside_model;
#undef ORRERY_PARAMETER_SAME
    }
    bool operator!=(const Parameters& o) const { return !(*this == o); }
};

// One parameter as the list describes it, with its member, for code that
// walks every parameter (options, keyword arguments, files).
struct ParameterInfo {
    const char* name;
    const char* unit;
    double lowest;
    double highest;
    double model_value;
    const char* help;
    double Parameters::*member;
};

inline constexpr ParameterInfo PARAMETER_INFOS[] = {
#define ORRERY_PARAMETER_INFO(name, unit, lowest, highest, model_value, help) \
    {#name, unit, lowest, highest, model_value, help, &Parameters::name},
    ORRERY_PARAMETER_LIST(ORRERY_PARAMETER_INFO)
#undef ORRERY_PARAMETER_INFO
};

// The name of the flag in the parameter file and on the command line.
inline constexpr const char* ALLOW_STAR_MASS_OUTSIDE_MODEL = "allow_star_mass_outside_model";

// The parameter of that name, or null.
ORRERY_API const ParameterInfo* find_parameter(std::string_view name);

// Whether every value is the model's own (and the flag is off): the systems
// are then the ones the seed alone names.
ORRERY_API bool is_model_default(const Parameters& parameters);

// Whether the star's mass may be drawn outside the range the model was made
// for: the flag is on and star_mass_min or star_mass_max lies outside it.
ORRERY_API bool star_mass_outside_model(const Parameters& parameters);

// What is wrong with the parameters, in one sentence naming the parameter
// and its valid range; nothing when they may be generated with. A value must
// be a finite number in its range (for the star's mass, in the model's range
// unless allow_star_mass_outside_model); star_mass_min must not exceed
// star_mass_max, and injection_inner must lie below injection_outer.
ORRERY_API std::optional<std::string> parameters_problem(const Parameters& parameters);

// Sets one parameter from the text "NAME=VALUE" (a decimal number; for the
// flag, true or false), as --param takes it. On failure returns the reason
// and leaves the parameters as they were. The value's range is not checked
// here (parameters_problem checks the whole set, which may need several
// values changed together).
ORRERY_API std::optional<std::string> set_parameter(Parameters& parameters, std::string_view assignment);

// The parameter file: one JSON object whose keys are parameter names and
// whose values are numbers (the flag: true or false); a key left out keeps
// the model's value. to_parameters_json writes every parameter, in list
// order, each number as the shortest text that reads back to the same bits,
// then the flag; reading it back gives the same value.
ORRERY_API std::string to_parameters_json(const Parameters& parameters);

// A parameter file read: the parameters, or the reason the text is not one
// (with the line and column, or the key at fault). Ranges are not checked
// (see parameters_problem).
struct ParametersReading {
    std::optional<Parameters> parameters;
    std::string error;
};
ORRERY_API ParametersReading read_parameters_json(std::string_view text);

// The parameters' identity: FNV-1a 64 over to_parameters_json, as 16
// lower-case hex digits. Equal parameters give the same identity; it is the
// short name a run's outputs and checkpoints carry.
ORRERY_API std::string parameters_identity(const Parameters& parameters);

}  // namespace orrery

#endif /* __cplusplus */

#endif /* ORRERY_PARAMETERS_H */
