// show: one system, named by its seed or by the second orrery would have
// written it.
#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include <orrery/formats.h>
#include <orrery/generator.h>
#include <orrery/progress.h>
#include <orrery/report.h>

#include "lab/cli/options.h"
#include "lab/commands/commands.h"
#include "common/output.h"

namespace orrery::lab {

void add_show_command(CLI::App& app) {
    struct Options {
        std::uint32_t seed = 0;
        SeedChoice list;
        std::string format;
        std::string output;
        bool progress = false;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand("show",
                                       "One system: the report orrery writes to New.System in that second, or every "
                                       "value as JSON; "
                                       "with --seeds or --seeds-from, several, one after another");
    add_seed_options(*cmd, &opt->seed, &opt->list);
    add_choice_option(*cmd, "--format", &opt->format, {"text", "json"},
                      "text: the New.System report; json: every value of star and planets (for several "
                      "seeds, a JSON array of them)");
    add_output_option(*cmd, &opt->output);
    cmd->add_flag("--progress", opt->progress, "Print the generation's progress lines on standard error");
    cmd->footer(
        "Examples:\n"
        "  orrery-lab show --seed 42\n"
        "  orrery-lab show --at \"2024-06-01 12:00:00\" --format json -o system.json\n"
        "  orrery-lab show --seeds 3,17,42");
    cmd->callback([opt] {
        StreamProgress sink(stderr);
        Generator generator;
        const bool json = opt->format == "json";
        const auto text_of = [&](std::uint32_t seed) {
            const System system = generator.generate(seed, opt->progress ? &sink : nullptr);
            std::fflush(stderr);
            return json ? to_json_document(system) : format_report(system);
        };
        common::Output out(opt->output);
        if (opt->list.seeds.empty()) {
            out.write(text_of(opt->seed));
        } else {
            // Several systems: the reports one after another, as orrery
            // would have written them in those seconds; the JSON documents
            // as the items of one array, so that it stays one document.
            if (json) out.write("[\n");
            for (std::uint64_t i = 0; i < opt->list.seeds.size(); ++i) {
                std::string text = text_of(opt->list.seeds[i]);
                if (json) {
                    while (!text.empty() && text.back() == '\n') text.pop_back();
                    std::string indented = "  ";
                    for (char c : text) {
                        indented += c;
                        if (c == '\n') indented += "  ";
                    }
                    indented += i + 1 < opt->list.seeds.size() ? ",\n" : "\n";
                    text = std::move(indented);
                }
                out.write(text);
            }
            if (json) out.write("]\n");
        }
        out.commit();
    });
}

}  // namespace orrery::lab
