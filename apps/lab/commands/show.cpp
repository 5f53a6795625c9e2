// show: one system, named by its seed or by the second orrery would have
// written it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <CLI/CLI.hpp>

#include <orrery/formats.h>
#include <orrery/generator.h>
#include <orrery/progress.h>
#include <orrery/read.h>
#include <orrery/report.h>
#include <orrery/worlds.h>

#include "lab/cli/options.h"
#include "common/parameter_options.h"
#include "lab/commands/commands.h"
#include "common/errors.h"
#include "common/output.h"
#include "common/provenance_sidecar.h"

namespace orrery::lab {

namespace {

// The systems of a file of their JSON (any form the readers take; - is
// standard input). A file that cannot be read, or holds no systems, is a
// usage error naming it, and the reader's message with its place.
std::vector<System> systems_from_file(const std::string& path) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) throw common::UsageError("--from: cannot read '" + path + "': " + std::strerror(errno));
        in = &file;
    }
    std::ostringstream text;
    text << in->rdbuf();
    if (in->bad()) throw common::UsageError("--from: cannot read '" + path + "'");
    const SystemsReading r = read_systems(text.str());
    if (!r.ok()) throw common::UsageError("--from: '" + path + "', " + r.error.message);
    if (r.systems.empty()) throw common::UsageError("--from: '" + path + "' holds no system");
    return r.systems;
}

// A JSON document as an item of the array show writes for several
// systems: indented by two spaces more, a comma after all but the last.
std::string array_item(std::string text, bool last) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::string indented = "  ";
    for (char c : text) {
        indented += c;
        if (c == '\n') indented += "  ";
    }
    indented += last ? "\n" : ",\n";
    return indented;
}

}  // namespace

