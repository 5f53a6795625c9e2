/*
 * Reads a JSON array of named criteria sets, turns each set's keys into a command line and parses
 * it with the census's own options, then keeps a record of the sets in the census directory.
 * read_criteria_sets checks that each name can serve as a directory, refuses duplicate names and
 * fills each set's CensusOptions. criteria_sets_text renders the sets as the record: a fixed first
 * line, then for each set a "set NAME" line followed by its criteria_lines. settle_criteria_sets
 * writes that record into DIR, or on --resume requires the held record to match it byte for byte.
 * refuse_criteria_sets_directory keeps a census of one set out of a directory that holds such a
 * record.
 */
#include "orrery-census/criteria_sets.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "common/errors.h"
#include "common/output.h"
#include "orrery-census/checkpoint.h"

namespace orrery::census {

using common::OutputError;
using common::UsageError;

namespace {

// Far more than any file of questions a person writes.
constexpr std::uint64_t MAX_SET_FILE_SIZE = std::uint64_t(1) << 20;
constexpr std::size_t MAX_NAME_SIZE = 64;
// The record's file name in DIR; why_not_a_name refuses it as a set name, so no set's directory
// can collide with the record.
constexpr char RECORD_NAME[] = "criteria-sets";
// Marks a file as a record of criteria sets: settle_criteria_sets checks that a held file starts
// with it, and sets_of skips it.
constexpr char RECORD_FIRST_LINE[] = "orrery-census criteria sets 1\n";

// A name that is a directory of its own within DIR on every file system:
// letters, digits, '-', '_' and '.', not starting with '.', and not one of
// the names a census of one set keeps in DIR.
std::string why_not_a_name(const std::string& name) {
    // Returns "" for an acceptable name, otherwise the reason. For example, "a/b" fails at '/',
    // and ".." fails on its leading '.'.
    if (name.empty()) return "it is empty";
    if (name.size() > MAX_NAME_SIZE) return "it is longer than " + std::to_string(MAX_NAME_SIZE) + " characters";
    if (name[0] == '.') return "it starts with '.'";
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok) return "only letters, digits, '-', '_' and '.' may make a name";
    }
    if (name == "chunks" || name == "manifest" || name == RECORD_NAME)
        return "'" + name + "' is a name the census keeps for its own files";
    return "";
}

std::string read_file_text(const std::string& path, std::uint64_t most, const std::string& what) {
    struct stat st {};
    // Stats the file before opening it, so that a missing file is a usage error rather than an I/O
    // error, and a directory or an oversized file is refused before any byte is read.
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) throw UsageError(what + " '" + path + "' does not exist");
        throw OutputError(path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) throw UsageError(what + " '" + path + "' is not a regular file");
    if (std::uint64_t(st.st_size) > most)
        throw UsageError(what + " '" + path + "' is longer than " + std::to_string(most) + " bytes");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw OutputError(path + ": " + std::strerror(errno));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The set's keys as a command line: "--key value" or "--key".
std::vector<std::string> set_arguments(const nlohmann::json& set, const std::string& where) {
    std::vector<std::string> args;
    // The "name" key is skipped because it is not an option. A false boolean leaves its flag out
    // entirely. Numbers are written by dump(), so {"top": 10} becomes "--top" "10". Fractions,
    // null, arrays and objects throw.
    for (const auto& [key, value] : set.items()) {
        if (key == "name") continue;
        const std::string option = "--" + key;
        if (value.is_boolean()) {
            if (value.get<bool>()) args.push_back(option);
        } else if (value.is_string()) {
            args.push_back(option);
            args.push_back(value.get<std::string>());
        } else if (value.is_number_integer() || value.is_number_unsigned()) {
            args.push_back(option);
            args.push_back(value.dump());
        } else {
            throw UsageError(where + ": \"" + key + "\" must be a string, a whole number or true/false");
        }
    }
    return args;
}

}  // namespace

