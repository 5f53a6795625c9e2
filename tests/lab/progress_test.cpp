// The progress bar: drawn on a terminal only, left off by --quiet, and taken
// off the terminal when the run is stopped.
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

#include <orrery/orrery.h>

#include "support/child_process.h"
#include "support/doubles.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "lab_run.h"

namespace orrery::testing {
namespace {

#ifdef ORRERY_LAB_BINARY

// ---------------------------------------------------------------------------
// The progress bar: on a terminal only

TEST(LabProgress, BarOnATerminalOnly) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ScratchDir terminal_dir("lab");
    Child child({ORRERY_LAB_BINARY, "batch", "--seeds", "0..400", "--threads", "2", "-o", "/dev/null"},
                {.dir = terminal_dir.path(), .stderr_fd = slave});
    close(slave);
    std::string seen;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0)
            seen.append(buf, std::size_t(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // EIO once the program has ended
    }
    close(master);
    child.wait(std::chrono::seconds(60));
    EXPECT_EQ(child.describe(), "exit 0");
    EXPECT_NE(seen.find("401/401"), std::string::npos) << seen;
    EXPECT_NE(seen.find("systems/s"), std::string::npos) << seen;
    EXPECT_NE(seen.find("left"), std::string::npos) << seen;

    // The same run with standard error in a file: not a word.
    ScratchDir dir("lab");
    const LabRun r = run_lab({"batch", "--seeds", "0..400", "--threads", "2", "-o", "/dev/null"}, dir);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
}

// What a terminal sees of a run whose standard error is a pseudo-terminal;
// `when_seen` is called with the text so far after each read and may stop
// the run (by a signal).
std::string terminal_of_run(const std::vector<std::string>& args,
                            const std::function<void(Child&, const std::string&)>& when_seen, std::string* describe) {
    int master = -1, slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ScratchDir dir("lab");
    std::vector<std::string> argv = {ORRERY_LAB_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    Child child(argv, {.dir = dir.path(), .stderr_fd = slave});
    close(slave);
    std::string seen;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
            seen.append(buf, std::size_t(n));
            when_seen(child, seen);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the program has ended
        }
    }
    close(master);
    child.wait(std::chrono::seconds(60));
    *describe = child.describe();
    return seen;
}

TEST(LabProgress, QuietLeavesTheTerminalAlone) {
    for (const char* command : {"batch", "find", "stats", "bench"}) {
        SCOPED_TRACE(command);
        std::string how;
        const std::string seen = terminal_of_run(
            {command, "--seeds", "0..400", "--threads", "2", "--quiet"}, [](Child&, const std::string&) {}, &how);
        EXPECT_EQ(how, "exit 0");
        EXPECT_EQ(seen.find("systems/s"), std::string::npos) << seen;
        EXPECT_EQ(seen.find('\r'), std::string::npos) << seen;
    }
}

// Stopped with Ctrl-C or SIGTERM, the run takes its bar off the terminal
// before it dies, so that the shell's prompt starts on a clean line.
TEST(LabProgress, BarIsClearedWhenTheRunIsStopped) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        bool sent = false;
        std::string how;
        const std::string seen = terminal_of_run(
            {"batch", "--seeds", "0..4000000", "--threads", "1", "-o", "/dev/null"},
            [&](Child& child, const std::string& so_far) {
                if (!sent && so_far.find("systems/s") != std::string::npos) {
                    child.signal(sig);
                    sent = true;
                }
            },
            &how);
        ASSERT_TRUE(sent) << seen;
        EXPECT_EQ(how, "killed by signal " + std::to_string(sig)) << "it must die of the signal";
        const std::string erase = "\r\033[K";
        ASSERT_GE(seen.size(), erase.size());
        EXPECT_EQ(seen.substr(seen.size() - erase.size()), erase) << "the bar was left on the terminal";
    }
}

#endif  // ORRERY_LAB_BINARY

}  // namespace
}  // namespace orrery::testing
