// orrery-census: counts every system of a range of seeds (up to all 2^32 of
// them) into one summary, on the cores of one machine or the ranks of an MPI
// job, with a checkpoint per chunk of seeds so that an interrupted run picks
// up where it stopped. It asks find's questions (the same criteria options),
// and answers with rates, a top list and a catalogue of every match. The
// counting, the summaries, the catalogue's lines and the plots are the
// library's; this program cuts the range into chunks, hands them out, keeps
// the checkpoints and writes the files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include <orrery/census.h>
#include <orrery/formats.h>
#include <orrery/provenance.h>
#include <orrery/version.h>

#include "orrery-census/checkpoint.h"
#include "orrery-census/fold.h"
#include <orrery/observables.h>
#include <orrery/version.h>

#include "orrery-census/checkpoint.h"
#include "orrery-census/criteria_sets.h"
#include "orrery-census/progress_line.h"
#include "orrery-census/stop_signals.h"
#include "orrery-census/sweep.h"
#include "orrery-census/team.h"
#include "common/provenance_sidecar.h"
#include "common/criteria_options.h"
#include "common/parameter_options.h"
#include "common/errors.h"
#include "common/parse.h"
#include "common/output.h"

namespace orrery::census {
namespace {

using common::OutputError;
using common::UsageError;

constexpr int EXIT_OUTPUT_ERROR = 1;
constexpr int EXIT_USAGE = 2;

// Whether standard output was closed when the program started.
bool stdout_closed = false;

struct Options {
    SeedRange range;
    std::string dir;
    unsigned threads = 0;         // 0: the team's default
    std::uint64_t chunk_size = 0;  // 0: the manifest's when resuming, else the default
    bool resume = false;
    common::CriteriaChoice criteria;
    common::ParameterChoice parameter_choice;
    Parameters parameters;  // from parameter_choice once the command line is read
    CensusOptions census;  // its criteria set from `criteria` once the command line is read
    // A sweep: its file, its points once the command line is read; each
    // point's census goes without its summary on standard output, and hands
    // its whole census to `finished`.
    std::string sweep_file;
    std::optional<Sweep> sweep;
    bool summary_to_stdout = true;
    std::function<void(const Census&)> finished;
    std::string criteria_file;        // --criteria-file: several sets in one pass
    std::vector<CriteriaSet> sets;    // read from it once the command line is read
};

const char* catalogue_file(CatalogueFormat f) {
    return f == CatalogueFormat::csv ? "catalogue.csv" : f == CatalogueFormat::jsonl ? "catalogue.jsonl" : nullptr;
}

// A whole number from `least` to `most`, or a usage error naming the option.
std::uint64_t parse_count(const std::string& option, const std::string& s, std::uint64_t most, const char* what,
                          std::uint64_t least = 1) {
    bool ok = !s.empty() && s.size() <= 10;
    for (char c : s) ok = ok && c >= '0' && c <= '9';
    const std::uint64_t v = ok ? std::stoull(s) : 0;
    if (!ok || v < least || v > most)
        throw UsageError(option + ": '" + s + "' is not " + what + " from " + std::to_string(least) + " to " +
                         std::to_string(most));
    return v;
}

// The parent of a directory that does not exist yet must: a mistyped path
// should not grow a tree of directories.
void check_directory(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            throw UsageError("-o: '" + common::shown_name(dir) + "' exists and is not a directory");
        return;
    }
    std::string p = dir;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const std::size_t slash = p.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw UsageError("-o: directory '" + common::shown_name(parent) + "' does not exist");
}

const char* const CRITERIA_HEADING = "Criteria of the matching planets, as orrery-lab find's (default: Earth-like)";

void add_top_list_options(CLI::App& app, CensusOptions& census);

void add_options(CLI::App& app, Options& opt) {
    app.add_option_function<std::string>(
           "--seeds", [&opt](const std::string& s) { opt.range = common::parse_seed_range(s); },
           "Inclusive range of seeds A..B (0 to 4294967295)")
        ->type_name("A..B")
        ->required();
    app.add_option_function<std::string>(
           "-o,--output",
           [&opt](const std::string& d) {
               if (d.empty()) throw UsageError("-o: the directory name is empty");
               check_directory(d);
               opt.dir = d;
           },
           "Directory for the summary, the plots and the checkpoints (created if missing; its parent must exist)")
        ->type_name("DIR")
        ->required();
    app.add_option_function<std::string>(
           "--threads",
           [&opt](const std::string& s) {
               opt.threads = static_cast<unsigned>(parse_count("--threads", s, 1024, "a thread count"));
           },
           "Worker threads per process (default: the cores the process may use, shared among the processes of "
           "an MPI job on the same machine); the output is the same whatever the count")
        ->type_name("N");
    app.add_option_function<std::string>(
           "--chunk",
           [&opt](const std::string& s) {
               opt.chunk_size = parse_count("--chunk", s, std::uint64_t(1) << 32, "a number of seeds");
           },
           "Seeds per chunk, the unit of work and of checkpointing (default: a thousandth of the range, 4096 to "
           "1048576, smaller when that gives a thread of the job fewer than 12 chunks; on --resume, the census's "
           "own); the output is the same whatever the size")
        ->type_name("K");
    app.add_flag("--resume", opt.resume,
                 "Continue the census in DIR: finished chunks are kept, the others counted; refused unless DIR holds "
                 "a census of the same range, chunk size, criteria, top list and catalogue by the same version. A "
                 "lost or damaged manifest is recovered from the checkpoints");
    app.add_option("--criteria-file", opt.criteria_file,
                   "Answer several criteria sets in one pass: a JSON array of sets, each with a \"name\" and the "
                   "criteria and top list options below (without their dashes; true for a flag). Each set's census "
                   "is written to DIR/NAME, the same bytes as a census of that set alone")
        ->type_name("FILE");
    common::add_criteria_options(app, &opt.criteria, CRITERIA_HEADING);
    common::add_parameter_options(app, &opt.parameter_choice);
    add_sweep_option(app, &opt.sweep_file);
    add_top_list_options(app, opt.census);
}

// The options that ask a census's question: the criteria and the top list,
// on the command line or for each set of --criteria-file.
void add_question_options(CLI::App& app, common::CriteriaChoice& criteria, CensusOptions& census) {
    common::add_criteria_options(app, &criteria, CRITERIA_HEADING);
    add_top_list_options(app, census);
}

void add_top_list_options(CLI::App& app, CensusOptions& census) {
    app.add_option_function<std::string>(
           "--top",
           [&census](const std::string& s) {
               census.top_size = static_cast<std::size_t>(
                   parse_count("--top", s, CensusOptions::MAX_TOP_SIZE, "a number of planets", 0));
           },
           "Length of the list of the best matching planets, 0 to 100000 (default 100); each entry carries the "
           "planet's record and its star")
        ->type_name("N")
        ->group("Top list");
    std::string fields;
    for (const std::string& f : census_rank_fields()) fields += (fields.empty() ? "" : ", ") + f;
    app.add_option_function<std::string>(
           "--rank-by",
           [&census](const std::string& s) {
               const std::vector<std::string> names = census_rank_fields();
               if (std::find(names.begin(), names.end(), s) == names.end())
                   throw UsageError("--rank-by: '" + s + "' is not a value to rank planets by; see --help");
               census.rank_by = s;
           },
           "What the top list ranks by (default esi, the Earth Similarity Index): " + fields +
               " (the record's fields and units, as batch writes them)")
        ->type_name("FIELD")
        ->group("Top list");
    app.add_flag("--observables", census.observables, std::string(observables_help()) + " (with --catalogue)")
        ->group("Top list");
    app.add_flag("--lowest-first", census.lowest_first,
                 "Rank the lowest values first (default: the highest)")
        ->group("Top list");
    app.add_option_function<std::string>(
           "--catalogue",
           [&census](const std::string& s) {
               if (s == "jsonl")
                   census.catalogue = CatalogueFormat::jsonl;
               else if (s == "csv")
                   census.catalogue = CatalogueFormat::csv;
               else
                   throw UsageError("--catalogue: '" + s + "' is not a catalogue format: choose jsonl or csv");
           },
           "Also write every matching planet, in seed order, to DIR/catalogue.jsonl (the lines orrery-lab find "
           "writes as jsonl) or DIR/catalogue.csv (find's csv rows, star included)")
        ->type_name("jsonl|csv")
        ->group("Top list");
}

// The manifest of a directory whose own is lost or damaged (`why`), from
// its checkpoints, said on standard error; nothing when they give none.
std::optional<Manifest> recover_manifest(const Options& opt, const CensusDir& dir, const std::string& why) {
    std::size_t checkpoints = 0;
    std::optional<Manifest> m = dir.manifest_from_checkpoints(opt.range, checkpoints);
    if (m)
        std::cerr << "orrery-census: " << why << "; recovered from the checkpoints in '" << opt.dir
                  << "/chunks' (" << describe(*m) << ")\n";
    return m;
}

// The words for a census's parameters in messages.
std::string parameters_words(const std::string& identity) {
    return identity.empty() ? std::string("the model's own parameters") : "the parameters of identity " + identity;
}

// A directory whose manifest is lost and whose checkpoints gave none back
// (they belong to no census this run can continue): refused when its
// parameters.json, or its lack of one, says they were grown with other
// parameters than this run's, rather than have this run count over them.
void refuse_other_parameters_without_manifest(const Options& opt, const CensusDir& dir) {
    std::error_code ec;
    bool has_checkpoint = false;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/chunks", ec))
        has_checkpoint = has_checkpoint || e.path().filename().string().rfind("chunk-", 0) == 0;
    if (!has_checkpoint) return;
    const std::string file = dir.path() + "/parameters.json";
    std::string kept;  // the identity of the census's parameters; "" for the model's own
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        const ParametersReading reading =
            read_parameters_json(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        if (!reading.parameters)
            throw UsageError("cannot resume: " + file + " is not a parameter file (" + reading.error +
                             ") and the manifest is lost; choose another directory");
        if (!is_model_default(*reading.parameters)) kept = parameters_identity(*reading.parameters);
    }
    const std::string wanted = is_model_default(opt.parameters) ? std::string() : parameters_identity(opt.parameters);
    if (kept != wanted)
        throw UsageError("cannot resume: '" + opt.dir + "' has lost its manifest, and its checkpoints were grown with " +
                         parameters_words(kept) + ", while this run asks for " + parameters_words(wanted) +
                         "; resume with the same --param and --params, or choose another directory");
}

// The leader's preparation: the directory, the manifest, and which chunks
// are left to do.
std::vector<std::uint64_t> prepare(const Options& opt, const CensusDir& dir, Layout& layout, std::uint64_t workers) {
    // A sweep's directory holds a census per point, not one of its own: a
    // census written there would take the place its next resume looks for.
    struct stat sweep_file {};
    if (::lstat((opt.dir + "/sweep.json").c_str(), &sweep_file) == 0)
        throw UsageError("'" + opt.dir +
                         "' holds a sweep, not a census; continue it with --sweep and --resume, or choose another "
                         "directory");
    dir.create();
    layout.range = opt.range;
    layout.chunk_size = opt.chunk_size ? opt.chunk_size : default_chunk_size(opt.range, workers);
    const std::string questions = criteria_lines(opt.census);
    std::optional<Manifest> found;
    bool recovered = false;
    if (dir.has_manifest()) {
        try {
            found = dir.read_manifest();
        } catch (const UsageError&) {
            if (!opt.resume) throw;
            found = recover_manifest(opt, dir, dir.manifest_path() + " is damaged");
            if (!found) refuse_other_parameters_without_manifest(opt, dir);
            // An empty manifest with nothing to recover from is a census that
            // never got going; anything else is not this program's to replace.
            struct stat st {};
            if (!found && (::lstat(dir.manifest_path().c_str(), &st) != 0 || st.st_size != 0))
                throw UsageError(dir.manifest_path() + " is not a census manifest, and no checkpoint in '" + opt.dir +
                                 "/chunks' says what census it was; choose another directory");
            recovered = true;
        }
    } else if (opt.resume) {
        found = recover_manifest(opt, dir, dir.manifest_path() + " is missing");
        if (!found) refuse_other_parameters_without_manifest(opt, dir);
        recovered = true;
    }
    const bool resuming = found.has_value();
    if (resuming) {
        if (!opt.resume)
            throw UsageError("'" + opt.dir + "' already holds a census (" + describe(*found) +
                             "); add --resume to continue it, or choose another directory");
        if (!opt.chunk_size) layout.chunk_size = found->layout.chunk_size;
        const Manifest wanted{layout, program_version(), questions};
        const std::string found_parameters = parameters_of_version(found->version);
        const std::string wanted_parameters = parameters_of_version(wanted.version);
        if (found_parameters != wanted_parameters)
            throw UsageError(
                "cannot resume: '" + opt.dir + "' holds a census grown with " + parameters_words(found_parameters) +
                ", and this run asks for " + parameters_words(wanted_parameters) +
                "; resume with the same --param and --params" +
                (found_parameters.empty() ? std::string()
                                          : " (" + opt.dir + "/parameters.json holds the census's own)") +
                ", or choose another directory");
        if (found->layout.range.first != layout.range.first || found->layout.range.last != layout.range.last ||
            found->layout.chunk_size != layout.chunk_size || found->version != wanted.version)
            throw UsageError("cannot resume: '" + opt.dir + "' holds a census of " + describe(*found) +
                             ", and this run asks for " + describe(wanted) +
                             "; resume with the same range and chunk size, or choose another directory");
        if (found->questions != questions)
            throw UsageError("cannot resume: '" + opt.dir + "' holds a census of " +
                             describe_questions(found->questions) + ", and this run asks for " +
                             describe_questions(questions) +
                             "; resume with the same criteria, top list and catalogue, or choose another directory");
    }
    // Written again when recovered, so that the next run reads it.
    if (!resuming || recovered) {
        // The parameters beside the manifest, for the reader of the results
        // and for a resume; only when they are not the model's own.
        if (!is_model_default(opt.parameters)) {
            common::Output out(opt.dir + "/parameters.json");
            out.write(to_parameters_json(opt.parameters));
            out.commit();
        } else {
            std::error_code ec;
            std::filesystem::remove(opt.dir + "/parameters.json", ec);  // an earlier census's, now replaced
        }
        dir.write_manifest({layout, program_version(), questions});
    }
    std::vector<std::uint64_t> todo;
    if (resuming) {
        const std::vector<bool> done = dir.finished_chunks(layout, questions);
        for (std::uint64_t c = 0; c < done.size(); ++c)
            if (!done[c]) todo.push_back(c);
    } else {
        for (std::uint64_t c = 0; c < layout.chunk_count(); ++c) todo.push_back(c);
    }
    return todo;
}

// The files written from the census of every chunk (fold_across_ranks),
// and the catalogue: every chunk's part, in chunk order. `heading` comes
// before the summary on standard output (a criteria set's name).
void finish(const Options& opt, const CensusDir& dir, const Layout& layout, const Census& total,
            const std::string& heading) {
    const std::string questions = criteria_lines(opt.census);
    const char* catalogue_name = catalogue_file(opt.census.catalogue);
    if (catalogue_name) {
        common::Output catalogue(opt.dir + "/" + catalogue_name);
        if (opt.census.catalogue == CatalogueFormat::csv)
            catalogue.write(opt.census.observables ? csv_header_with_observables() : csv_header());
        for (std::uint64_t c = 0; c < layout.chunk_count(); ++c) {
            Census chunk;
            dir.read_chunk(layout, c, questions, chunk, [&](std::string_view piece) { catalogue.write(piece); });
        }
        catalogue.commit();
    }
    auto write = [&](const std::string& name, const std::string& text) {
        common::Output out(opt.dir + "/" + name);
        out.write(text);
        out.commit();
    };
    const std::string range_text = std::to_string(layout.range.first) + ".." + std::to_string(layout.range.last);
    // How the results were made: the plots and the index are orrery-lab
    // stats's, byte for byte, their provenance too (in their metadata and
    // in provenance.json); the summary and the catalogue have theirs beside
    // them.
    const Provenance plots_made{"stats", 1, opt.parameters, range_text};
    const std::vector<PlotFile> plots = total.stats().plots();
    for (const PlotFile& p : plots) write(p.name, common::with_recorded_provenance(p.svg, plots_made));
    write("index.html", common::with_recorded_provenance(
                            total.stats().index_html(range_text, plots, opt.census.criteria), plots_made));
    const bool records = common::records_provenance(opt.parameters);
    if (records) write("provenance.json", provenance_json(plots_made) + "\n");
    if (records)
        write("summary.json.provenance.json",
              provenance_json(Provenance{"census summary", 1, opt.parameters, range_text}) + "\n");
    if (records && catalogue_name)
        write(std::string(catalogue_name) + ".provenance.json",
              provenance_json(Provenance{std::string("census catalogue ") +
                                             (opt.census.catalogue == CatalogueFormat::csv ? "csv" : "jsonl"),
                                         1, opt.parameters, range_text}) +
                  "\n");
    std::string summary_json;
    try {
        summary_json = total.summary_json(layout.range, opt.parameters);
    } catch (const std::runtime_error& e) {
        // A planet that its system does not have: a checkpoint made to look
        // sound. Which one holds its seed is known from the layout.
        std::string where;
        for (const CensusPlanet& p : total.top())
            if (where.empty() && std::string(e.what()).find("seed " + std::to_string(p.seed) + " planet " +
                                                            std::to_string(p.planet) + ",") != std::string::npos)
                where = dir.chunk_path((p.seed - layout.range.first) / layout.chunk_size);
        throw OutputError((where.empty() ? std::string() : where + ": ") + e.what() +
                          "; move the checkpoint aside and add --resume to count its seeds again");
    }
    write("summary.json", summary_json);
    write("summary.txt", total.summary_text(layout.range));
    if (opt.finished) opt.finished(total);
    if (!opt.summary_to_stdout) return;
    if (stdout_closed) throw OutputError("standard output: " + std::string(std::strerror(EBADF)));
    common::Output out("-");
    out.write(heading);
    out.write(total.stats().summary(range_text, opt.census.criteria));
    out.commit();
}

void print_usage_error(bool leader, const std::string& message) {
    if (leader) std::cerr << "orrery-census: " << message << "\nRun 'orrery-census --help' for usage.\n";
}

// Reads the command line; returns the exit status when the program is to end
// here (--help, --version, a usage error), before any process joins a team:
// a mistyped command under mpirun costs no start of MPI, and is reported by
// the first process alone.
std::optional<int> parse(int argc, char** argv, Options& opt) {
    CLI::App app{
        "orrery-census: counts every system of a range of seeds into a summary (counts, extremes, the planets "
        "most like Earth, the planets that meet find's criteria: their rates with 95% intervals, a top list and "
        "a catalogue) and the plots of orrery-lab stats, on all cores or under mpirun on many machines. "
        "Each finished chunk of seeds is kept in DIR, so an interrupted census continues with --resume.",
        "orrery-census"};
    app.set_version_flag("--version", std::string("orrery-census ") + version());
    add_options(app, opt);
    const bool leader = Team::first_by_environment();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {  // --help, --version: standard output
            if (leader) app.exit(e);
            return 0;
        }
        print_usage_error(leader, e.what());
        return EXIT_USAGE;
    } catch (const UsageError& e) {
        print_usage_error(leader, e.what());
        return EXIT_USAGE;
    }
    try {
        if (!opt.criteria_file.empty()) {
            // The sets say every question; one on the command line too would
            // be a question of no set.
            CLI::App questions;
            common::CriteriaChoice criteria;
            CensusOptions census;
            add_question_options(questions, criteria, census);
            for (const CLI::Option* o : questions.get_options())
                if (!o->get_lnames().empty() && app.count("--" + o->get_lnames().front()) > 0)
                    throw UsageError("--" + o->get_lnames().front() +
                                     ": with --criteria-file, each set gives its own criteria and top list");
            opt.sets = read_criteria_sets(opt.criteria_file, add_question_options);
        }
        opt.census.criteria = opt.criteria.criteria();
        opt.parameters = opt.parameter_choice.parameters();
        set_program_parameters(opt.parameters);
        if (!opt.sweep_file.empty()) opt.sweep = read_sweep_file(opt.sweep_file, opt.parameters);
        if (leader) std::cerr << common::star_mass_note(opt.parameters);
    } catch (const UsageError& e) {
        print_usage_error(leader, e.what());
        return EXIT_USAGE;
    }
    // A checkpoint per chunk: millions of files would swamp the directory
    // (and the list of chunks to do, the memory).
    if (opt.chunk_size) {
        const Layout layout{opt.range, opt.chunk_size};
        if (layout.chunk_count() > MAX_CHUNKS) {
            print_usage_error(leader, "--chunk: " + std::to_string(opt.chunk_size) + " seeds a chunk make " +
                                          std::to_string(layout.chunk_count()) + " chunks of seeds " +
                                          std::to_string(opt.range.first) + ".." + std::to_string(opt.range.last) +
                                          "; at most " + std::to_string(MAX_CHUNKS) + " are allowed");
            return EXIT_USAGE;
        }
    }
    return std::nullopt;
}

