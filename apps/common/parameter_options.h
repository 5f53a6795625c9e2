// The model's parameters on the command line, shared by orrery-lab's
// commands that generate and by orrery-census: --param NAME=VALUE, given
// any number of times, and --params FILE, a parameter file in JSON.
#pragma once

#include <string>
#include <vector>

#include <orrery/parameters.h>

namespace CLI {
class App;
}

namespace orrery::common {

// What the command line asked for; the parameters are put together once it
// is read, so that the order of the options does not matter.
struct ParameterChoice {
    std::string file;                      // --params FILE; empty when not given
    std::vector<std::string> assignments;  // each --param, in order

    // The model's own values, then the file's, then each --param in order
    // (a later one wins). Throws UsageError, naming the option, for a file
    // that cannot be read or is not a parameter file, an assignment that is
    // refused, or parameters that have a problem (the message names the
    // valid range).
    Parameters parameters() const;
};

// Adds the options, listed under the heading "Model parameters".
void add_parameter_options(CLI::App& cmd, ParameterChoice* choice);

// The note a program writes on standard error when the star's mass may lie
// outside the range the model was made for (star_mass_outside_model), so
// that whoever reads the output knows; empty otherwise.
std::string star_mass_note(const Parameters& parameters);

}  // namespace orrery::common
