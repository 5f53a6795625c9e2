// orrery-lab: the systems of orrery, named by their seed: one at a time or
// many at once, as text, JSON or CSV, and searched for the worlds one wants.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <iostream>
#include <new>

#include <CLI/CLI.hpp>

#include <orrery/version.h>

#include "common/errors.h"
#include "lab/cli/usage.h"
#include "lab/commands/commands.h"

namespace {

constexpr int EXIT_FAILURE_STATUS = 1;
constexpr int EXIT_USAGE = 2;

int usage_error(const std::string& message, const CLI::App* command) {
    std::cerr << "orrery-lab: " << message << "\n" << orrery::lab::help_hint(command) << "\n";
    return EXIT_USAGE;
}

bool is_command(CLI::App& app, const std::string& word) {
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->check_name(word)) return true;
    return false;
}

std::string command_names(CLI::App& app) {
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({})) names += (names.empty() ? "" : ", ") + sub->get_name();
    return names;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Reports, JSON and CSV end their lines in a newline alone, as on every
    // other platform: the same bytes whoever runs them.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    CLI::App app{
        "orrery-lab: the planetary systems of orrery, named by their seed. Show one, write many as JSON "
        "or CSV, find the worlds you care about, draw them, watch one form, time the build.",
        "orrery-lab"};
    app.set_version_flag("--version", std::string("orrery-lab ") + orrery::version());
    // At most one command; none at all is reported after parsing, so that a
    // misspelt command is named as such rather than as a missing one.
    app.require_subcommand(0, 1);
    orrery::lab::add_show_command(app);
    orrery::lab::add_batch_command(app);
    orrery::lab::add_find_command(app);
    orrery::lab::add_bench_command(app);
    orrery::lab::add_draw_and_page_commands(app);
    orrery::lab::add_stats_command(app);
    orrery::lab::add_story_command(app);
    orrery::lab::add_differs_command(app);
    orrery::lab::add_class_command(app);
    orrery::lab::add_help_command(app);
    app.footer(
        "Examples:\n"
        "  orrery-lab show --seed 42\n"
        "  orrery-lab find --seeds 0..100000 --limit 5\n"
        "  orrery-lab help find");

    // A misspelt command ("shwo") would otherwise be taken for stray
    // arguments; name it as the command it was meant to be.
    if (argc > 1 && argv[1][0] != '-' && !is_command(app, argv[1]))
        return usage_error(orrery::lab::unknown_command_message(app, argv[1]), nullptr);

    CLI::App* command = orrery::lab::named_command(app, argc, argv);
    // help's own mistakes (an unknown topic) are best met by the list of
    // commands.
    const CLI::App* hint = command && command->get_name() != "help" ? command : nullptr;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version: standard output
        return usage_error(orrery::lab::usage_message(app, command, e), hint);
    } catch (const orrery::common::UsageError& e) {
        return usage_error(orrery::lab::usage_message(app, command, e), hint);
    } catch (const orrery::common::CheckFailed& e) {
        std::cerr << "orrery-lab: " << e.what() << "\n";
        return EXIT_FAILURE_STATUS;
    } catch (const orrery::common::OutputError& e) {
        std::cerr << "orrery-lab: " << e.what() << "\n";
        return EXIT_FAILURE_STATUS;
    } catch (const std::bad_alloc&) {
        std::cerr << "orrery-lab: out of memory\n";
        return EXIT_FAILURE_STATUS;
    }
    if (app.get_subcommands().empty())
        return usage_error("no command given; choose one of " + command_names(app), nullptr);
    return 0;
}
