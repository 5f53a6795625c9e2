// draw and page: one system as a picture, an SVG diagram or a web page.
#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include <orrery/generator.h>
#include <orrery/pictures.h>
#include <orrery/provenance.h>

#include "lab/cli/options.h"
#include "common/parameter_options.h"
#include "lab/commands/commands.h"
#include "common/output.h"
#include "common/provenance_sidecar.h"
#include "common/errors.h"
#include "common/parse.h"

namespace orrery::lab {
namespace {

using Render = std::string (*)(const System&);

// Registers one subcommand that grows the system of one seed with the chosen parameters and passes
// it to render. draw and poster differ only in their name, help texts, the extension used in the
// examples, and the render function.
void add_one_system_command(CLI::App& app, const char* name, const char* description, const char* output_help,
                            const char* extension, Render render) {
    struct Options {
        std::uint32_t seed = 0;
        std::string output;
        common::ParameterChoice params;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(name, description);
    add_seed_options(*cmd, &opt->seed);
    add_output_option(*cmd, &opt->output);
    // Replaces the general help that add_output_option gave --output with this command's own, so
    // it must come after that call.
    cmd->get_option("--output")->description(output_help);
    common::add_parameter_options(*cmd, &opt->params);
    // With name "draw" and extension "svg", the first example reads "orrery-lab draw --seed 42 -o
    // seed-42.svg".
    cmd->footer(std::string("Examples:\n") + "  orrery-lab " + name + " --seed 42 -o seed-42." + extension + "\n" +
                "  orrery-lab " + name + " --at \"2024-06-01 12:00:00\" -o noon." + extension);
    // name is captured as a pointer. The callers pass string literals, which live for the whole
    // program, so it is still valid when the callback runs after parsing.
    cmd->callback([opt, render, name] {
        const Parameters parameters = opt->params.parameters();
        // The note from star_mass_note goes to standard error, which keeps standard output for the
        // picture alone.
        std::fputs(common::star_mass_note(parameters).c_str(), stderr);
        // How the picture was made, in its own metadata (when not the
        // model's own).
        const std::string text = common::with_recorded_provenance(
            render(make_system(opt->seed, parameters)),
            Provenance{std::string(name) + " svg", 1, parameters, std::to_string(opt->seed)});
        // The Output is made only once the full text exists, so a failure while rendering writes
        // nothing.
        common::Output out(opt->output);
        out.write(text);
        out.commit();
    });
}

// page, with what it can show instead of the system's page: a worksheet for
// a class, or the system beside another on one axis.
void add_page_command(CLI::App& app) {
    struct Options {
        std::uint32_t seed = 0;
        std::string output;
        bool worksheet = false;
        bool answers = false;
        bool compare = false;
        // The seed given to --compare N. It stays 0 when --compare is "sol" or absent.
        std::uint32_t other = 0;
        bool solar_system = false;        // the page of the Solar System, not a seed's
        bool compare_with_ours = false;  // --compare sol
        common::ParameterChoice params;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "page",
        "One system as a web page: one self-contained HTML file with the diagram, the star, a table of the planets "
        "and their orbits seen from above; or a worksheet about it for a class, or the system beside another");
    add_seed_options(*cmd, &opt->seed);
    // The flag is added to the "system" group that add_seed_options set up, so it sits beside the
    // seed options as another way to choose the system.
    cmd->get_option_group("system")->add_flag(
        "--solar-system", opt->solar_system,
        "Our Solar System instead of a seed's: the Sun and its eight planets, with the values of NASA's "
        "Planetary Fact Sheet");
    add_output_option(*cmd, &opt->output);
    cmd->get_option("--output")->description("HTML file to write (default: standard output)");
    common::add_parameter_options(*cmd, &opt->params);
    // At most one of the page's other forms, said as the choice of a
    // system is.
    CLI::App* instead = cmd->add_option_group("instead", "Another page in place of the system's: at most one of these");
    instead->add_flag("--worksheet", opt->worksheet,
                      "The pupil's worksheet instead: the system's diagram, its planets' values, the key terms and "
                      "questions with lines to write on, and no answer; it prints on A4 or Letter");
    instead->add_flag("--answers", opt->answers, "The teacher's answers to the worksheet's questions instead");
    // "sol" sets compare_with_ours and stops there. Any other value must parse as a seed, so
    // "--compare 7" sets other to 7.
    instead->add_option_function<std::string>(
                                   "--compare",
                                   [opt](const std::string& s) {
                                       opt->compare = true;
                                       if (s == "sol") {
                                           opt->compare_with_ours = true;
                                           return;
                                       }
                                       try {
                                           opt->other = common::parse_seed(s);
                                       } catch (const common::UsageError& e) {
                                           // The parser's message is rethrown with "--compare: "
                                           // in front, so the usage error that main prints names
                                           // the option at fault.
                                           throw common::UsageError(std::string("--compare: ") + e.what());
                                       }
                                       opt->compare = true;
                                   },
                                   "The system beside that of seed N instead, both diagrams on one distance axis; "
                                   "sol: beside our Solar System")
                               ->type_name("N");
    // None or one of --worksheet, --answers and --compare may be given; giving two fails the
    // parse, before the callback runs.
    instead->require_option(0, 1);
    cmd->footer(
        "Examples:\n"
        "  orrery-lab page --seed 42 -o seed-42.html\n"
        "  orrery-lab page --at \"2024-06-01 12:00:00\" -o noon.html\n"
        "  orrery-lab page --seed 42 --worksheet -o worksheet-42.html\n"
        "  orrery-lab page --seed 42 --answers -o answers-42.html\n"
        "  orrery-lab page --seed 42 --compare 7 -o 42-and-7.html\n"
        "  orrery-lab page --seed 42 --compare sol -o 42-and-ours.html\n"
        "  orrery-lab page --solar-system -o solar-system.html");
    cmd->callback([opt] {
        const Parameters parameters = opt->params.parameters();
        std::fputs(common::star_mass_note(parameters).c_str(), stderr);
        // With --solar-system the seed is ignored for this system. The parameters are still used
        // when --compare N grows the other one.
        const System system = opt->solar_system ? orrery::solar_system() : make_system(opt->seed, parameters);
        // When not comparing, other is an empty System that nothing reads; only comparison_page
        // uses it.
        const System other = !opt->compare             ? System{}
                             : opt->compare_with_ours ? orrery::solar_system()
                                                      : make_system(opt->other, parameters);
        // The tests run in the order worksheet, answers, compare, then the plain page. The kind
        // chain below follows the same order, so the recorded kind always names the page that was
        // built.
        const std::string page = opt->worksheet ? worksheet_page(system)
                                 : opt->answers ? worksheet_answers_page(system)
                                 : opt->compare ? comparison_page(system, other)
                                                : system_page(system);
        // How the page was made, in its head.
        // The Solar System is no seed's: only the seeds grown are listed.
        std::string seeds = opt->solar_system ? std::string() : std::to_string(opt->seed);
        // Worked cases: "--seed 42 --compare 7" gives "42,7"; "--solar-system --compare 7" gives
        // "7"; "--seed 42 --compare sol" gives "42"; "--solar-system" alone gives "".
        if (opt->compare && !opt->compare_with_ours)
            seeds += (seeds.empty() ? "" : ",") + std::to_string(opt->other);
        const char* kind = opt->worksheet ? "worksheet page"
                           : opt->answers ? "worksheet answers page"
                           : opt->compare ? "comparison page"
                                          : "system page";
        const std::string text = common::with_recorded_provenance(page, Provenance{kind, 1, parameters, seeds});
        common::Output out(opt->output);
        out.write(text);
        out.commit();
    });
}

}  // namespace

// Adds draw, page and poster in that order. poster goes through add_one_system_command, so it gets
// the seed, output and parameter options but none of page's alternative forms.
void add_draw_and_page_commands(CLI::App& app) {
    add_one_system_command(app, "draw",
                           "One system as a picture: an SVG diagram of the star and its planets along a "
                           "logarithmic distance axis",
                           "SVG file to write (default: standard output)", "svg", system_svg);
    add_page_command(app);
    add_one_system_command(app, "poster",
                           "One system as a poster: a web page laid out for a sheet of A3 turned sideways, with "
                           "the system's key numbers in large type and its diagram above the Solar System's",
                           "HTML file to write (default: standard output)", "html", poster_page);
}

}  // namespace orrery::lab
