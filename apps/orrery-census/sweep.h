// orrery-census --sweep FILE: the census of the same seeds and question at
// every point of a sweep (a grid or a Sobol sample over the model's
// parameters, <orrery/sweep.h>), each point a census directory of its own,
// and one table of their rates.
//
//   DIR/sweep.json           the sweep, as the file asked for it (one form)
//   DIR/point-0001/ ...      each point's census: byte for byte the directory
//                            of orrery-census --param ... for that point
//   DIR/points.csv, .json    one row per point: its parameters, their
//                            identity, the counts and the rates with their
//                            95% intervals
//
// A resume checks that the sweep is the same one, then resumes every point's
// census in turn.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <orrery/census.h>
#include <orrery/sweep.h>

#include "orrery-census/team.h"

namespace CLI {
class App;
}

namespace orrery::census {

// Adds --sweep FILE (the file is read once the parameters are known).
void add_sweep_option(CLI::App& app, std::string* file);

// The sweep of the file, its points starting from `base`; throws UsageError
// naming the file and what is wrong with it.
Sweep read_sweep_file(const std::string& file, const Parameters& base);

// One point's census in `dir` with `parameters`, under the same team; calls
// `done` with the whole census on the leader once it is written. Returns
// the exit status (0: written).
using RunPoint = std::function<int(const Parameters& parameters, const std::string& dir,
                                   const std::function<void(const Census&)>& done)>;

// Runs the sweep into `dir` (every process of the team calls it), the table
// then going to standard output unless stdout_closed (an output error
// then). base: the parameters the points start from. Returns the exit
// status.
int run_sweep(Team& team, const Sweep& sweep, const Parameters& base, const std::string& dir, bool resume,
              bool stdout_closed, const RunPoint& run_point);

}  // namespace orrery::census
