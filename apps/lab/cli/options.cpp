/*
 * Registers the options shared by orrery-lab subcommands. Each option's callback parses and checks
 * its text while the command line is read, and writes the result straight through a pointer the
 * caller passed in, so those variables must outlive parsing. Bad text becomes common::UsageError,
 * named after its option. The seed options sit in unnamed option groups, where require_option(1)
 * demands exactly one of them.
 */
#include "lab/cli/options.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "common/errors.h"
#include "common/output.h"

namespace orrery::lab {

namespace {
void add_seed_list_to(CLI::App& group, SeedChoice* choice);
}  // namespace

void add_seed_options(CLI::App& cmd, std::uint32_t* seed, SeedChoice* list) {
    CLI::App* group = cmd.add_option_group("system", "Which system: give one of these");
    group->add_option_function<std::string>(
        "--seed", [seed](const std::string& s) {
            // The parser's message is rethrown with the option's name in front, so the user learns
            // whether --seed or --at held the bad text.
            try {
                *seed = common::parse_seed(s);
            } catch (const common::UsageError& e) {
                throw common::UsageError(std::string("--seed: ") + e.what());
            }
        },
        "The seed: 0 to 4294967295")
        ->type_name("N");
    group->add_option_function<std::string>(
        "--at", [seed](const std::string& s) {
            try {
                *seed = common::seed_from_utc(s);
            } catch (const common::UsageError& e) {
                throw common::UsageError(std::string("--at: ") + e.what());
            }
        },
        "The system orrery writes in that second, read as UTC")
        ->type_name("\"YYYY-MM-DD HH:MM:SS\"");
    // With a list, --seeds and --seeds-from join the same group as --seed and --at, so the single
    // require_option(1) below admits exactly one of the four.
    if (list) add_seed_list_to(*group, list);
    group->require_option(1);
}

// hardware_concurrency returns 0 when the count cannot be determined; max raises that to 1.
unsigned default_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

CLI::Option* add_seed_range_option(CLI::App& cmd, SeedRange* range, const std::string& help) {
    return cmd
        .add_option_function<std::string>(
            "--seeds", [range](const std::string& s) { *range = common::parse_seed_range(s); }, help)
        ->type_name("A..B");
}

namespace {

void add_seed_list_to(CLI::App& group, SeedChoice* choice) {
    group.add_option_function<std::string>(
            "--seeds",
            [choice](const std::string& s) {
                choice->seeds = common::parse_seed_list(s);
                // The name keeps the text exactly as the user typed it, e.g. "1..5,100", rather
                // than a form rebuilt from the list.
                choice->name = s;
            },
            "Seeds and inclusive ranges A..B, separated by commas, in the order to run them: 0..999 or "
            "3,17,42 or 1..5,100")
        ->type_name("LIST");
    group.add_option_function<std::string>(
            "--seeds-from",
            [choice](const std::string& path) {
                choice->seeds = common::read_seed_file("--seeds-from", path);
                // Standard input gets a spelled-out name. Any other path goes through shown_name,
                // so control characters in it cannot act on the terminal when messages print it.
                choice->name = "from " + (path == "-" ? std::string("standard input") : common::shown_name(path));
            },
            "A file of seeds and ranges A..B, one or more per line, '#' starting a comment; - reads standard "
            "input")
        ->type_name("FILE");
}

}  // namespace

void add_seed_list_options(CLI::App& cmd, SeedChoice* choice) {
    CLI::App* group = cmd.add_option_group("seeds", "Which seeds: give one of these");
    add_seed_list_to(*group, choice);
    group->require_option(1);
}

void add_threads_option(CLI::App& cmd, unsigned* threads) {
    *threads = default_threads();
    cmd.add_option_function<std::string>(
        "--threads", [threads](const std::string& s) {
            constexpr unsigned MAX_THREADS = 1024;
            unsigned long v = 0;
            // Only 1 to 6 decimal digits get through, which keeps spaces and signs away from
            // stoul, since it would skip leading spaces and accept a '-'. It also keeps the value
            // far below overflow. For example, "2000" passes here but fails the 1024 limit below.
            bool ok = !s.empty() && s.size() <= 6;
            for (char c : s) ok = ok && c >= '0' && c <= '9';
            if (ok) v = std::stoul(s);
            if (!ok || v < 1 || v > MAX_THREADS)
                throw common::UsageError("--threads: '" + s + "' is not a thread count from 1 to " +
                                 std::to_string(MAX_THREADS));
            *threads = static_cast<unsigned>(v);
        },
        "Worker threads (default: all cores, " + std::to_string(default_threads()) +
            " here); the output is the same whatever the count")
        ->type_name("N");
}

void add_choice_option(CLI::App& cmd, const std::string& name, std::string* target,
                       const std::vector<std::string>& choices, const std::string& help) {
    *target = choices.front();
    std::string list, alternatives;
    for (const std::string& c : choices) {
        // list joins the choices with ", " for error messages, and alternatives joins them with
        // "|" for the help's type name: {"jsonl","csv"} gives "jsonl, csv" and "jsonl|csv".
        list += (list.empty() ? "" : ", ") + c;
        alternatives += (alternatives.empty() ? "" : "|") + c;
    }
    cmd.add_option_function<std::string>(
           name,
           [name, target, choices, list](const std::string& s) {
               for (const std::string& c : choices)
                   if (s == c) {
                       *target = s;
                       return;
                   }
               throw common::UsageError(name + ": '" + s + "' is not one of " + list);
           },
           help + " (default " + choices.front() + ")")
        ->type_name(alternatives);
}

void add_quiet_option(CLI::App& cmd, bool* quiet) {
    cmd.add_flag("-q,--quiet", *quiet, "No progress bar on the terminal");
}

void add_output_option(CLI::App& cmd, std::string* path) {
    cmd.add_option_function<std::string>(
        "-o,--output", [path](const std::string& p) {
            // An empty name is a slip (an unset shell variable, say), not a
            // wish for standard output: writing there would pass unnoticed.
            if (p.empty())
                throw common::UsageError("--output: '' is not a file name; give a file, or - for standard output");
            // The path is checked while the line is read, so a bad name fails before any work
            // starts, and *path is set only once the check has returned.
            common::check_output_path(p);
            *path = p;
        },
        "Write to FILE instead of standard output (- or no -o); the file appears only once complete")
        ->type_name("FILE");
}

}  // namespace orrery::lab
