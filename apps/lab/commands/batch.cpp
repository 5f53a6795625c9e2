// batch: every system of a range of seeds, as JSON Lines or CSV, in seed
// order whatever the number of threads.
#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include <orrery/formats.h>
#include <orrery/read.h>

#include "lab/cli/options.h"
#include "common/parameter_options.h"
#include "lab/commands/commands.h"
#include "common/output.h"
#include "common/provenance_sidecar.h"
#include "lab/run/seeds_in_order.h"

namespace orrery::lab {

// The options live in a shared_ptr captured by the callback, so they outlive this function and are
// still valid when the callback runs after parsing.
void add_batch_command(CLI::App& app) {
    struct Options {
        SeedChoice seeds;
        std::string format;
        unsigned threads = 1;
        common::ParameterChoice params;
        std::string output;
        bool quiet = false;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand("batch", "Every system of a list or range of seeds, for programs to read");
    add_seed_list_options(*cmd, &opt->seeds);
    add_choice_option(*cmd, "--format", &opt->format, {"jsonl", "csv", "save"},
                      "jsonl: one JSON object per system per line; csv: one row per planet, with its star's values; "
                      "save: one system per line in the save form, which names its format and version");
    add_threads_option(*cmd, &opt->threads);
    common::add_parameter_options(*cmd, &opt->params);
    add_output_option(*cmd, &opt->output);
    add_quiet_option(*cmd, &opt->quiet);
    cmd->footer(
        "Examples:\n"
        "  orrery-lab batch --seeds 0..9999 -o systems.jsonl\n"
        "  orrery-lab batch --seeds 0..9999 --format csv -o planets.csv\n"
        "  orrery-lab batch --seeds 3,17,42\n"
        "  orrery-lab batch --seeds-from seeds.txt --format csv");
    // This runs only after the command line has been parsed and checked, so every option value
    // here is final.
    cmd->callback([opt] {
        const Parameters parameters = opt->params.parameters();
        // The note goes to standard error, which keeps standard output free for the data.
        std::fputs(common::star_mass_note(parameters).c_str(), stderr);
        common::Output out(opt->output);
        const bool csv = opt->format == "csv";
        const bool save = opt->format == "save";
        // The CSV header is written once, before any rows; jsonl and save have no header.
        if (csv) out.write(csv_header());
        run_seeds_in_order(
            opt->seeds.seeds, opt->threads,
            [csv, save](Worker& w, std::uint32_t seed, std::string& text) {
                const System& system = w.generate(seed);
                if (csv) {
                    append_csv_rows(text, system);
                } else if (save) {
                    text += to_saved_json(system);
                } else {
                    // For jsonl, each system is one line, with its newline appended here.
                    text += to_json(system);
                    text += '\n';
                }
            },
            [&out](std::uint32_t, const std::string& text) { out.write(text); }, !opt->quiet, parameters);
        // Commit comes before the sidecar, so a sidecar is written only after the output is
        // complete, and a throw from commit leaves none.
        out.commit();
        // The provenance records the command with its format, and the seeds as seed_list_text
        // renders them.
        common::write_provenance_sidecar(opt->output, Provenance{"batch " + opt->format, 1, parameters,
                                                                 seed_list_text(opt->seeds.seeds)});
    });
}

}  // namespace orrery::lab