// One census the run answers: the command line's, in DIR, or a criteria
// set's, in DIR/NAME.
struct Question {
    std::string name;  // "" for the command line's
    Options opt;       // its directory and its options
    CensusDir dir;
};

std::vector<Question> questions_of(const Options& opt) {
    std::vector<Question> questions;
    if (opt.sets.empty()) {
        questions.push_back({"", opt, CensusDir(opt.dir)});
        return questions;
    }
    for (const CriteriaSet& set : opt.sets) {
        Options o = opt;
        o.dir = opt.dir + "/" + set.name;
        o.census = set.census;
        o.sets.clear();
        questions.push_back({set.name, o, CensusDir(o.dir)});
    }
    return questions;
}

// The leader's preparation of every question's census: the chunks that any
// of them has left to do, in order. The censuses of a file's sets share
// one layout.
std::vector<std::uint64_t> prepare_questions(const Options& opt, std::vector<Question>& questions, Layout& layout,
                                             std::uint64_t workers) {
    if (opt.sets.empty()) {
        refuse_criteria_sets_directory(opt.dir);
        return prepare(questions[0].opt, questions[0].dir, layout, workers);
    }
    settle_criteria_sets(opt.dir, criteria_sets_text(opt.sets), opt.resume);
    std::vector<bool> to_do;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        Question& q = questions[i];
        // A set whose census never started takes the others' chunk size.
        if (i > 0 && !q.opt.chunk_size) q.opt.chunk_size = layout.chunk_size;
        Layout own;
        const std::vector<std::uint64_t> todo = prepare(q.opt, q.dir, own, workers);
        if (i == 0) {
            layout = own;
            to_do.assign(layout.chunk_count(), false);
        }
        for (std::uint64_t c : todo) to_do[c] = true;
    }
    std::vector<std::uint64_t> todo;
    for (std::uint64_t c = 0; c < to_do.size(); ++c)
        if (to_do[c]) todo.push_back(c);
    return todo;
}

