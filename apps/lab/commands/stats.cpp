// stats: the distributions over a range of seeds, as a summary and as plots.
#include <cstdio>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include <orrery/provenance.h>
#include <orrery/criteria.h>
#include <orrery/stats.h>

#include "lab/cli/criteria_options.h"
#include "common/errors.h"
#include "lab/cli/options.h"
#include "common/parameter_options.h"
#include "lab/commands/commands.h"
#include "common/output.h"
#include "common/provenance_sidecar.h"
#include "lab/run/seeds_in_order.h"

namespace orrery::lab {
namespace {

// Gives the parent directory of path, ignoring trailing slashes. "a/b/" gives "a", "b" gives ".",
// "/b" gives "/", and "/" stays "/".
std::string parent_of(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

// The plots' directory may be new, but not its parent: a mistyped path
// should not grow a tree of directories.
void check_plot_directory(const std::string& dir) {
    struct stat st {};
    // An existing path must be a directory; nothing more is asked of it.
    if (::stat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) throw common::UsageError("-o: '" + dir + "' exists and is not a directory");
        return;
    }
    // A path that does not exist yet needs only its parent to be an existing directory, so at most
    // one level is ever created.
    const std::string parent = parent_of(dir);
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw common::UsageError("-o: directory '" + parent + "' does not exist");
}

void make_plot_directory(const std::string& dir) {
#ifdef _WIN32
    // Windows' mkdir takes no mode argument.
    if (::mkdir(dir.c_str()) == 0) return;
#else
    // The 0777 mode is still reduced by the process umask.
    if (::mkdir(dir.c_str(), 0777) == 0) return;
#endif
    // errno is saved before stat can overwrite it.
    const int err = errno;
    struct stat st {};
    // A directory that already exists counts as success, whether it was there before or appeared
    // since the parse-time check.
    if (err == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    throw common::OutputError(dir + ": " + std::strerror(err));
}

// Each file goes through Output with its own commit. The name "-" is used below for standard
// output.
void write_file(const std::string& path, const std::string& text) {
    common::Output out(path);
    out.write(text);
    out.commit();
}

}  // namespace

void add_stats_command(CLI::App& app) {
    struct Options {
        SeedChoice seeds;
        CriteriaChoice criteria;
        unsigned threads = 1;
        common::ParameterChoice params;
        std::string dir;
        std::string format;
        bool quiet = false;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "stats",
        "The distributions over a range of seeds: a summary on standard output and, with -o, SVG plots and "
        "an index.html that shows them");
    add_seed_list_options(*cmd, &opt->seeds);
    cmd->add_option_function<std::string>(
        "-o,--output",
        [opt](const std::string& d) {
            // Checked while arguments are parsed, so a bad directory fails before any generation.
            if (d.empty()) throw common::UsageError("-o: the directory name is empty");
            check_plot_directory(d);
            opt->dir = d;
        },
        "Directory for the plots and index.html (created if missing; its parent must exist)")
        ->type_name("DIR");
    add_choice_option(*cmd, "--format", &opt->format, {"text", "json"},
                      "What goes to standard output. text: the summary; json: the summary, every histogram (bin "
                      "edges and counts) and the quantiles (10th percentile, median, 90th percentile)");
    add_criteria_options(*cmd, &opt->criteria,
                         "Criteria of the share of systems with a matching planet, as find's (default: Earth-like)");
    add_threads_option(*cmd, &opt->threads);
    common::add_parameter_options(*cmd, &opt->params);
    add_quiet_option(*cmd, &opt->quiet);
    cmd->footer(
        "Examples:\n"
        "  orrery-lab stats --seeds 1..20000 -o plots\n"
        "  orrery-lab stats --seeds 1..20000 --format json -o plots > stats.json\n"
        "  orrery-lab stats --seeds 1..20000 --no-defaults --kind gas-giant --distance :1");
    cmd->callback([opt] {
        const Parameters parameters = opt->params.parameters();
        std::fputs(common::star_mass_note(parameters).c_str(), stderr);
        const Criteria criteria = opt->criteria.criteria();
        // The directory is created only once the run is about to start, after every option has
        // been accepted.
        if (!opt->dir.empty()) make_plot_directory(opt->dir);
        const std::string& range_text = opt->seeds.name;
        SystemStats stats;
        run_seeds_in_order(
            opt->seeds.seeds, opt->threads,
            [&criteria](Worker& w, std::uint32_t seed, std::string& out) {
                const System& system = w.generate(seed);
                // Each worker reduces its system to an encoded sample in the string the callback
                // fills. The consumer decodes it and adds it to stats.
                out = encode_sample(sample_system(system, criteria));
            },
            [&stats](std::uint32_t, const std::string& out) { stats.add(decode_sample(out)); }, !opt->quiet,
            parameters);
        if (!opt->dir.empty()) {
            // How the plots were made: in each picture's and the index's
            // metadata, and beside them for the summary on standard output.
            const Provenance provenance{"stats", 1, parameters, seed_list_text(opt->seeds.seeds)};
            // The plots are computed once and used both for the SVG files and for the index that
            // links them.
            const std::vector<PlotFile> plots = stats.plots();
            for (const PlotFile& p : plots)
                write_file(opt->dir + "/" + p.name, common::with_recorded_provenance(p.svg, provenance));
            write_file(opt->dir + "/index.html",
                       common::with_recorded_provenance(stats.index_html(range_text, plots, criteria), provenance));
            // provenance.json is written only when records_provenance holds for these parameters.
            if (common::records_provenance(parameters))
                write_file(opt->dir + "/provenance.json", provenance_json(provenance) + "\n");
        }
        // The summary or JSON always goes to standard output, after any plot files are written.
        write_file("-", opt->format == "json" ? stats.to_json(range_text, criteria) : stats.summary(range_text, criteria));
    });
}

}  // namespace orrery::lab
