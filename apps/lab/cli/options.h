// The options several orrery-lab commands share, each added to a subcommand
// with its help text and checked while the command line is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/parse.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace orrery::lab {

struct SeedChoice;

// Adds --seed N and --at "YYYY-MM-DD HH:MM:SS" (mutually exclusive, one
// required) to a subcommand; after parsing, *seed holds the chosen seed.
// With `list`, --seeds LIST and --seeds-from FILE (as add_seed_list_options
// reads them) join the choice, and fill *list instead.
void add_seed_options(CLI::App& cmd, std::uint32_t* seed, SeedChoice* list = nullptr);

// Adds --threads N (default: all cores; 0 is a usage error).
void add_threads_option(CLI::App& cmd, unsigned* threads);

// Adds --seeds A..B; after parsing, *range holds the inclusive range.
CLI::Option* add_seed_range_option(CLI::App& cmd, SeedRange* range,
                                   const std::string& help = "Inclusive range of seeds A..B");
// The seeds a command runs over, and how its output names them.
struct SeedChoice {
    SeedList seeds;
    // "0..999", "3,17,42" (as given), or "from FILE".
    std::string name;
};

// Adds --seeds LIST (seeds and ranges A..B separated by commas: 0..999,
// 3,17,42) and --seeds-from FILE (one seed or range per line, '#' for
// comments; '-' for standard input), exactly one of them required. The file
// is read while the command line is read, so that a missing or malformed
// file is a usage error.
void add_seed_list_options(CLI::App& cmd, SeedChoice* choice);

// The number of cores, at least 1.
unsigned default_threads();

// Adds an option NAME that takes one of `choices` (the first is the default,
// held in *target until the option is given); any other value is a usage
// error that names the choices.
void add_choice_option(CLI::App& cmd, const std::string& name, std::string* target,
                       const std::vector<std::string>& choices, const std::string& help);

// Adds -q,--quiet: no progress bar. *quiet is set when given.
void add_quiet_option(CLI::App& cmd, bool* quiet);

// Adds -o,--output FILE (default: standard output), checked with
// common::check_output_path while the command line is read.
void add_output_option(CLI::App& cmd, std::string* path);

}  // namespace orrery::lab
