/*
 * Runs a parameter sweep as one census per point under a shared directory. The leader first
 * prepares the directory: it creates it, refuses one holding a census, and writes sweep.json for a
 * new sweep. On resume it instead reads the kept sweep back with the same base parameters,
 * requires its points to match, and deletes leftover temporary files of the results. Every process
 * then runs each point in order through the caller's run_point. The leader collects each point's
 * planets and overall rates and writes them to points.csv, points.json and standard output.
 */
#include "orrery-census/sweep.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>

#include "common/errors.h"
#include "common/output.h"

namespace orrery::census {

namespace {

using common::OutputError;
using common::UsageError;

constexpr int EXIT_OUTPUT_ERROR = 1;
constexpr int EXIT_USAGE = 2;

const char* const SWEEP_FILE = "sweep.json";
const char* const RESULTS[] = {"sweep.json", "points.csv", "points.json"};

std::string point_dir(const std::string& dir, std::size_t i) {
    char name[32];
    // Points are numbered from 1 in names: index 0 goes to DIR/point-0001, and past 9999 the
    // number just grows wider.
    std::snprintf(name, sizeof name, "/point-%04zu", i + 1);
    return dir + name;
}

// A value for messages: the fewest digits that read back to it.
std::string number_text(double v) {
    char buffer[64];
    // Tries 1 to 16 significant digits and keeps the first that strtod reads back exactly, so 0.1
    // prints as "0.1"; 17 digits are enough for any finite double.
    for (int digits = 1; digits < 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
        if (std::strtod(buffer, nullptr) == v) return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// "a grid of 5 points over dust_density, gas_to_dust", for messages.
std::string describe(const Sweep& s) {
    std::string names;
    for (const std::string& n : s.names) names += (names.empty() ? "" : ", ") + n;
    return std::string(s.kind == SweepKind::grid ? "a grid" : "a Sobol sample") + " of " +
           std::to_string(s.points.size()) + (s.points.size() == 1 ? " point" : " points") + " over " + names;
}

std::string point_words(const Sweep& s, std::size_t i) {
    std::string out;
    for (const std::string& n : s.names)
        out += (out.empty() ? "" : ", ") + n + "=" + number_text(s.points[i].*find_parameter(n)->member);
    return out;
}

// Why a sweep kept in a directory is not the one asked for; empty when its
// points are the same (however the file wrote them).
std::string difference(const Sweep& kept, const Sweep& wanted) {
    // A different kind, set of names or count is reported as a whole; otherwise the first
    // differing point is named, counting from 1.
    if (kept.kind != wanted.kind || kept.names != wanted.names || kept.points.size() != wanted.points.size())
        return "holds " + describe(kept) + ", and this run asks for " + describe(wanted);
    // Both are read from this run's parameters: only the varied values can
    // differ.
    for (std::size_t i = 0; i < kept.points.size(); ++i)
        if (kept.points[i] != wanted.points[i])
            return "holds " + describe(kept) + " whose point " + std::to_string(i + 1) + " is " +
                   point_words(kept, i) + ", and this run's point " + std::to_string(i + 1) + " is " +
                   point_words(wanted, i);
    return {};
}

std::string read_whole(const std::string& path, const char* what) {
    std::ifstream file(path, std::ios::binary);
    // what prefixes the messages: "--sweep: " for the user's file, and empty for the kept
    // sweep.json.
    if (!file) throw UsageError(std::string(what) + "cannot read '" + path + "': " + std::strerror(errno));
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) throw UsageError(std::string(what) + "cannot read '" + path + "'");
    return text.str();
}

// The temporary files (".points.csv.tmp-XXXXXX") of the sweep's own results
// that a run killed while writing them left behind.
void remove_leftovers(const std::string& dir) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d.get())) names.emplace_back(e->d_name);
    for (const std::string& name : names) {
        const std::size_t tmp = name.rfind(".tmp-");
        // Keeps only names with a leading dot, ".tmp-" and exactly six characters after it.
        // ".points.csv.tmp-a1B2c3" has tmp 11 and size 22, giving base "points.csv", so it is
        // removed; other files and the point directories are left alone.
        if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || name.size() != tmp + 11) continue;
        const std::string base = name.substr(1, tmp - 1);
        for (const char* r : RESULTS)
            if (base == r) ::unlink((dir + "/" + name).c_str());
    }
}

void write_file(const std::string& path, const std::string& text) {
    common::Output out(path);
    out.write(text);
    out.commit();
}

