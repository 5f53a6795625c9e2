// batch and bench: the same bytes whatever the thread count, the same systems
// as show, and bench's signature and --expect.
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <orrery/orrery.h>

#include "support/child_process.h"
#include "support/doubles.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "lab_run.h"

namespace orrery::testing {
namespace {

using Json = nlohmann::ordered_json;

#ifdef ORRERY_LAB_BINARY

// ---------------------------------------------------------------------------
// batch and bench: the same bytes whatever the thread count

TEST(LabBatch, SameBytesWhateverTheThreadsAndTheSameSystemsAsShow) {
    // The range is inclusive at both ends, so 0..400 is 401 seeds; the single-thread runs below
    // are the reference bytes.
    const std::string range = "0..400";
    const std::string jsonl = lab_output({"batch", "--seeds", range, "--threads", "1"});
    const std::string csv = lab_output({"batch", "--seeds", range, "--format", "csv", "--threads", "1"});
    // Two and three threads must give byte-identical output, so lines come out in seed order
    // whatever order the workers finish in.
    for (const char* threads : {"2", "3"}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(lab_output({"batch", "--seeds", range, "--threads", threads}), jsonl);
        EXPECT_EQ(lab_output({"batch", "--seeds", range, "--format", "csv", "--threads", threads}), csv);
    }

    // One JSON line per system: 401 lines for 0..400.
    const std::vector<std::string> systems = lines_of(jsonl);
    ASSERT_EQ(systems.size(), 401u);
    std::vector<std::string> rows = lines_of(csv);
    ASSERT_FALSE(rows.empty());
    const std::string header = rows.front();
    rows.erase(rows.begin());
    // rfind at position 0 tests for a prefix, so only the header's leading column names are fixed
    // here.
    EXPECT_EQ(header.rfind("seed,number,kind,distance,", 0), 0u) << header;
    const std::string star_columns =
        ",star_mass_ratio,star_luminosity_ratio,star_main_sequence_life,star_age,"
        "star_ecosphere_radius,star_greenhouse_radius";
    EXPECT_EQ(header.substr(header.size() - star_columns.size()), star_columns) << header;

    // A running index over all systems' planets: each planet takes exactly one CSV row, and the
    // check after the loop rejects leftover rows.
    std::size_t row = 0;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const Json sys = Json::parse(systems[i]);
        ASSERT_EQ(sys.at("seed").get<std::size_t>(), i);
        for (const Json& planet : sys.at("planets")) {
            ASSERT_LT(row, rows.size());
            // Each row is the planet's JSON values, cell for cell, in header order.
            std::vector<std::string> cells, names;
            // The appended comma keeps an empty last cell: getline on "a,b," yields only "a" and
            // "b", while "a,b,," yields "a", "b" and "".
            std::stringstream cs(rows[row++] + ","), hs(header);
            for (std::string cell; std::getline(cs, cell, ',');) cells.push_back(cell);
            for (std::string name; std::getline(hs, name, ',');) names.push_back(name);
            // Cells are split on every comma, so this also fails if any value itself contains a
            // comma.
            ASSERT_EQ(cells.size(), names.size()) << rows[row - 1];
            EXPECT_EQ(cells[0], std::to_string(i));
            for (std::size_t k = 1; k < names.size(); ++k) {
                // The star's values close the row, named star_<field>.
                const bool star_field = names[k].rfind("star_", 0) == 0;
                // substr(5) drops the five characters of "star_", so star_age is looked up as
                // "age" in the system's star object.
                const Json& v = star_field ? sys.at("star").at(names[k].substr(5)) : planet.at(names[k]);
                // A null value must be an empty cell and a string must match verbatim; a number is
                // read back with stod and compared through same_double rather than as text.
                if (v.is_null())
                    EXPECT_EQ(cells[k], "") << names[k];
                else if (v.is_string())
                    EXPECT_EQ(cells[k], v.get<std::string>()) << names[k];
                else
                    EXPECT_TRUE(same_double(v.get<double>(), std::stod(cells[k]))) << names[k] << " " << cells[k];
            }
        }
    }
    EXPECT_EQ(row, rows.size()) << "rows without a planet";
    EXPECT_EQ(Json::parse(systems[42]), Json::parse(lab_output({"show", "--seed", "42", "--format", "json"})));
}

TEST(LabBench, SignatureIsFnv1aOfProgressThenReportWhateverTheThreads) {
    // Returns the last line, the signature, after checking that the line before it is a rate whose
    // leading number, read by stod, is positive.
    auto run = [](const std::vector<std::string>& args) {
        const std::vector<std::string> out = lines_of(lab_output(args));
        EXPECT_GE(out.size(), 2u);
        // An empty result lets the comparisons below fail cleanly instead of indexing past the
        // end.
        if (out.size() < 2) return std::string();
        EXPECT_NE(out[out.size() - 2].find(" systems/s"), std::string::npos) << out[out.size() - 2];
        EXPECT_GT(std::stod(out[out.size() - 2]), 0.0);
        return out.back();
    };
    const std::string one = run({"bench", "--seeds", "0..300", "--threads", "1"});
    // "signature " is 10 characters, followed by 16 hexadecimal digits, 26 in all.
    EXPECT_EQ(one.size(), std::string("signature ").size() + 16) << one;
    EXPECT_EQ(run({"bench", "--seeds", "0..300", "--threads", "2"}), one);
    EXPECT_EQ(run({"bench", "--seeds", "0..300", "--threads", "3"}), one);

    // Computed here, byte by byte, from what show prints for seed 41 and the
    // reference files of seed 42: each seed's progress lines, then its report.
    ScratchDir dir("lab");
    const LabRun show41 = run_lab({"show", "--seed", "41", "--progress"}, dir);
    ASSERT_EQ(show41.exit_code, 0);
    ASSERT_FALSE(show41.err.empty());
    // Seed 41's progress from standard error, then its report, then seed 42's reference files in
    // the same order; that is the order bench hashes them for 41..42.
    const std::string bytes = show41.err + show41.out + golden_file(42, "stdout.txt") + golden_file(42, "New.System");
    // 64-bit FNV-1a: each byte is XORed in and the sum multiplied by the prime, wrapping modulo
    // 2^64.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    char expected[40];
    // %016llx zero-pads to exactly 16 lowercase hexadecimal digits.
    std::snprintf(expected, sizeof expected, "signature %016llx", static_cast<unsigned long long>(h));
    EXPECT_EQ(run({"bench", "--seeds", "41..42", "--threads", "1"}), expected);
    EXPECT_EQ(run({"bench", "--seeds", "41..42", "--threads", "2"}), expected);
}

// --expect turns the signature into a check: status 1 and a line saying so
// when it differs, status 0 when it matches; the output is the same either
// way, with the verdict after the signature.
TEST(LabBench, ExpectChecksTheSignature) {
    const std::string plain = lab_output({"bench", "--seeds", "41..42", "--threads", "1"});
    const std::vector<std::string> lines = lines_of(plain);
    ASSERT_EQ(lines.size(), 3u) << "a range other than the default says nothing of a published signature";
    // The signature is the third line of the plain run; its hex digits are taken after the
    // "signature " prefix.
    const std::string signature = lines[2].substr(std::string("signature ").size());
    ASSERT_EQ(signature.size(), 16u);

    std::string upper = signature;
    // An uppercase --expect must match too; the verdict still prints the signature in lowercase.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string wrong = signature;
    // Flips the last digit ('0' to '1', anything else to '0'), so the expectation differs from the
    // signature in exactly one character.
    wrong[15] = wrong[15] == '0' ? '1' : '0';
    struct Case {
        std::string expect;
        int exit_code;
        std::string verdict;
        std::string err;
    };
    const Case cases[] = {
        {signature, 0, "matches the expected signature " + signature, ""},
        {upper, 0, "matches the expected signature " + signature, ""},
        {wrong, 1, "DIFFERS from the expected signature " + wrong,
         "orrery-lab: signature " + signature + " differs from the expected " + wrong + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        ScratchDir dir("lab");
        const LabRun r = run_lab({"bench", "--seeds", "41..42", "--threads", "2", "--expect", c.expect}, dir);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, c.err);
        const std::vector<std::string> out = lines_of(r.out);
        // With --expect a fourth line, the verdict, follows; the third must equal the plain
        // single-thread run's, so neither --expect nor two threads changes the signature.
        ASSERT_EQ(out.size(), 4u) << r.out;
        EXPECT_EQ(out[2], lines[2]);
        EXPECT_EQ(out[3], c.verdict);
    }
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
