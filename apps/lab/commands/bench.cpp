// bench: how fast this build generates and formats systems, and a signature
// of everything it produced so that any build can be checked against another.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include <orrery/signature.h>
#include <orrery/worlds.h>

#include "common/errors.h"
#include "lab/cli/options.h"
#include "common/parameter_options.h"
#include "lab/commands/bench.h"
#include "lab/commands/commands.h"
#include "common/output.h"
#include "lab/run/seeds_in_order.h"

namespace orrery::lab {

// Registers the bench subcommand. Every option lands in one shared Options block: the --expect
// parser fills it while arguments are parsed, and the run callback reads it afterwards.
void add_bench_command(CLI::App& app) {
    struct Options {
        // Defaults to the range whose published signature the report can compare against; any
        // other range gets no published comparison.
        SeedRange range{BENCH_FIRST_SEED, BENCH_LAST_SEED};
        unsigned threads = 1;
        common::ParameterChoice params;
        // Set only by --expect. When empty, a comparison line appears only for the default range
        // below.
        std::optional<std::uint64_t> expect;
        bool quiet = false;
        bool values = false;
        bool worlds = false;
    };
    // Held by shared_ptr so that the lambdas handed to CLI11 keep the options alive after this
    // function returns.
    auto opt = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "bench",
        "Generate and format a range of systems in memory; print systems per second and a signature: "
        "FNV-1a 64 over each seed's progress lines then report, in seed order");
    add_seed_range_option(*cmd, &opt->range,
                          "Inclusive range of seeds A..B (default " + std::to_string(BENCH_FIRST_SEED) + ".." +
                              std::to_string(BENCH_LAST_SEED) + ")");
    add_threads_option(*cmd, &opt->threads);
    common::add_parameter_options(*cmd, &opt->params);
    cmd->add_option_function<std::string>(
           "--expect",
           [opt](const std::string& s) {
               // parse_signature_hex gives an empty optional for text it rejects, and that becomes
               // a usage error quoting the text.
               opt->expect = parse_signature_hex(s);
               if (!opt->expect) throw common::UsageError("--expect: '" + s + "' is not a signature of 16 hexadecimal digits");
           },
           "The signature the range must give; exit status 1, saying so, when it differs")
        ->type_name("SIGNATURE");
    // Kept as a pointer so that --worlds can exclude it. The two alternative signatures cannot be
    // asked for in one run.
    CLI::Option* values = cmd->add_flag("--values", opt->values,
                  "Sign every value at full precision instead: each seed's star and planet fields, every "
                  "double by its IEEE 754 bits, in seed order (the values signature)");
    cmd->add_flag("--worlds", opt->worlds,
                  "Sign every value of each seed's worlds instead (moons, rings, belts, air, names; "
                  "docs/worlds.md), in seed order (the worlds signature)")
        ->excludes(values);
    add_quiet_option(*cmd, &opt->quiet);
    cmd->footer("Examples:\n"
                "  orrery-lab bench\n"
                "  orrery-lab bench --threads 1\n"
                "  orrery-lab bench --seeds 0..999 --expect 0123456789abcdef\n"
                "  orrery-lab bench --values --seeds 1..20000\n"
                "  orrery-lab bench --worlds --seeds 1..20000");
    cmd->callback([opt] {
        const Parameters parameters = opt->params.parameters();
        std::fputs(common::star_mass_note(parameters).c_str(), stderr);
        // The running hash starts at the FNV-1a 64 offset basis. The second callback folds each
        // seed's text into it.
        std::uint64_t hash = FNV1A64_OFFSET;
        // The timing spans generation, formatting and hashing of the whole range, not generation
        // alone.
        const auto start = std::chrono::steady_clock::now();
        run_seeds_in_order(
            opt->range, opt->threads,
            [values = opt->values, worlds = opt->worlds](Worker& w, std::uint32_t seed, std::string& text) {
                // worlds is tested first, though excludes already keeps both flags from being set
                // together.
                if (worlds) {
                    // Generates into the worker's system with no progress sink, then appends the
                    // text derived from it.
                    w.generator.generate(seed, w.system, nullptr);
                    append_worlds_text(text, make_worlds(w.system));
                } else if (values) {
                    w.generator.generate(seed, w.system, nullptr);
                    append_values_text(text, w.system);
                } else {
                    // The default signature: append_signed_text is given the generator and seed
                    // and produces the text itself.
                    append_signed_text(text, w.generator, seed, w.system);
                }
            },
            [&hash](std::uint32_t, const std::string& text) { hash = fnv1a64(hash, text); }, !opt->quiet, parameters);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The count of the inclusive range: 1..40000 gives 40000.
        const std::uint64_t n = opt->range.size();
        std::string text;
        // snprintf writes at most sizeof buf bytes, so each line is bounded by this buffer.
        char buf[200];
        // The plural follows the thread count: "on 1 thread", "on 8 threads".
        std::snprintf(buf, sizeof buf, "seeds %u..%u on %u thread%s: %.3f s\n", opt->range.first,
                      opt->range.last, opt->threads, opt->threads == 1 ? "" : "s", seconds);
        text += buf;
        // When the clock shows no elapsed time, this prints 0 rather than dividing by zero. For
        // example, 40000 seeds in 2.0 s prints "20000 systems/s".
        std::snprintf(buf, sizeof buf, "%.0f systems/s\n", seconds > 0.0 ? double(n) / seconds : 0.0);
        text += buf;
        // The label names which of the three signatures was computed, so that reports of different
        // modes are not compared by mistake.
        text += std::string(opt->values ? "values signature " : opt->worlds ? "worlds signature " : "signature ") +
                signature_hex(hash) + "\n";
        // The published signature of the default range is the report's.
        const bool default_range = !opt->values && !opt->worlds && is_model_default(parameters) &&
                                   opt->range.first == BENCH_FIRST_SEED && opt->range.last == BENCH_LAST_SEED;
        // An explicit --expect takes precedence, so at most one comparison line is printed.
        if (opt->expect) {
            text += std::string(*opt->expect == hash ? "matches" : "DIFFERS from") + " the expected signature " +
                    signature_hex(*opt->expect) + "\n";
        } else if (default_range) {
            text += std::string(hash == BENCH_PUBLISHED_SIGNATURE ? "matches" : "DIFFERS from") +
                    " the published signature " + signature_hex(BENCH_PUBLISHED_SIGNATURE) + " of seeds " +
                    std::to_string(BENCH_FIRST_SEED) + ".." + std::to_string(BENCH_LAST_SEED) + "\n";
        }
        // The report is written and committed before any mismatch is thrown, so a failing run
        // still shows its full report.
        common::Output out("");
        out.write(text);
        out.commit();
        // Thrown last so the report survives. The help text promises exit status 1 for this case.
        if (opt->expect && *opt->expect != hash) {
            throw common::CheckFailed("signature " + signature_hex(hash) + " differs from the expected " +
                              signature_hex(*opt->expect));
        }
    });
}

}  // namespace orrery::lab