std::vector<CriteriaSet> read_criteria_sets(const std::string& path, const AddSetOptions& add_options) {
    const std::string text = read_file_text(path, MAX_SET_FILE_SIZE, "--criteria-file:");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw UsageError("--criteria-file: '" + path + "' is not JSON (" + e.what() + ")");
    }
    if (!doc.is_array() || doc.empty())
        throw UsageError("--criteria-file: '" + path + "' must be a JSON array of criteria sets, at least one");
    std::vector<CriteriaSet> sets;
    std::set<std::string> names;
    // Sets are numbered from 1 in messages, so the first element of the array is "set 1".
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& entry = doc[i];
        std::string where = "--criteria-file: '" + path + "': set " + std::to_string(i + 1);
        if (!entry.is_object()) throw UsageError(where + " is not an object");
        if (!entry.contains("name") || !entry["name"].is_string())
            throw UsageError(where + " has no \"name\" (a string)");
        CriteriaSet set;
        set.name = entry["name"].get<std::string>();
        where += " ('" + set.name + "')";
        if (const std::string why = why_not_a_name(set.name); !why.empty())
            throw UsageError(where + ": the name is the directory of its census, and " + why);
        // The names set catches a name repeated anywhere in the file. The first use of a name
        // wins, and the later one is the one reported.
        if (!names.insert(set.name).second) throw UsageError(where + ": another set has the same name");
        // Read by the command line's own options, so that a set says
        // exactly what a census of it alone would be asked.
        std::vector<std::string> args = set_arguments(entry, where);
        // A fresh App and CriteriaChoice are made for each set, so one set's options never carry
        // over into the next.
        common::CriteriaChoice choice;
        CLI::App app{"criteria set", "criteria set"};
        app.allow_extras(false);
        add_options(app, choice, set.census);
        // CLI11's vector form of parse takes the arguments in reverse order, so they are reversed
        // before parsing.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        try {
            app.parse(reversed);
            // choice.criteria() can throw UsageError. The catch below adds the set's location to
            // it, as it does for CLI11's parse errors.
            set.census.criteria = choice.criteria();
        } catch (const CLI::ParseError& e) {
            throw UsageError(where + ": " + e.what());
        } catch (const UsageError& e) {
            throw UsageError(where + ": " + e.what());
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

std::string criteria_sets_text(const std::vector<CriteriaSet>& sets) {
    std::string text = RECORD_FIRST_LINE;
    // Sets are written in the file's order, so the same sets listed in another order make a
    // different record, and a resume then refuses them.
    for (const CriteriaSet& s : sets) text += "set " + s.name + "\n" + criteria_lines(s.census);
    return text;
}

namespace {

// Each set's questions by name, in the record's order.
std::vector<std::pair<std::string, std::string>> sets_of(const std::string& text) {
    // Each "set " line opens an entry named by the rest of that line. The following lines, each
    // with its newline restored, become that set's questions. Lines before the first "set " line
    // are dropped.
    std::vector<std::pair<std::string, std::string>> sets;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // the first line
    while (std::getline(in, line)) {
        if (line.rfind("set ", 0) == 0)
            sets.emplace_back(line.substr(4), "");
        else if (!sets.empty())
            sets.back().second += line + "\n";
    }
    return sets;
}

// What differs between the sets a directory holds and those asked for.
std::string difference(const std::string& held, const std::string& asked) {
    // Reports the first asked set that is absent or that asks other questions, then any held set
    // that this run leaves out. When none of these is found, it falls back to a difference in
    // order.
    const auto h = sets_of(held), a = sets_of(asked);
    const std::map<std::string, std::string> hm(h.begin(), h.end()), am(a.begin(), a.end());
    for (const auto& [name, questions] : a) {
        const auto it = hm.find(name);
        if (it == hm.end()) return "set '" + name + "' is not among them";
        if (it->second != questions)
            return "set '" + name + "' asks " + describe_questions(questions) + " there, not " +
                   describe_questions(it->second);
    }
    for (const auto& [name, questions] : h)
        if (am.find(name) == am.end()) return "set '" + name + "' is missing from this run's file";
    return "the sets come in another order";
}

std::string names_of(const std::string& text) {
    std::string names;
    // Joins the names with ", ", for example "wide, narrow".
    for (const auto& [name, questions] : sets_of(text)) names += (names.empty() ? "" : ", ") + name;
    return names;
}

}  // namespace

void settle_criteria_sets(const std::string& dir, const std::string& text, bool resume) {
    struct stat st {};
    // A manifest in DIR means DIR holds a census of a single set, which a census of several sets
    // must not share.
    if (::stat((dir + "/manifest").c_str(), &st) == 0)
        throw UsageError("'" + dir +
                         "' holds a census of one criteria set; choose another directory for a census "
                         "of several");
    const std::string path = dir + "/" + RECORD_NAME;
    // Checks the held record in order: it must start with the first line, --resume must be given,
    // and its text must equal this run's record exactly. Only then does the census continue.
    if (::stat(path.c_str(), &st) == 0) {
        const std::string held = read_file_text(path, MAX_SET_FILE_SIZE, "the record of criteria sets");
        if (held.rfind(RECORD_FIRST_LINE, 0) != 0)
            throw UsageError(path + " is not a record of criteria sets; choose another directory");
        if (!resume)
            throw UsageError("'" + dir + "' already holds a census of the criteria sets " + names_of(held) +
                             "; add --resume to continue it, or choose another directory");
        if (held != text)
            throw UsageError("cannot resume: '" + dir + "' holds a census of other criteria sets (" + names_of(held) +
                             "), and " + difference(held, text) +
                             "; resume with the same --criteria-file, or choose another directory");
        return;
    }
    // This errno is the one left by the failed stat of the record just above. Any failure other
    // than a missing file is reported as an I/O error rather than treated as a fresh start.
    if (errno != ENOENT) throw OutputError(path + ": " + std::strerror(errno));
    // EEXIST is accepted, so a directory that already exists but holds no record is used as it is.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) throw OutputError(dir + ": " + std::strerror(errno));
    // The record is written and committed through common::Output only when no record was found.
    common::Output out(path);
    out.write(text);
    out.commit();
}

void refuse_criteria_sets_directory(const std::string& dir) {
    struct stat st {};
    // The counterpart of the manifest check in settle_criteria_sets: a census of one set refuses a
    // directory that holds a record of several sets.
    if (::stat((dir + "/" + RECORD_NAME).c_str(), &st) == 0)
        throw UsageError("'" + dir +
                         "' holds a census of several criteria sets; resume it with its --criteria-file, "
                         "or choose another directory");
}

}  // namespace orrery::census
