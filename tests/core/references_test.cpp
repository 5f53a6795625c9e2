// The writer of the reference outputs against the files it wrote: a run of
// each reference seed, written as scripts/accept-references writes it, is the
// files kept under tests/golden byte for byte. A writer that drifted would
// rewrite references nobody meant to change.
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/reference_outputs.h"

namespace orrery::testing {
namespace {

class ReferenceWriter : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ReferenceWriter, WritesTheKeptFilesByteForByte) {
    const bool with_trace = std::filesystem::exists(golden_path(GetParam(), "trace.txt"));
    const ReferenceOutputs out = make_reference_outputs(GetParam(), with_trace);
    EXPECT_EQ(golden_file(GetParam(), "New.System"), out.report);
    EXPECT_EQ(golden_file(GetParam(), "stdout.txt"), out.progress);
    EXPECT_EQ(golden_file(GetParam(), "dump.json"), out.dump);
    if (with_trace) EXPECT_EQ(golden_file(GetParam(), "trace.txt"), out.trace);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReferenceWriter, ::testing::ValuesIn(golden_seeds()),
                         [](const auto& info) { return "seed_" + std::to_string(info.param); });

// Each layout of a number, at the edges where it changes.
TEST(ReferenceWriter, NumbersAreLaidOutAsTheReferencesLayThemOut) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {-2.5, "-2.5"},
        {1e9, "1000000000.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1e-05"},
        {4.892199656178246e-07, "4.892199656178246e-07"},
        {1234567890123456.0, "1234567890123456.0"},
        {1e16, "1e+16"},
        {12345678901234568.0, "1.2345678901234568e+16"},
        {9.9999e37, "9.9999e+37"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, reference_number(c.value)) << c.text;
}

}  // namespace
}  // namespace orrery::testing