void add_show_command(CLI::App& app) {
    struct Options {
        std::uint32_t seed = 0;
        SeedChoice list;
        std::string format;
        std::string output;
        std::string from;
        bool progress = false;
        common::ParameterChoice params;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand("show",
                                       "One system: the report orrery writes to New.System in that second, or every "
                                       "value as JSON; "
                                       "with --seeds or --seeds-from, several, one after another");
    add_seed_options(*cmd, &opt->seed, &opt->list);
    cmd->get_option_group("system")
        ->add_option("--from", opt->from,
                     "Systems read back from a file of their JSON (show --format json or save, batch's lines); "
                     "- reads standard input")
        ->type_name("FILE");
    add_choice_option(*cmd, "--format", &opt->format, {"text", "json", "save", "worlds", "worlds-csv", "moons-csv"},
                      "text: the New.System report; json: every value of star and planets (for several "
                      "seeds, a JSON array of them); save: the save form, which names its format and version "
                      "(for several, the save form of the list); worlds: the worlds as JSON (moons, rings, "
                      "belts, air, names, classes; docs/worlds.md); worlds-csv, moons-csv: the worlds' table "
                      "of planets, or of moons, as CSV");
    add_output_option(*cmd, &opt->output);
    cmd->add_flag("--progress", opt->progress, "Print the generation's progress lines on standard error");
    common::add_parameter_options(*cmd, &opt->params);
    cmd->footer(
        "Examples:\n"
        "  orrery-lab show --seed 42\n"
        "  orrery-lab show --at \"2024-06-01 12:00:00\" --format json -o system.json\n"
        "  orrery-lab show --seeds 3,17,42\n"
        "  orrery-lab show --seed 42 --format save -o saved.json\n"
        "  orrery-lab show --from saved.json\n"
        "  orrery-lab show --seed 42 --format worlds\n"
        "  orrery-lab show --seeds 1..100 --format moons-csv -o moons.csv");
    cmd->callback([opt] {
        StreamProgress sink(stderr);
        const Parameters parameters = opt->params.parameters();
        if (!opt->from.empty() && !is_model_default(parameters))
            throw common::UsageError("--from reads systems already made: --param and --params have no say there");
        std::fputs(common::star_mass_note(parameters).c_str(), stderr);
        Generator generator(parameters);
        const bool json = opt->format == "json";
        const auto text_of_system = [&](const System& system) {
            return json ? to_json_document(system) : format_report(system);
        };
        const auto text_of = [&](std::uint32_t seed) {
            const System system = generator.generate(seed, opt->progress ? &sink : nullptr);
            std::fflush(stderr);
            return text_of_system(system);
        };
        common::Output out(opt->output);
        // How the output was made, beside a named file; systems read back
        // with --from were made elsewhere, by parameters this run cannot know.
        const auto write_sidecar = [&] {
            if (!opt->from.empty()) return;
            const std::string seeds = opt->list.seeds.empty() ? std::to_string(opt->seed)
                                                              : seed_list_text(opt->list.seeds);
            common::write_provenance_sidecar(opt->output, Provenance{"show " + opt->format, 1, parameters, seeds});
        };
        // The systems asked for: read back from --from, or made from the
        // seed or the list of seeds (their progress lines on standard error).
        auto systems_asked = [&] {
            std::vector<System> systems;
            if (!opt->from.empty()) {
                systems = systems_from_file(opt->from);
            } else if (opt->list.seeds.empty()) {
                systems.push_back(generator.generate(opt->seed, opt->progress ? &sink : nullptr));
            } else {
                for (std::uint64_t i = 0; i < opt->list.seeds.size(); ++i)
                    systems.push_back(generator.generate(opt->list.seeds[i], opt->progress ? &sink : nullptr));
            }
            std::fflush(stderr);
            return systems;
        };
        if (opt->format == "worlds" || opt->format == "worlds-csv" || opt->format == "moons-csv") {
            // The worlds of each system, read back or made.
            const std::vector<System> systems = systems_asked();
            if (opt->format == "worlds") {
                if (systems.size() == 1) {
                    out.write(worlds_to_json_document(make_worlds(systems[0])));
                } else {
                    out.write("[\n");
                    for (std::size_t i = 0; i < systems.size(); ++i)
                        out.write(
                            array_item(worlds_to_json_document(make_worlds(systems[i])), i + 1 == systems.size()));
                    out.write("]\n");
                }
            } else {
                const bool moons = opt->format == "moons-csv";
                std::string text = moons ? moons_csv_header() : worlds_csv_header();
                for (const System& system : systems) {
                    const Worlds worlds = make_worlds(system);
                    if (moons)
                        append_moons_csv(text, worlds);
                    else
                        append_worlds_csv(text, worlds);
                }
                out.write(text);
            }
            out.commit();
            write_sidecar();
            return;
        }
        if (!opt->from.empty() || opt->format == "save") {
            // Systems as values: read back, or made, then written.
            const std::vector<System> systems = systems_asked();
            if (opt->format == "save") {
                out.write(systems.size() == 1 ? to_saved_json(systems[0]) : to_saved_json(systems));
            } else if (json && systems.size() > 1) {
                out.write("[\n");
                for (std::size_t i = 0; i < systems.size(); ++i)
                    out.write(array_item(to_json_document(systems[i]), i + 1 == systems.size()));
                out.write("]\n");
            } else {
                for (const System& system : systems) out.write(text_of_system(system));
            }
        } else if (opt->list.seeds.empty()) {
            out.write(text_of(opt->seed));
        } else {
            // Several systems: the reports one after another, as orrery
            // would have written them in those seconds; the JSON documents
            // as the items of one array, so that it stays one document.
            if (json) out.write("[\n");
            for (std::uint64_t i = 0; i < opt->list.seeds.size(); ++i) {
                std::string text = text_of(opt->list.seeds[i]);
                if (json) text = array_item(std::move(text), i + 1 == opt->list.seeds.size());
                out.write(text);
            }
            if (json) out.write("]\n");
        }
        out.commit();
        write_sidecar();
    });
}

}  // namespace orrery::lab
