// Output files that are either complete or absent: a named file is written to
// a temporary file beside it and put in its place only once everything is
// written and closed. A user who stops a long batch with Ctrl-C keeps the
// file they had, not a truncated one that looks finished. Standard output
// passes the bytes through unchanged: lines end in a newline alone on every
// system. What differs between systems (opening, syncing, renaming, the
// interrupt handler) is in output_posix.cpp and output_windows.cpp.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <stdexcept>

#include "common/errors.h"
#include "common/output.h"
#include "common/output_system.h"
#include "common/progress_bar.h"

namespace orrery::common {

namespace output_system {

namespace {

// Temporary files that an interrupt must not leave behind. A slot's state: 0
// free, 1 being filled in, 2 holds a live path. The handler reads only slots
// in state 2, so it never sees a half-written path.
struct PendingFile {
    std::atomic<int> state{0};
    char path[PATH_CAPACITY];
};
constexpr int MAX_PENDING = 64;
PendingFile pending_files[MAX_PENDING];
static_assert(std::atomic<int>::is_always_lock_free);

int register_pending(const std::string& path) {
    if (path.size() >= PATH_CAPACITY) return -1;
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

}  // namespace

void remove_pending_files() {
    for (PendingFile& f : pending_files)
        if (f.state.load(std::memory_order_acquire) == 2) remove_file(f.path);
}

void hold_as_pending(FileBeingWritten& file, const std::string& path) {
    file.slot = register_pending(file.temp);
    if (file.slot < 0) fail(path, EMFILE);
}

[[noreturn]] void fail(const std::string& name, int err) { throw OutputError(name + ": " + std::strerror(err)); }

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.find_last_of(PATH_SEPARATORS);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.find_last_of(PATH_SEPARATORS);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporary_prefix(const std::string& target) {
    return directory_of(target) + "/." + base_of(target) + ".tmp-";
}

}  // namespace output_system

namespace {

namespace os = output_system;

constexpr std::size_t FLUSH_AT = std::size_t(1) << 20;

}  // namespace

struct Output::Impl {
    std::string path;  // as the user gave it
    std::string name;  // for messages
    os::FileBeingWritten file;
    bool to_stdout = false;
    bool to_terminal = false;  // someone is reading as it comes
    bool committed = false;
    std::string buffer;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Also when the constructor of Output fails partway.
    ~Impl() {
        if (file.fd >= 0 && !to_stdout) os::close_file(file.fd);
        if (!committed && !file.temp.empty()) os::remove_file(file.temp.c_str());
        os::unregister_pending(file.slot);
    }

    void flush() {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const long long n = os::write_some(file.fd, buffer.data() + done, buffer.size() - done);
            if (n < 0) os::fail(name, errno);
            done += std::size_t(n);
        }
        buffer.clear();
    }
};

void clean_up_on_interrupt() {
    static std::once_flag once;
    std::call_once(once, os::catch_interrupts);
}

Output::Output(const std::string& path) : impl_(std::make_unique<Impl>()) {
    Impl& o = *impl_;
    o.path = path;
    o.buffer.reserve(FLUSH_AT + 65536);
    static std::once_flag prepared;
    std::call_once(prepared, os::prepare_process);
    if (path.empty() || path == "-") {
        o.to_stdout = true;
        o.name = "standard output";
        std::cout.flush();
        std::fflush(stdout);
        o.file.fd = os::standard_output();
        o.to_terminal = os::is_terminal(o.file.fd);
        return;
    }
    o.name = path;
    os::open_named(o.file, path);
}

Output::~Output() = default;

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
    os::FileBeingWritten& f = o.file;
    if (!f.temp.empty() && os::sync_file(f.fd) != 0) os::fail(o.name, errno);
    const int fd = f.fd;
    f.fd = -1;
    if (os::close_file(fd) != 0) os::fail(o.name, errno);
    if (!f.temp.empty()) {
        if (const int err = os::replace_file(f.temp, f.target)) os::fail(o.name, err);
        os::unregister_pending(f.slot);
        f.slot = -1;
    }
    o.committed = true;
}

const std::string& Output::path() const { return impl_->path; }

void check_output_path(const std::string& path) {
    if (path.empty() || path == "-") return;
    if (os::is_directory(path)) throw UsageError("output '" + path + "' is a directory");
    const std::string dir = os::directory_of(path);
    if (!os::is_directory(dir)) throw UsageError("output '" + path + "': directory '" + dir + "' does not exist");
}

}  // namespace orrery::common
