// find: the planets of a range of seeds that meet every criterion. It needs
// no report text, so it runs at the speed of generation itself.
#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include <orrery/criteria.h>
#include <orrery/formats.h>
#include <orrery/observables.h>
#include <orrery/system.h>

#include "lab/cli/criteria_options.h"
#include "common/errors.h"
#include "lab/cli/options.h"
#include "common/parameter_options.h"
#include "lab/commands/commands.h"
#include "common/output.h"
#include "common/provenance_sidecar.h"
#include "lab/run/seeds_in_order.h"

namespace orrery::lab {

// Registers find. Workers test each planet against the criteria and append the matching lines for
// their seed. The in-order consumer writes those lines, counts the seeds with a match and enforces
// --limit.
void add_find_command(CLI::App& app) {
    struct Options {
        SeedChoice seeds;
        CriteriaChoice criteria;
        unsigned threads = 1;
        common::ParameterChoice params;
        std::uint64_t limit = 0;  // 0: no limit
        std::string format;
        std::string output;
        bool quiet = false;
        bool observables = false;
    };
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "find",
        "The planets of a list or range of seeds that meet every criterion; by default Earth-like worlds. "
        "A range LO:HI is inclusive; leave a side empty to leave it open (e.g. 10: or :1.5)");
    add_seed_list_options(*cmd, &opt->seeds);
    add_criteria_options(*cmd, &opt->criteria,
                         "Criteria (LO:HI includes both ends; a side left empty is open)");
    cmd->add_option_function<std::string>(
        "--limit",
        [opt](const std::string& s) {
            std::uint64_t v = 0;
            // Accepts only digits, at most 18 of them, so stoull cannot overflow and signs, spaces
            // or exponents are refused. "5" passes, while "+5" and "" fail.
            bool ok = !s.empty() && s.size() <= 18;
            for (char c : s) ok = ok && c >= '0' && c <= '9';
            if (ok) v = std::stoull(s);
            // Zero is refused because 0 is the internal "no limit".
            if (!ok || v == 0) throw common::UsageError("--limit: '" + s + "' is not a count of 1 or more");
            opt->limit = v;
        },
        "Stop after the first K planets found (in seed order)")
        ->type_name("K");
    add_choice_option(*cmd, "--format", &opt->format, {"text", "jsonl", "csv"},
                      "text: one readable line per planet; jsonl: seed and planet as JSON; csv: the planet's row "
                      "as batch --format csv writes it, after the header");
    cmd->add_flag("--observables", opt->observables, observables_help());
    add_threads_option(*cmd, &opt->threads);
    common::add_parameter_options(*cmd, &opt->params);
    add_output_option(*cmd, &opt->output);
    add_quiet_option(*cmd, &opt->quiet);
    cmd->footer(
        "Examples:\n"
        "  orrery-lab find --seeds 0..100000 --limit 5\n"
        "  orrery-lab find --seeds 0..100000 --temp-c 15:25 --gravity 0.9:1.1 --format csv -o earths.csv\n"
        "  orrery-lab find --seeds 0..100000 --no-defaults --kind gas-giant --distance :1\n"
        "  orrery-lab find --seeds 0..100000 --no-defaults --mass 0.5:2 --star-mass 1:\n"
        "  orrery-lab find --seeds-from candidates.txt --temp-c 10:30");
    cmd->callback([opt] {
        const Parameters parameters = opt->params.parameters();
        std::fputs(common::star_mass_note(parameters).c_str(), stderr);
        const Criteria criteria = opt->criteria.criteria();
        common::Output out(opt->output);
        enum class Format { text, jsonl, csv };
        // Any format other than jsonl or csv falls back to text.
        const Format format = opt->format == "jsonl" ? Format::jsonl : opt->format == "csv" ? Format::csv : Format::text;
        const bool observables = opt->observables;
        // The CSV header is written once, ahead of all rows, and is chosen to match the kind of
        // row appended below.
        if (format == Format::csv) out.write(observables ? csv_header_with_observables() : csv_header());
        // left counts the planet lines still allowed under --limit; found counts the seeds with at
        // least one match.
        std::uint64_t left = opt->limit;
        std::uint64_t found = 0;
        run_seeds_in_order(
            opt->seeds.seeds, opt->threads,
            [criteria, format, observables](Worker& w, std::uint32_t seed, std::string& text) {
                const System& system = w.generate(seed);
                // Passed by reference so that planet_meets can build the worlds when needed and
                // reuse them for the seed's later planets.
                std::optional<Worlds> worlds;  // made only when the criteria ask of them
                for (std::size_t i = 0; i < system.planets.size(); ++i) {
                    const Planet& p = system.planets[i];
                    if (!planet_meets(system, i, criteria, worlds)) continue;
                    // Planets are reported numbered from 1.
                    const int number = static_cast<int>(i + 1);
                    switch (format) {
                        case Format::text: text += found_planet_line(seed, number, p); break;
                        case Format::jsonl:
                            text += observables ? found_planet_json_with_observables(seed, number, p, system.star)
                                                : found_planet_json(seed, number, p);
                            // The limit below counts planets by newline, so each JSON object is
                            // closed by one.
                            text += '\n';
                            break;
                        case Format::csv:
                            if (observables)
                                append_csv_row_with_observables(text, system, i);
                            else
                                append_csv_row(text, system, i);
                            break;
                    }
                }
            },
            [&](std::uint32_t, const std::string& text) {
                // Counts seeds, not planets: a seed with three matches adds one.
                if (!text.empty()) ++found;
                // With no limit, the seed's text passes through whole.
                if (opt->limit == 0) {
                    out.write(text);
                    return;
                }
                // Keeps the first left lines of this seed's text. For example, with left 2 and
                // three planet lines, end stops after the second newline and left drops to 0.
                std::size_t end = 0;
                while (left > 0 && end < text.size()) {
                    end = text.find('\n', end) + 1;
                    --left;
                }
                // Only the kept prefix is written. The lines cut off from the seed's text are
                // dropped.
                out.write(std::string_view(text).substr(0, end));
                // Once the limit is used up, StopSeeds is thrown to end the run of seeds.
                if (left == 0) throw StopSeeds{};
            },
            !opt->quiet, parameters);
        // The provenance sidecar records the format, the parameters and the seed list beside the
        // named output.
        out.commit();
        common::write_provenance_sidecar(
            opt->output, Provenance{"find " + opt->format, 1, parameters, seed_list_text(opt->seeds.seeds)});
        // An empty output is an answer too, but one easily taken for a
        // failure or a wrong file: say it in words, beside the output.
        if (found == 0)
            std::fprintf(stderr, "orrery-lab: no planet %s meets the criteria\n",
                         opt->seeds.seeds.size() == 1
                             ? ("of seed " + std::to_string(opt->seeds.seeds[0])).c_str()
                             : ("among the " + std::to_string(opt->seeds.seeds.size()) + " seeds").c_str());
    });
}

}  // namespace orrery::lab
