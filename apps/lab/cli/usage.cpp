#include "lab/cli/usage.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include <CLI/CLI.hpp>

namespace orrery::lab {

namespace {

bool is_option_word(const std::string& word) {
    if (word.size() < 2 || word[0] != '-') return false;
    // A negative number is a value, not an option.
    return !(std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

// The options of a command, its option groups' included.
std::vector<const CLI::Option*> options_of(const CLI::App* app) {
    std::vector<const CLI::Option*> all;
    for (const CLI::Option* o : app->get_options()) all.push_back(o);
    for (const CLI::App* group : app->get_subcommands([](const CLI::App* a) { return a->get_name().empty(); }))
        for (const CLI::Option* o : options_of(group)) all.push_back(o);
    return all;
}

std::vector<std::string> option_names(const CLI::App* app) {
    std::vector<std::string> names;
    for (const CLI::Option* o : options_of(app)) {
        for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
        for (const std::string& n : o->get_snames()) names.push_back("-" + n);
    }
    return names;
}

// The long name of an option as the user reads it: "--seed".
std::string display_name(const CLI::Option* o) {
    if (!o->get_lnames().empty()) return "--" + o->get_lnames().front();
    if (!o->get_snames().empty()) return "-" + o->get_snames().front();
    return o->get_name();
}

const CLI::Option* option_named(const CLI::App* app, const std::string& name) {
    for (const CLI::Option* o : options_of(app))
        if (o->check_name(name)) return o;
    return nullptr;
}

std::string join_or(const std::vector<std::string>& words, const char* last) {
    std::string s;
    for (std::size_t i = 0; i < words.size(); ++i)
        s += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return s;
}

// Unknown options and stray words come first: "--sed 1" also leaves the
// seed unset, but the slip is what the user needs to hear about.
std::string stray_word_message(const CLI::App& app, const CLI::App* command) {
    std::vector<std::string> stray = command ? command->remaining(true) : std::vector<std::string>{};
    for (const std::string& w : app.remaining(false)) stray.push_back(w);
    if (stray.empty()) return "";
    // An unknown option before any stray word: the word is often its value.
    for (const std::string& word : stray) {
        if (!is_option_word(word)) continue;
        const std::string name = word.substr(0, word.find('='));
        std::vector<std::string> candidates = option_names(command ? command : &app);
        // A lone letter ("-s") is one edit from every other letter, so a
        // spelling guess would name any short option ("-h"); the user most
        // likely meant the long option that starts with that letter, or the
        // root the others grow from ("--seed" of --seed, --seeds and
        // --seeds-from).
        if (name.size() == 2 && name[1] != '-') {
            std::vector<std::string> starting;
            for (const std::string& c : candidates)
                if (c.size() > 3 && c[0] == '-' && c[1] == '-' && c[2] == name[1]) starting.push_back(c);
            std::string meant;
            for (const std::string& c : starting) {
                bool root = true;
                for (const std::string& other : starting) root = root && other.rfind(c, 0) == 0;
                if (root) meant = c;
            }
            return "unknown option '" + name + "'" + (meant.empty() ? "" : "; did you mean '" + meant + "'?");
        }
        if (!command)
            for (const CLI::App* sub : app.get_subcommands({})) candidates.push_back(sub->get_name());
        const std::string near = nearest(name, candidates);
        return "unknown option '" + name + "'" + (near.empty() ? "" : "; did you mean '" + near + "'?");
    }
    return "unexpected argument '" + stray.front() + "'";
}

// A group of options of which a number must be given (--seed or --at).
std::string option_group_message(const CLI::App* command) {
    for (const CLI::App* group : command->get_subcommands([](const CLI::App* a) { return a->get_name().empty(); })) {
        const std::size_t min = group->get_require_option_min(), max = group->get_require_option_max();
        std::size_t used = 0;
        std::vector<std::string> names;
        for (const CLI::Option* o : group->get_options()) {
            if (o->check_lname("help")) continue;  // every group carries one; it names no system
            used += o->count() > 0;
            names.push_back(display_name(o));
        }
        if (used < min) return "give " + join_or(names, " or ");
        if (max > 0 && used > max) return "give only one of " + join_or(names, " and ");
    }
    return "";
}

std::string required_message(const CLI::App* command) {
    if (!command) return "";
    for (const CLI::Option* o : options_of(command))
        if (o->get_required() && o->count() == 0) {
            const std::string value = o->get_type_name();
            return "missing " + display_name(o) + (value.empty() ? "" : " " + value) + ": it is required";
        }
    return option_group_message(command);
}

// "--seed: 1 required N missing" and the like: the parser puts the option's
// name first.
std::string mismatch_message(const CLI::App* command, const std::string& what) {
    const std::size_t colon = what.find(':');
    if (!command || colon == std::string::npos) return "";
    const std::string name = what.substr(0, colon);
    const CLI::Option* o = option_named(command, name);
    if (!o) return "";
    const std::string shown = display_name(o);
    if (what.find("missing") != std::string::npos)
        return "option '" + shown + "' needs a value" +
               (o->get_type_name().empty() ? "" : " (" + o->get_type_name() + ")");
    if (o->count() > 1) return "option '" + shown + "' is given more than once";
    if (o->get_type_size() == 0) return "option '" + shown + "' takes no value";
    return "";
}

}  // namespace

CLI::App* named_command(CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        for (CLI::App* sub : app.get_subcommands({}))
            if (sub->check_name(argv[i])) return sub;
        return nullptr;
    }
    return nullptr;
}

std::string usage_message(CLI::App& app, CLI::App* command, const std::exception& error) {
    const std::string what = error.what();
    std::string message = stray_word_message(app, command);
    if (message.empty() && dynamic_cast<const CLI::RequiredError*>(&error)) message = required_message(command);
    if (message.empty() && dynamic_cast<const CLI::ArgumentMismatch*>(&error))
        message = mismatch_message(command, what);
    if (message.empty() && dynamic_cast<const CLI::ConversionError*>(&error)) {
        // A flag given a value it cannot take ("--quiet=maybe").
        for (const CLI::Option* o : command ? options_of(command) : std::vector<const CLI::Option*>{})
            if (o->get_type_size() == 0 && what.find(display_name(o)) != std::string::npos)
                message = "option '" + display_name(o) + "' takes no value";
    }
    if (message.empty() && !dynamic_cast<const CLI::Error*>(&error)) message = what;  // already in our words
    if (message.empty()) {
        // Something the cases above do not know: the parser's words, with a
        // lower-case start to sit after "orrery-lab: ".
        message = what;
        if (!message.empty()) message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    }
    return message;
}

std::string unknown_command_message(CLI::App& app, const std::string& word) {
    std::vector<std::string> names;
    for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
    const std::string near = nearest(word, names);
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    return "unknown command '" + word + "'; " +
           (near.empty() ? "choose one of " + list : "did you mean '" + near + "'?");
}

std::string help_hint(const CLI::App* command) {
    return command ? "Run 'orrery-lab " + command->get_name() + " --help' for usage."
                   : std::string("Run 'orrery-lab --help' for usage.");
}

std::string nearest(const std::string& word, const std::vector<std::string>& candidates) {
    // Edits to turn a into b: insert, delete, replace a letter or swap two
    // neighbours ("shwo" is one swap from "show").
    auto distance = [](std::string_view a, std::string_view b) {
        std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
        for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
        for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i)
            for (std::size_t j = 1; j <= b.size(); ++j) {
                d[i][j] = std::min(
                    {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        return d[a.size()][b.size()];
    };
    // Dashes are not letters a user mistypes.
    auto letters = [](const std::string& s) {
        const std::size_t first = s.find_first_not_of('-');
        return std::string_view(s).substr(first == std::string::npos ? s.size() : first);
    };
    const std::string_view w = letters(word);
    std::string best;
    std::size_t best_distance = std::max<std::size_t>(1, w.size() / 3) + 1;
    for (const std::string& c : candidates) {
        const std::string_view l = letters(c);
        // The start of a longer name ("--temp" for "--temp-c") is as near as a slip.
        const std::size_t d = w.size() >= 3 && l.size() > w.size() && l.substr(0, w.size()) == w ? 1 : distance(w, l);
        if (d < best_distance) {
            best_distance = d;
            best = c;
        }
    }
    return best;
}

}  // namespace orrery::lab