// The leader's check of the directory before any point: a new sweep, or the
// same sweep to resume.
void prepare(const Sweep& sweep, const Parameters& base, const std::string& dir, bool resume) {
    struct stat st {};
    // A missing directory is created; EEXIST is accepted, so a directory that appears meanwhile is
    // still used.
    if (::stat(dir.c_str(), &st) != 0) {
        if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
            throw OutputError("cannot create '" + dir + "': " + std::strerror(errno));
    }
    // A manifest entry marks a census directory, which a sweep must not be written over.
    if (::lstat((dir + "/manifest").c_str(), &st) == 0)
        throw UsageError("'" + dir + "' holds a census, not a sweep; choose another directory");
    const std::string kept_path = dir + "/" + SWEEP_FILE;
    // lstat, so a sweep.json of any kind, even a dangling link, counts as an existing sweep.
    if (::lstat(kept_path.c_str(), &st) == 0) {
        if (!resume)
            throw UsageError("'" + dir + "' already holds a sweep (" + describe(sweep) +
                             "); add --resume to continue it, or choose another directory");
        // The kept sweep from this run's parameters: a difference in those
        // is each point's census's to refuse, naming them.
        const SweepReading kept = read_sweep_json(read_whole(kept_path, ""), base);
        if (!kept.sweep)
            throw UsageError("cannot resume: " + kept_path + " is not a sweep file (" + kept.error +
                             "); choose another directory");
        const std::string why = difference(*kept.sweep, sweep);
        if (!why.empty())
            throw UsageError("cannot resume: '" + dir + "' " + why + "; resume with the same sweep file (" +
                             kept_path + " holds the sweep's own), or choose another directory");
        // A resume keeps sweep.json as it is; only leftovers of interrupted result writes are
        // removed.
        remove_leftovers(dir);
        return;
    }
    remove_leftovers(dir);
    // sweep.text is the sweep as its file gave it, so a resume reads it back with read_sweep_json.
    write_file(kept_path, sweep.text);
}

}  // namespace

void add_sweep_option(CLI::App& app, std::string* file) {
    app.add_option("--sweep", *file,
                   "Count the census at every point of a sweep of the model's parameters: FILE, JSON, asks for a "
                   "grid ({\"kind\": \"grid\", \"parameters\": {\"dust_density\": [0.001, 0.002]}}) or a Sobol "
                   "sample ({\"kind\": \"sobol\", \"points\": 16, \"parameters\": {\"dust_density\": {\"from\": "
                   "0.001, \"to\": 0.004}}}); each point's census goes to DIR/point-NNNN, the table of their rates "
                   "to DIR/points.csv and DIR/points.json and to standard output (docs/census.md, Sweeps)")
        ->type_name("FILE");
}

Sweep read_sweep_file(const std::string& file, const Parameters& base) {
    const SweepReading reading = read_sweep_json(read_whole(file, "--sweep: "), base);
    if (!reading.sweep) throw UsageError("--sweep: '" + file + "', " + reading.error);
    return *reading.sweep;
}

int run_sweep(Team& team, const Sweep& sweep, const Parameters& base, const std::string& dir, bool resume,
              bool stdout_closed, const RunPoint& run_point) {
    int status = 0;
    if (team.leader()) {
        try {
            // Only the leader touches the directory; a failure there becomes usage status 2 or
            // output status 1.
            prepare(sweep, base, dir, resume);
        } catch (const UsageError& e) {
            std::cerr << "orrery-census: " << e.what() << "\nRun 'orrery-census --help' for usage.\n";
            status = EXIT_USAGE;
        } catch (const std::exception& e) {
            std::cerr << "orrery-census: " << e.what() << "\n";
            status = EXIT_OUTPUT_ERROR;
        }
    }
    // Every process calls share with its own status and stops on a nonzero result, so no point
    // runs when it is nonzero.
    if (const long long failed = team.share(status)) return static_cast<int>(failed);

    std::vector<SweepPointResult> results(sweep.points.size());
    for (std::size_t i = 0; i < sweep.points.size(); ++i) {
        // The callback fills this point's row. By sweep.h it is called on the leader only, and the
        // rows are read only by the leader below.
        const int point_status = run_point(sweep.points[i], point_dir(dir, i), [&results, i](const Census& c) {
            results[i].planets = c.planets();
            results[i].rates = c.rates().overall;
        });
        // A failing point ends the sweep with its status, and later points are not run.
        if (point_status != 0) return point_status;
    }
    if (!team.leader()) return 0;
    try {
        const std::string csv = sweep_points_csv(sweep, results);
        write_file(dir + "/points.csv", csv);
        write_file(dir + "/points.json", sweep_points_json(sweep, results));
        // Checked after both files are written, so a closed standard output still leaves the
        // tables in DIR but ends with status 1.
        if (stdout_closed) throw OutputError("standard output: " + std::string(std::strerror(EBADF)));
        common::Output out("-");
        out.write(csv);
        out.commit();
    } catch (const std::exception& e) {
        std::cerr << "orrery-census: " << e.what() << "\n";
        return EXIT_OUTPUT_ERROR;
    }
    return 0;
}

}  // namespace orrery::census
