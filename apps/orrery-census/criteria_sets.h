// Several questions in one pass over the seeds: a file of named criteria
// sets, each with the options the command line takes for one census
// (criteria, top list, catalogue). Every set is a census of its own in
// DIR/NAME, with its own manifest, checkpoints and results, the same bytes
// a census of that set alone would write; the systems are made once for all
// of them. DIR/criteria-sets records the sets, so that a resume with
// another file is refused rather than mixed in.
//
// The file is a JSON array of objects:
//
//   [{"name": "earth-like"},
//    {"name": "giants", "no-defaults": true, "kind": "gas-giant", "distance": ":1",
//     "top": 10, "rank-by": "mass", "catalogue": "csv"}]
//
// A key is a long option without its dashes; a string or number is the
// option's value, true gives a flag, false leaves it out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <orrery/census.h>

#include "common/criteria_options.h"

namespace CLI {
class App;
}

namespace orrery::census {

struct CriteriaSet {
    std::string name;  // the directory of its census within DIR
    CensusOptions census;
};

// Adds the options a set may give (the criteria and the top list) to a
// command, writing them to the two choices.
using AddSetOptions = std::function<void(CLI::App& app, common::CriteriaChoice& criteria, CensusOptions& census)>;

// The sets of the file at `path`, in the file's order. Throws
// common::UsageError naming the file, the set and what is wrong: not JSON,
// not an array of objects, a name missing, repeated or not fit for a
// directory, an option unknown or its value refused, criteria no planet can
// meet, or no set at all.
std::vector<CriteriaSet> read_criteria_sets(const std::string& path, const AddSetOptions& add_options);

// The record of the sets in DIR/criteria-sets: each set's name and its
// questions as a manifest names them.
std::string criteria_sets_text(const std::vector<CriteriaSet>& sets);

// Settles DIR/criteria-sets before the sets' censuses are prepared. A
// directory holding a census of one criteria set, or of other sets than
// `text` (say which set differs and how), is refused with
// common::UsageError; so is one holding these sets without `resume`.
// Writes the record when it is missing. Throws common::OutputError when it
// cannot be read or written.
void settle_criteria_sets(const std::string& dir, const std::string& text, bool resume);

// A directory holding a census of criteria sets is refused to a census of
// one (common::UsageError), rather than have the two mixed.
void refuse_criteria_sets_directory(const std::string& dir);

}  // namespace orrery::census
