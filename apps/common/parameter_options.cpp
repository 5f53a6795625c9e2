/*
 * Turns --params and --param into the model's Parameters. The options only record the file's name
 * and each assignment during parsing. ParameterChoice::parameters() then reads the file, applies
 * the assignments over it and checks the result once. star_mass_note builds the warning a program
 * prints when the star's mass lies outside the model's range.
 */
#include "common/parameter_options.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include <CLI/CLI.hpp>

#include "common/errors.h"

namespace orrery::common {

namespace {

std::string read_parameter_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // errno right after the failed open gives the reason shown.
    if (!file) throw UsageError("--params: cannot read '" + path + "': " + std::strerror(errno));
    std::ostringstream text;
    text << file.rdbuf();
    // Only a failed read counts here; an empty file yields an empty string, which is left for
    // read_parameters_json to judge.
    if (file.bad()) throw UsageError("--params: cannot read '" + path + "'");
    return text.str();
}

}  // namespace

Parameters ParameterChoice::parameters() const {
    Parameters p;
    if (!file.empty()) {
        const ParametersReading reading = read_parameters_json(read_parameter_file(file));
        // A file that is not a parameter file leaves reading.parameters empty, with the reason in
        // reading.error.
        if (!reading.parameters) throw UsageError("--params: '" + file + "', " + reading.error);
        p = *reading.parameters;
    }
    // Assignments come after the file, so they win over it; the first one refused stops
    // everything.
    for (const std::string& assignment : assignments)
        if (std::optional<std::string> why = set_parameter(p, assignment)) throw UsageError("--param: " + *why);
    // The check runs once on the final set, so each value is judged with every other value already
    // in place.
    if (std::optional<std::string> problem = parameters_problem(p)) throw UsageError(*problem);
    return p;
}

void add_parameter_options(CLI::App& cmd, ParameterChoice* choice) {
    std::string names;
    // ALLOW_STAR_MASS_OUTSIDE_MODEL is added by hand after the table's names.
    for (const ParameterInfo& info : PARAMETER_INFOS) names += std::string(names.empty() ? "" : ", ") + info.name;
    names += std::string(", ") + ALLOW_STAR_MASS_OUTSIDE_MODEL;
    cmd.add_option_function<std::vector<std::string>>(
           "--param",
           [choice](const std::vector<std::string>& values) {
               // With TakeAll and no extra arguments, each --param takes one value and every
               // occurrence is gathered here in command-line order.
               choice->assignments.insert(choice->assignments.end(), values.begin(), values.end());
           },
           "Sets one of the model's parameters, as often as needed: " + names +
               " (docs/parameters.md: units, ranges, the model's own values)")
        ->type_name("NAME=VALUE")
        ->group("Model parameters")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
    cmd.add_option("--params", choice->file,
                   "A parameter file, JSON: {\"dust_density\": 0.004, ...}; --param given too wins")
        ->type_name("FILE")
        ->group("Model parameters");
}

std::string star_mass_note(const Parameters& parameters) {
    if (!star_mass_outside_model(parameters)) return {};
    const ParameterInfo& low = *find_parameter("star_mass_min");
    std::ostringstream note;
    // Equal bounds mean a fixed mass: a minimum and maximum of 3 both read "the star's mass is 3
    // solar masses".
    if (parameters.star_mass_min == parameters.star_mass_max)
        note << "note: the star's mass is " << parameters.star_mass_min << " solar masses";
    else
        note << "note: the star's mass is drawn from " << parameters.star_mass_min << " to "
             << parameters.star_mass_max << " solar masses";
    // The model's range shown is the one star_mass_min's table entry declares.
    note << ", outside the range the model was made for (" << low.lowest << " to " << low.highest << ")\n";
    return note.str();
}

}  // namespace orrery::common
