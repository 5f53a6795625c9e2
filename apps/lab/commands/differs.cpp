// differs: where the model's planets part from real ones, counted over a run
// of seeds, as a page (the same section that every system's page carries,
// with the shares of the seeds asked for).
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include <orrery/pictures.h>
#include <orrery/seed.h>

#include "lab/cli/options.h"
#include "lab/commands/commands.h"
#include "common/output.h"

namespace orrery::lab {

void add_differs_command(CLI::App& app) {
    struct Options {
        SeedRange range{1, 2000};
        std::string output;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "differs",
        "Where this model differs from real planets: each kind of value no real planet could have, with how many "
        "planets and systems of a range of seeds show it, as a self-contained web page");
    add_seed_range_option(*cmd, &opt->range, "Inclusive range of seeds A..B (default 1..2000, as the pages give)");
    add_output_option(*cmd, &opt->output);
    cmd->get_option("--output")->description("HTML file to write (default: standard output)");
    cmd->footer(
        "Examples:\n"
        "  orrery-lab differs -o differs.html\n"
        "  orrery-lab differs --seeds 1..20000 -o differs-20000.html");
    cmd->callback([opt] {
        const std::string text = departures_page(count_departures(opt->range.first, opt->range.last));
        common::Output out(opt->output);
        out.write(text);
        out.commit();
    });
}

}  // namespace orrery::lab
