// The ways a command of the programs (orrery-lab, orrery-census) fails, each
// with its exit status.
#pragma once

#include <stdexcept>

namespace orrery::common {

// A usage error: reported as "<program>: <message>" on standard error, exit
// status 2, nothing written.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A check the user asked for failed (bench --expect): reported as
// "orrery-lab: <message>" after the command's output, exit status 1.
struct CheckFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An output or system error: message names the file and the system's error;
// exit status 1.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace orrery::common
