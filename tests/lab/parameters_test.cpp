// orrery-lab's --param and --params: the commands that generate grow their
// systems with the parameters given, as the library does; the model's own
// values change nothing; and a bad value or file ends the run with status 2
// and a message that says what is wrong.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/orrery.h>

#include "support/golden.h"
#include "support/scratch_dir.h"
#include "lab_run.h"

namespace orrery::testing {
namespace {

#ifdef ORRERY_LAB_BINARY

Parameters denser_disc_and_more_gas() {
    Parameters p;
    p.dust_density = 0.004;
    p.gas_to_dust = 80;
    return p;
}

// Each expected output is built in-process by the library from the same Parameters, so the
// commands pass byte for byte only if they apply the two --param values exactly as make_system
// does.
TEST(LabParameters, CommandsGrowTheLibrarysSystemsWithTheirParameters) {
    const Parameters p = denser_disc_and_more_gas();
    std::string jsonl;
    // One JSON document per seed, each ended by a newline, in seed order; batch runs on two
    // threads here and must still print in that order.
    for (std::uint32_t seed = 1; seed <= 3; ++seed) jsonl += to_json(make_system(seed, p)) + "\n";
    EXPECT_EQ(lab_output({"batch", "--seeds", "1..3", "--threads", "2", "--param", "dust_density=0.004", "--param",
                          "gas_to_dust=80"}),
              jsonl);
    // The two options come in the reverse order from batch's, so the order of --param options must
    // not change the result.
    EXPECT_EQ(lab_output({"show", "--seed", "2", "--param", "gas_to_dust=80", "--param", "dust_density=0.004"}),
              format_report(make_system(2, p)));
    // The picture is the library's, with how it was made in its metadata.
    const std::string drawn = lab_output(
        {"draw", "--seed", "3", "--param", "gas_to_dust=80", "--param", "dust_density=0.004"});
    // The expected picture is the library's SVG with metadata naming the command, the parameters
    // and the seed.
    EXPECT_EQ(drawn, with_provenance_metadata(system_svg(make_system(3, p)), Provenance{"draw svg", 1, p, "3"}));
    // Reading the metadata back out must give the same JSON that provenance_json writes for that
    // record.
    EXPECT_EQ(provenance_in_metadata(drawn), provenance_json(Provenance{"draw svg", 1, p, "3"}));
    // A file, and an option given as well that wins over it.
    ScratchDir dir("lab-parameters");
    // The file sets gas_to_dust to 60 while the option says 80; the expected output was made with
    // 80, so the option wins, and dust_density 0.004 reaches the run from the file alone.
    write_file(dir / "p.json", "{\"dust_density\": 0.004, \"gas_to_dust\": 60}\n");
    // The option comes before --params on the line, so the option winning does not depend on the
    // order the two are given in.
    LabRun r = run_lab({"batch", "--seeds", "1..3", "--param", "gas_to_dust=80", "--params", "p.json"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, jsonl);
    // The model's own values, given: the same bytes as none.
    EXPECT_EQ(lab_output({"show", "--seed", "42", "--param", "gas_to_dust=50", "--param", "star_mass_min=0.6"}),
              golden_file(42, "New.System"));
}

// The first line of the golden file that is neither blank nor a '#' comment holds the seeds, then
// NAME=VALUE items, and last the expected signature.
TEST(LabParameters, BenchPrintsTheParametersSignature) {
    std::istringstream in(golden_top_file("parameters-signatures.txt"));
    std::string line;
    // Skips blank and comment lines; if the file holds no other line, tokens below come out fewer
    // than three and the assertion fails.
    while (std::getline(in, line) && (line.empty() || line[0] == '#')) {
    }
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    // At least the seeds, one parameter and the signature.
    ASSERT_GE(tokens.size(), 3u) << line;
    std::vector<std::string> args = {"bench", "--values", "--quiet", "--threads", "2", "--seeds", tokens.front()};
    // Only the middle tokens become --param options: with four tokens, i runs over 1 and 2.
    for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
        args.push_back("--param");
        args.push_back(tokens[i]);
    }
    const std::vector<std::string> out = lines_of(lab_output(args));
    // With --quiet and --values the output is exactly three lines, and only the third, the
    // signature, is checked.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2], "values signature " + tokens.back());
}

TEST(LabParameters, BadValuesAndFilesEndWithStatus2AndTheirMessage) {
    ScratchDir dir("lab-parameters-bad");
    // Column 20 is the closing brace, where a key was expected after the comma: the brace is the
    // 20th character of the text, counting from 1.
    write_file(dir / "trailing-comma.json", "{\"gas_to_dust\": 80,}");
    // Values read from a file are checked against the same ranges as options: 0.5 is below
    // gas_to_dust's lower bound of 1.
    write_file(dir / "out-of-range.json", "{\"gas_to_dust\": 0.5}");
    struct Case {
        std::vector<std::string> args;
        std::string message;  // the first line of standard error
    };
    // The last case shows that story takes no --param at all, so the option is refused as unknown
    // rather than checked.
    const Case cases[] = {
        {{"show", "--seed", "1", "--param", "gas_to_dust"},
         "orrery-lab: --param: 'gas_to_dust' is not a parameter's value: write NAME=VALUE, e.g. dust_density=0.003"},
        {{"batch", "--seeds", "1", "--param", "gas_to_dust=lots"},
         "orrery-lab: --param: 'lots' is not a value of gas_to_dust (a finite decimal number, e.g. 50)"},
        {{"find", "--seeds", "1", "--param", "dust_density=1"},
         "orrery-lab: dust_density 1 is out of range: it must be from 0.0001 to 0.02 solar masses per AU^3"},
        {{"stats", "--seeds", "1", "--param", "star_mass_max=2"},
         "orrery-lab: star_mass_max 2 is out of range: it must be from 0.6 to 1.3 solar masses, the range the "
         "model was made for (allow_star_mass_outside_model allows 0.1 to 3)"},
        {{"bench", "--seeds", "1", "--params", "trailing-comma.json"},
         "orrery-lab: --params: 'trailing-comma.json', line 1, column 20: expected a key in double quotes"},
        {{"page", "--seed", "1", "--params", "out-of-range.json"},
         "orrery-lab: gas_to_dust 0.5 is out of range: it must be from 1 to 500"},
        {{"show", "--seed", "1", "--params", "missing.json"},
         "orrery-lab: --params: cannot read 'missing.json': No such file or directory"},
        {{"story", "--seed", "1", "--param", "gas_to_dust=80"}, "orrery-lab: unknown option '--param'"},
    };
    for (const Case& c : cases) {
        const LabRun r = run_lab(c.args, dir);
        EXPECT_EQ(r.exit_code, 2) << join(c.args);
        EXPECT_EQ(r.out, "") << join(c.args);
        // Only the first line of standard error is compared; anything after it is not checked.
        const std::vector<std::string> err = lines_of(r.err);
        ASSERT_FALSE(err.empty()) << join(c.args);
        EXPECT_EQ(err.front(), c.message) << join(c.args);
    }
}

TEST(LabParameters, AStarOutsideTheModelsRangeIsSaidOnStandardError) {
    ScratchDir dir("lab-parameters-star");
    // With min and max both 0.3 the star's mass is pinned to 0.3, the value the note names.
    const LabRun r = run_lab({"show", "--seed", "1", "--param", "allow_star_mass_outside_model=true", "--param",
                              "star_mass_min=0.3", "--param", "star_mass_max=0.3"},
                             dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The run still succeeds: the note is the only text on standard error.
    EXPECT_EQ(r.err,
              "note: the star's mass is 0.3 solar masses, outside the range the model was made for (0.6 to 1.3)\n");
    // The same three settings made in-process, so the report must match the library's.
    Parameters p;
    p.allow_star_mass_outside_model = true;
    p.star_mass_min = p.star_mass_max = 0.3;
    EXPECT_EQ(r.out, format_report(make_system(1, p)));
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
