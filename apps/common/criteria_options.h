// The criteria options that orrery-lab's find and stats and orrery-census
// share, built from the library's table of criteria: --no-defaults, --kind,
// one LO:HI option per interval criterion, --allow-runaway, and the worlds'
// --breathable and --moon-mass LO:HI.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <orrery/criteria.h>

namespace CLI {
class App;
}

namespace orrery::common {

// What the command line asked for; the criteria are put together once it is
// read, so that the order of the options does not matter.
struct CriteriaChoice {
    bool no_defaults = false;
    std::optional<PlanetKind> kind;
    std::vector<std::pair<const IntervalCriterion*, Interval>> intervals;
    bool allow_runaway = false;
    bool breathable = false;
    std::optional<Interval> moon_mass;

    // The Earth-like defaults, or no criteria with --no-defaults, changed by
    // every option given. Throws UsageError when no planet could ever meet
    // them.
    Criteria criteria() const;
};

// Adds the options, listed under `heading` in the command's help.
void add_criteria_options(CLI::App& cmd, CriteriaChoice* choice, const std::string& heading);

}  // namespace orrery::common
