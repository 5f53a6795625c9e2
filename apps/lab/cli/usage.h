// What orrery-lab says when it cannot take its command line, in its own
// words rather than the parser's: "orrery-lab: <what is wrong>", and where
// to read more.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace orrery::lab {

// The command the command line names (its first word that is one), or
// nullptr.
CLI::App* named_command(CLI::App& app, int argc, char** argv);

// The message for a command line the parser rejected, or for a usage error
// found while reading it. An unknown option or stray argument is named
// first, whatever else went wrong, since it is most often the cause.
std::string usage_message(CLI::App& app, CLI::App* command, const std::exception& error);

// "unknown command 'shwo'; did you mean 'show'?", or the list of commands
// when none is near.
std::string unknown_command_message(CLI::App& app, const std::string& word);

// "Run 'orrery-lab show --help' for usage." (or the program's own help when
// no command is known).
std::string help_hint(const CLI::App* command);

// The candidate nearest to `word` by edit distance, when near enough to be a
// slip of the keyboard (at most a third of its letters, and at least one);
// "" otherwise.
std::string nearest(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace orrery::lab
