// Output files on Windows, with the promise output.cpp makes on POSIX: a
// named file is written to a temporary file beside it and put in its place
// only once everything is written, so that a run stopped with Ctrl-C leaves
// the file the user had, not a truncated one that looks finished. Standard
// output is binary: lines end in a newline alone, the same bytes as
// everywhere else.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>

#include "common/errors.h"
#include "common/output.h"
#include "common/progress_bar.h"

namespace orrery::common {

namespace {

// Temporary files that Ctrl-C must not leave behind; a slot's state: 0 free,
// 1 being filled in, 2 holds a live path.
struct PendingFile {
    std::atomic<int> state{0};
    char path[MAX_PATH];
};
constexpr int MAX_PENDING = 64;
PendingFile pending_files[MAX_PENDING];

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI remove_pending_on_console_event(DWORD) {
    for (PendingFile& f : pending_files)
        if (f.state.load(std::memory_order_acquire) == 2) DeleteFileA(f.path);
    erase_progress_line_on_signal();
    return FALSE;  // and on to the default handler, which ends the process
}

int register_pending(const std::string& path) {
    if (path.size() >= MAX_PATH) return -1;
    for (int i = 0; i < MAX_PENDING; ++i) {
        int expected = 0;
        if (pending_files[i].state.compare_exchange_strong(expected, 1)) {
            std::memcpy(pending_files[i].path, path.c_str(), path.size() + 1);
            pending_files[i].state.store(2, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void unregister_pending(int slot) {
    if (slot >= 0) pending_files[slot].state.store(0, std::memory_order_release);
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void fail(const std::string& name, int err) {
    throw OutputError(name + ": " + std::strerror(err));
}

constexpr std::size_t FLUSH_AT = std::size_t(1) << 20;

}  // namespace

void clean_up_on_interrupt() {
    static std::once_flag once;
    std::call_once(once, [] { SetConsoleCtrlHandler(remove_pending_on_console_event, TRUE); });
}

struct Output::Impl {
    std::string path;    // as the user gave it
    std::string name;    // for messages
    std::string temp;    // the temporary file while writing, else empty
    int fd = -1;
    bool to_stdout = false;
    bool to_terminal = false;
    bool committed = false;
    int slot = -1;
    std::string buffer;

    void flush() {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const std::size_t chunk = std::min<std::size_t>(buffer.size() - done, 1u << 30);
            const int n = ::_write(fd, buffer.data() + done, static_cast<unsigned>(chunk));
            if (n < 0) fail(name, errno);
            done += std::size_t(n);
        }
        buffer.clear();
    }
};

Output::Output(const std::string& path) : impl_(std::make_unique<Impl>()) {
    Impl& o = *impl_;
    o.path = path;
    o.buffer.reserve(FLUSH_AT + 65536);
    if (path.empty() || path == "-") {
        o.to_stdout = true;
        o.name = "standard output";
        std::cout.flush();
        std::fflush(stdout);
        o.fd = 1;
        _setmode(o.fd, _O_BINARY);
        o.to_terminal = ::_isatty(o.fd);
        return;
    }
    o.name = path;
    struct _stat64 st {};
    if (::_stat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR)) fail(path, EISDIR);

    clean_up_on_interrupt();
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100 && o.fd < 0; ++attempt) {
        const std::string temp = directory_of(path) + "/." + base_of(path) + ".tmp-" + std::to_string(_getpid()) +
                                 "-" + std::to_string(serial++);
        o.fd = ::_open(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
        if (o.fd >= 0) {
            o.temp = temp;
        } else if (errno != EEXIST) {
            fail(path, errno);
        }
    }
    if (o.fd < 0) fail(path, EEXIST);
    o.slot = register_pending(o.temp);
    if (o.slot < 0) fail(path, EMFILE);
}

Output::~Output() {
    Impl& o = *impl_;
    if (o.fd >= 0 && !o.to_stdout) ::_close(o.fd);
    if (!o.committed && !o.temp.empty()) ::_unlink(o.temp.c_str());
    unregister_pending(o.slot);
}

void Output::write(std::string_view text) {
    Impl& o = *impl_;
    if (o.committed) throw std::logic_error("write after commit");
    o.buffer.append(text);
    if (o.to_terminal) {
        clear_progress_line();
        o.flush();
    } else if (o.buffer.size() >= FLUSH_AT) {
        o.flush();
    }
}

void Output::commit() {
    Impl& o = *impl_;
    if (o.committed) return;
    o.flush();
    if (o.to_stdout) {
        o.committed = true;
        return;
    }
    if (::_commit(o.fd) != 0) fail(o.name, errno);
    const int fd = o.fd;
    o.fd = -1;
    if (::_close(fd) != 0) fail(o.name, errno);
    if (!MoveFileExA(o.temp.c_str(), o.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(o.name, EACCES);
    unregister_pending(o.slot);
    o.slot = -1;
    o.committed = true;
}

const std::string& Output::path() const { return impl_->path; }

void check_output_path(const std::string& path) {
    if (path.empty() || path == "-") return;
    struct _stat64 st {};
    if (::_stat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR))
        throw UsageError("output '" + path + "' is a directory");
    const std::string dir = directory_of(path);
    if (::_stat64(dir.c_str(), &st) != 0 || !(st.st_mode & _S_IFDIR))
        throw UsageError("output '" + path + "': directory '" + dir + "' does not exist");
}

}  // namespace orrery::common
