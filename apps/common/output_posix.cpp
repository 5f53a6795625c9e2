// Output files on POSIX systems: opened, synced, renamed into place and
// cleaned up after SIGINT, SIGTERM and SIGHUP (output.cpp holds the rest).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "common/errors.h"
#include "common/output.h"
#include "common/output_system.h"
#include "common/progress_bar.h"

namespace orrery::common::output_system {

namespace {

constexpr int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_pending_and_reraise(int sig) {
    const int saved_errno = errno;
    remove_pending_files();
    // The shell's prompt comes next: leave it a clean line.
    erase_progress_line_on_signal();
    // Die of the same signal, so the caller sees the usual status (130, 143).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
    errno = saved_errno;
}

// Blocks the cleanup signals for as long as it lives, so that a temporary
// file is never created without being registered.
class CleanupSignalsBlocked {
public:
    CleanupSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : CLEANUP_SIGNALS) sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~CleanupSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
    CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

private:
    sigset_t old_;
};

mode_t file_creation_mask() {
    static const mode_t mask = [] {
        const mode_t m = umask(022);
        umask(m);
        return m;
    }();
    return mask;
}

}  // namespace

void catch_interrupts() {
    for (int sig : CLEANUP_SIGNALS) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;  // started immune (nohup): stay so
        struct sigaction sa {};
        sa.sa_handler = remove_pending_and_reraise;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

// A file-size limit (ulimit -f) would otherwise kill the process mid-write,
// leaving a temporary file or a cut-off standard output with no word said;
// ignored, the write fails with EFBIG and is reported like a full disk.
void prepare_process() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int standard_output() { return STDOUT_FILENO; }

bool is_terminal(int fd) { return ::isatty(fd); }

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long long write_some(int fd, const char* data, std::size_t size) {
    for (;;) {
        const ssize_t n = ::write(fd, data, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

void open_named(FileBeingWritten& file, const std::string& path) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) fail(path, EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, a pipe or a socket cannot be replaced by renaming; it
        // receives the output directly.
        file.fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (file.fd < 0) fail(path, errno);
        return;
    }

    file.target = path;
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        // Replace the file the link points to, not the link.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            file.target = real;
            std::free(real);
        }
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~file_creation_mask());

    clean_up_on_interrupt();
    std::string temp = temporary_prefix(file.target) + "XXXXXX";
    {
        CleanupSignalsBlocked blocked;
        file.fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (file.fd < 0) {
            // The file is replaced by a new one made beside it. A directory
            // that exists yet takes no new file (/proc, /sys) answers "No
            // such file or directory", which is not what is wrong.
            const int err = errno;
            if (err == ENOENT && is_directory(directory_of(file.target)))
                throw OutputError(path + ": not writable: directory '" + directory_of(file.target) +
                                  "' takes no new files");
            fail(path, err);
        }
        file.temp = temp;
        hold_as_pending(file, path);
    }
    if (::fchmod(file.fd, mode) != 0) fail(path, errno);
}

int sync_file(int fd) { return ::fsync(fd); }

int close_file(int fd) { return ::close(fd); }

int replace_file(const std::string& temp, const std::string& target) {
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

void remove_file(const char* path) { ::unlink(path); }

}  // namespace orrery::common::output_system