// A chunk's census of one question while it is counted.
struct ChunkPart {
    explicit ChunkPart(const Question& question) : q(question), census(question.opt.census) {
        if (q.opt.census.catalogue != CatalogueFormat::none) spool.emplace(q.opt.dir + "/chunks");
    }
    const Question& q;
    Census census;
    std::string catalogue;
    std::optional<CatalogueSpool> spool;
};

int run(Team& team, const Options& opt) {
    std::vector<Question> questions = questions_of(opt);
    Layout layout;
    std::vector<std::uint64_t> todo;
    int status = 0;
    const unsigned threads = opt.threads ? opt.threads : team.default_threads();
    if (team.leader()) {
        try {
            todo = prepare_questions(opt, questions, layout, std::uint64_t(team.size()) * threads);
        } catch (const UsageError& e) {
            print_usage_error(true, e.what());
            status = EXIT_USAGE;
        } catch (const OutputError& e) {
            std::cerr << "orrery-census: " << e.what() << "\n";
            status = EXIT_OUTPUT_ERROR;
        } catch (const std::bad_alloc&) {
            std::cerr << "orrery-census: out of memory while reading '" << opt.dir << "'\n";
            status = EXIT_OUTPUT_ERROR;
        } catch (const std::exception& e) {
            std::cerr << "orrery-census: '" << opt.dir << "': " << e.what() << "\n";
            status = EXIT_OUTPUT_ERROR;
        }
    }
    // Every process learns whether the run can start, and the chunk size the
    // leader settled on (the manifest's, when resuming).
    if (const long long failed = team.share(status)) return static_cast<int>(failed);
    layout.range = opt.range;
    layout.chunk_size = static_cast<std::uint64_t>(team.share(static_cast<long long>(layout.chunk_size)));

    std::uint64_t todo_seeds = 0;
    for (std::uint64_t c : todo) todo_seeds += layout.chunk(c).size();
    ProgressLine progress(layout.range.size(), layout.range.size() - todo_seeds, team.size(), threads, team.leader());
    catch_stop_signals();
    const RunChunk run_chunk = [&](SeedWorker& w, std::uint64_t c, const std::stop_token& stop) {
        if (w.generator.parameters() != opt.parameters) w.generator = Generator(opt.parameters);
        const SeedRange seeds = layout.chunk(c);
        // Of several sets, those whose checkpoint of the chunk is kept (the
        // leader moved every unsound one aside) are not counted again.
        std::vector<std::unique_ptr<ChunkPart>> parts;
        for (const Question& q : questions) {
            struct stat st {};
            if (!opt.sets.empty() && ::stat(q.dir.chunk_path(c).c_str(), &st) == 0) continue;
            parts.push_back(std::make_unique<ChunkPart>(q));
        }
        std::uint64_t unreported = 0;
        for (std::uint64_t s = seeds.first; s <= seeds.last; ++s) {
            if (stop_requested() || stop.stop_requested()) return false;
            const System& system = w.generate(static_cast<std::uint32_t>(s));
            for (const auto& part : parts) {
                part->census.add(system, part->spool ? &part->catalogue : nullptr);
                if (part->spool) part->spool->spill(part->catalogue);
            }
            if (++unreported == 1024) {
                progress.add(unreported);
                unreported = 0;
            }
        }
        for (const auto& part : parts) {
            if (part->spool) part->spool->spill(part->catalogue, true);
            part->q.dir.write_chunk(layout, c, part->census, part->spool ? &*part->spool : nullptr);
        }
        progress.add(unreported);
        return true;
    };
    try {
        team.work(todo, threads, run_chunk, progress);
        progress.finish();
        if (stop_requested()) end_by_stop_signal();
        // Every rank waits here for the leader, which comes once every
        // rank's threads have ended: every checkpoint is on disk. Each
        // question's census is then folded up the ranks' tree, one after
        // the other, by every rank.
        team.share(0);
        for (const Question& q : questions) {
            const Census total = fold_across_ranks(team, q.dir, layout, q.opt.census, threads);
            if (team.leader())
                finish(q.opt, q.dir, layout, total,
                       q.name.empty() ? std::string()
                                      : (&q == &questions.front() ? "" : "\n") + std::string("Criteria set ") +
                                            q.name + ":\n");
        }
    } catch (const OutputError& e) {
        progress.finish();
        std::cerr << "orrery-census: " << e.what() << "\n";
        return team.fail(EXIT_OUTPUT_ERROR);
    } catch (const std::bad_alloc&) {
        progress.finish();
        std::cerr << "orrery-census: out of memory\n";
        return team.fail(EXIT_OUTPUT_ERROR);
    } catch (const std::exception& e) {
        progress.finish();
        std::cerr << "orrery-census: '" << opt.dir << "': " << e.what() << "\n";
        return team.fail(EXIT_OUTPUT_ERROR);
    }
    return 0;
}

