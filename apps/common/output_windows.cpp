// Output files on Windows: opened, synced, moved into place and cleaned up
// after Ctrl-C (output.cpp holds the rest). Standard output is binary, so
// that lines end in a newline alone, the same bytes as everywhere else.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "common/output.h"
#include "common/output_system.h"
#include "common/progress_bar.h"

namespace orrery::common::output_system {

namespace {

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI remove_pending_on_console_event(DWORD) {
    remove_pending_files();
    erase_progress_line_on_signal();
    return FALSE;  // and on to the default handler, which ends the process
}

}  // namespace

void catch_interrupts() { SetConsoleCtrlHandler(remove_pending_on_console_event, TRUE); }

void prepare_process() {}

int standard_output() {
    _setmode(1, _O_BINARY);
    return 1;
}

bool is_terminal(int fd) { return ::_isatty(fd); }

bool is_directory(const std::string& path) {
    struct _stat64 st {};
    return ::_stat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR);
}

long long write_some(int fd, const char* data, std::size_t size) {
    const std::size_t chunk = std::min<std::size_t>(size, 1u << 30);
    return ::_write(fd, data, static_cast<unsigned>(chunk));
}

void open_named(FileBeingWritten& file, const std::string& path) {
    if (is_directory(path)) fail(path, EISDIR);
    file.target = path;

    clean_up_on_interrupt();
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        const std::string temp = temporary_prefix(path) + std::to_string(_getpid()) + "-" + std::to_string(serial++);
        file.fd = ::_open(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
        if (file.fd >= 0) {
            file.temp = temp;
        } else if (errno != EEXIST) {
            fail(path, errno);
        }
    }
    if (file.fd < 0) fail(path, EEXIST);
    hold_as_pending(file, path);
}

int sync_file(int fd) { return ::_commit(fd); }

int close_file(int fd) { return ::_close(fd); }

// MoveFileExA sets no errno; the error a user can act on is access.
int replace_file(const std::string& temp, const std::string& target) {
    return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : EACCES;
}

void remove_file(const char* path) { DeleteFileA(path); }

}  // namespace orrery::common::output_system
