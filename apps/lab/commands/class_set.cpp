// class: a class set, one pupil's worksheet per seed and the teacher's table
// of every answer, as one printable web page.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include <orrery/generator.h>
#include <orrery/pictures.h>

#include "common/errors.h"
#include "common/output.h"
#include "common/parameter_options.h"
#include "lab/cli/options.h"
#include "lab/commands/commands.h"

namespace orrery::lab {

// Registers class. --seeds is required and expanded by class_seeds while arguments are parsed, so
// a bad list fails before any system is made.
void add_class_command(CLI::App& app) {
    struct Options {
        std::vector<std::uint32_t> seeds;
        std::string output;
        common::ParameterChoice params;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand("class",
                                       "A class set: one pupil's worksheet per seed, each on a page of its own, and "
                                       "one table of every answer "
                                       "for the teacher, as one self-contained web page to print or save as PDF");
    cmd->add_option_function<std::string>(
           "--seeds",
           [opt](const std::string& s) {
               try {
                   // class_seeds reports bad text with std::invalid_argument, which is rewrapped
                   // as a usage error prefixed with the option name.
                   opt->seeds = class_seeds(s);
               } catch (const std::invalid_argument& e) {
                   throw common::UsageError(std::string("--seeds: ") + e.what());
               }
           },
           "The pupils' seeds, separated by commas: seeds, inclusive ranges A..B and days YYYY-MM-DD (such as "
           "birthdays: a day stands for the system orrery writes at its first second, UTC), at most 1000 in all")
        ->type_name("LIST")
        ->required();
    add_output_option(*cmd, &opt->output);
    cmd->get_option("--output")->description("HTML file to write (default: standard output)");
    common::add_parameter_options(*cmd, &opt->params);
    cmd->footer(
        "Examples:\n"
        "  orrery-lab class --seeds 101..130 -o class.html\n"
        "  orrery-lab class --seeds 7,42,1999 -o three.html\n"
        "  orrery-lab class --seeds 2011-05-14,2010-11-02 -o birthdays.html");
    cmd->callback([opt] {
        // The parameters are resolved once and shared by every pupil's system.
        const Parameters parameters = opt->params.parameters();
        std::fputs(common::star_mass_note(parameters).c_str(), stderr);
        std::vector<System> systems;
        // Reserved for the whole list. Each entry, repeated or not, gets its own system, in list
        // order.
        systems.reserve(opt->seeds.size());
        for (std::uint32_t seed : opt->seeds) systems.push_back(make_system(seed, parameters));
        // Output is opened only after every system is generated, so a generation failure throws
        // before it exists.
        common::Output out(opt->output);
        // class_set_page builds the whole page as one string, written once and then committed.
        out.write(class_set_page(systems));
        out.commit();
    });
}

}  // namespace orrery::lab
