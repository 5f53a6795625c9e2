// The reference outputs of one seed, made from a run of the model: what
// tests/golden keeps for it. The tests read those files; the program
// orrery_reference_writer (tests/support/write_references.cpp) writes them
// again when a value changes on purpose (scripts/accept-references).
#pragma once

#include <cstdint>
#include <string>

namespace orrery::testing {

struct ReferenceOutputs {
    std::string report;    // New.System
    std::string progress;  // stdout.txt: the progress lines
    std::string dump;      // dump.json: every value at full precision
    std::string trace;     // trace.txt: every random draw, one a line
};

// One run of the seed. The trace is made only when asked for: the tests keep
// it for one seed.
ReferenceOutputs make_reference_outputs(std::uint32_t seed, bool with_trace);

// A double as the dump and the trace write it: the shortest text that reads
// back as the same value, laid out as Python's repr lays it out ("0.0",
// "17204360312.110996", "4.892199656178246e-07", "9.9999e+37"), which is how
// the first references were written.
std::string reference_number(double value);

}  // namespace orrery::testing
