// How the tests of orrery-lab run the program: to its end in a directory of
// its own, with its status, signal and both output streams.
#pragma once

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace orrery::testing {

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string join(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
}

#ifdef ORRERY_LAB_BINARY

struct LabRun {
    int exit_code = -1;  // -1 when the process died of a signal
    int signal = 0;
    std::string out;
    std::string err;
};

// Runs orrery-lab to its end in dir, a directory of its own so that anything
// it writes there can be seen; standard output goes to stdout_path when one
// is given (a device such as /dev/full).
inline LabRun run_lab(const std::vector<std::string>& args, const ScratchDir& dir,
                      const std::filesystem::path& stdout_path = {}) {
    std::vector<std::string> argv = {ORRERY_LAB_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    auto child = run_child(argv, {.dir = dir.path(), .stdout_path = stdout_path}, std::chrono::seconds(300));
    EXPECT_FALSE(child->timed_out()) << "orrery-lab did not end in time";
    LabRun run;
    run.exit_code = child->exit_code();
    run.signal = child->term_signal();
    run.out = child->out();
    run.err = child->err();
    return run;
}

// Runs a command that must succeed quietly and returns its standard output.
inline std::string lab_output(const std::vector<std::string>& args) {
    ScratchDir dir("lab");
    LabRun r = run_lab(args, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{}) << "wrote files beside its output";
    return r.out;
}

#endif  // ORRERY_LAB_BINARY

}  // namespace orrery::testing
