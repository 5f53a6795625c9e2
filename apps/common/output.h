// Output files that are either complete or absent.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace orrery::common {

// An output destination. "" or "-" is standard output. A named file is
// written to a temporary file beside it and renamed into place by commit();
// if commit() is never reached (an error, an exception, SIGINT or SIGTERM)
// the target is left untouched and the temporary file removed.
// Errors throw OutputError naming the file and the system's error.
class Output {
public:
    explicit Output(const std::string& path);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    void write(std::string_view text);
    void commit();
    const std::string& path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// From now on, SIGINT, SIGTERM and SIGHUP remove the temporary files of
// outputs not yet committed and take the progress bar off the terminal
// before the process dies of the signal. Idempotent; Output calls it for a
// named file, the progress bar when it is shown.
void clean_up_on_interrupt();

// Checks before any work starts that an output path's directory exists
// (a usage error otherwise).
void check_output_path(const std::string& path);

}  // namespace orrery::common
