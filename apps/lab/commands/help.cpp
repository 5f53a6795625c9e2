// help: "orrery-lab help find" is "orrery-lab find --help", for those who
// type the question first.
#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "common/errors.h"
#include "lab/cli/usage.h"
#include "lab/commands/commands.h"
#include "common/output.h"

namespace orrery::lab {

void add_help_command(CLI::App& app) {
    auto topic = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand("help", "The help of a command: orrery-lab help CMD is orrery-lab CMD --help");
    cmd->add_option("command", *topic, "The command to explain (none: the list of commands)")->type_name("CMD");
    cmd->footer(
        "Examples:\n"
        "  orrery-lab help find\n"
        "  orrery-lab help");
    CLI::App* program = &app;
    cmd->callback([program, topic] {
        std::string text;
        // Through the formatter: App::help() would describe the command
        // being run, help itself.
        if (topic->empty()) {
            text = program->get_formatter()->make_help(program, program->get_name(), CLI::AppFormatMode::Normal);
        } else {
            CLI::App* target = nullptr;
            for (CLI::App* sub : program->get_subcommands({}))
                if (sub->check_name(*topic)) target = sub;
            if (!target) throw common::UsageError(unknown_command_message(*program, *topic));
            // The text --help prints: the command's usage line names the program.
            text = target->get_formatter()->make_help(target, program->get_name() + " " + target->get_name(),
                                                      CLI::AppFormatMode::Normal);
        }
        common::Output out("");
        out.write(text);
        out.commit();
    });
}

}  // namespace orrery::lab
