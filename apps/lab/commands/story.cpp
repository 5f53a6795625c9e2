// story: how one system formed, as a page that plays it step by step or as
// one accretion event per line.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include <orrery/formats.h>
#include <orrery/formation.h>
#include <orrery/pictures.h>

#include "lab/cli/options.h"
#include "lab/commands/commands.h"
#include "common/output.h"

namespace orrery::lab {

// Registers the "story" subcommand; parsing fills the shared Options, and the callback turns them
// into one text written to the chosen output.
void add_story_command(CLI::App& app) {
    struct Options {
        std::uint32_t seed = 0;
        std::string format;
        std::string output;
    };
    // Options sits behind a shared_ptr because the callback lambda outlives this function and must
    // still read what parsing stored.
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand("story",
                                       "How one system formed: a self-contained web page that plays the accretion "
                                       "step by step, "
                                       "or every accretion event as a line of JSON");
    add_seed_options(*cmd, &opt->seed);
    add_choice_option(*cmd, "--format", &opt->format, {"html", "jsonl"},
                      "html: the page; jsonl: one accretion event per line, in the order they happen");
    add_output_option(*cmd, &opt->output);
    cmd->footer(
        "Examples:\n"
        "  orrery-lab story --seed 42 -o story-42.html\n"
        "  orrery-lab story --seed 42 --format jsonl");
    cmd->callback([opt] {
        const Formation formation = record_formation(opt->seed);
        // Anything but "jsonl" gives the page. The jsonl form is built from the formation's events
        // alone, while the page takes the whole recorded formation.
        const std::string text = opt->format == "jsonl" ? formation_jsonl(formation.events) : story_page(formation);
        // The Output is made only after the text is built, so a throw from recording or formatting
        // never reaches write or commit.
        common::Output out(opt->output);
        out.write(text);
        out.commit();
    });
}

}  // namespace orrery::lab