// Each point of the sweep is the census of its parameters, run as one.
int run_sweep_points(Team& team, const Options& opt) {
    const auto run_point = [&](const Parameters& parameters, const std::string& dir,
                               const std::function<void(const Census&)>& done) {
        Options point = opt;
        point.dir = dir;
        point.parameters = parameters;
        point.summary_to_stdout = false;
        point.finished = done;
        set_program_parameters(parameters);
        return run(team, point);
    };
    return run_sweep(team, *opt.sweep, opt.parameters, opt.dir, opt.resume, stdout_closed, run_point);
}

}  // namespace
}  // namespace orrery::census

int main(int argc, char** argv) {
    // Standard output closed by the caller: the descriptor is held on
    // /dev/null so that no checkpoint, catalogue or MPI socket takes it (and
    // gets the summary), and the run ends by saying the summary was lost.
    if (::fcntl(STDOUT_FILENO, F_GETFD) < 0 && errno == EBADF) {
        const int fd = ::open("/dev/null", O_WRONLY);
        if (fd >= 0 && fd != STDOUT_FILENO) {
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd);
        }
        orrery::census::stdout_closed = true;
    }
    orrery::census::Options options;
    if (const std::optional<int> status = orrery::census::parse(argc, argv, options)) return *status;
    std::unique_ptr<orrery::census::Team> team;
    try {
        team = orrery::census::Team::join(argc, argv);
    } catch (const std::runtime_error& e) {
        if (orrery::census::Team::first_by_environment()) std::cerr << "orrery-census: " << e.what() << "\n";
        return orrery::census::EXIT_OUTPUT_ERROR;
    }
    if (options.sweep) return orrery::census::run_sweep_points(*team, options);
    return orrery::census::run(*team, options);
}
