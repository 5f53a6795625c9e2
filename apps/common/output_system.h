// Output files, between what every system shares (output.cpp: the buffer,
// commit's order of steps, the pending temporary files) and what each system
// does its own way (output_posix.cpp, output_windows.cpp: opening, syncing,
// renaming, the interrupt handler). Private to these three files.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace orrery::common::output_system {

#ifdef _WIN32
// The characters that end a directory's name in a path.
inline constexpr const char* PATH_SEPARATORS = "/\\";
// The longest path, with its terminating NUL, that a pending file can hold.
inline constexpr std::size_t PATH_CAPACITY = _MAX_PATH;
#else
inline constexpr const char* PATH_SEPARATORS = "/";
inline constexpr std::size_t PATH_CAPACITY = PATH_MAX;
#endif

// The file a named output is written to. Whatever of it is still open or on
// disk when it is destroyed uncommitted is closed and removed, so that an
// output that fails while it is being opened leaves nothing behind either.
struct FileBeingWritten {
    int fd = -1;
    std::string target;  // where the finished file goes (a symlink followed)
    std::string temp;    // the temporary file while writing; empty when written in place
    int slot = -1;       // its place among the pending files, or -1
};

// ---------------------------------------------------------------------------
// Shared by both systems (output.cpp).

// Throws OutputError "<name>: <the system's text for err>".
[[noreturn]] void fail(const std::string& name, int err);

// The directory a path names a file in ("." for a bare name), and the file's
// own name.
std::string directory_of(const std::string& path);
std::string base_of(const std::string& path);

// Where the temporary files of `target` are made: a hidden name beside it
// that ends in ".tmp-", to which each system adds what makes it unique.
std::string temporary_prefix(const std::string& target);

// Holds file.temp among the files an interrupt removes, or throws (too many
// outputs at once, or a path too long to hold) naming `path`.
void hold_as_pending(FileBeingWritten& file, const std::string& path);

// Removes every pending temporary file. Safe in a signal handler and on the
// thread of a console event: it reads only slots whose path is complete.
void remove_pending_files();

// ---------------------------------------------------------------------------
// Each system's own (output_posix.cpp, output_windows.cpp).

// Once, before the first output is opened.
void prepare_process();

// Standard output's descriptor, set to pass bytes through unchanged.
int standard_output();

// Whether someone reads the descriptor as it comes (a terminal).
bool is_terminal(int fd);

// Whether the path names an existing directory.
bool is_directory(const std::string& path);

// Writes some of the bytes: how many it wrote, or -1 with errno set.
long long write_some(int fd, const char* data, std::size_t size);

// Opens what a named output is written to: a new temporary file beside the
// target, held as pending, or a device or a pipe itself. Throws OutputError.
void open_named(FileBeingWritten& file, const std::string& path);

// Puts the written bytes on the disk: 0, or -1 with errno set.
int sync_file(int fd);

// 0, or -1 with errno set.
int close_file(int fd);

// Puts the finished temporary file in the place of the target: 0, or the
// error number.
int replace_file(const std::string& temp, const std::string& target);

// Removes a file; safe in a signal handler.
void remove_file(const char* path);

// Removes the pending files when the process is interrupted, then lets it end
// as the interruption would have ended it.
void catch_interrupts();

}  // namespace orrery::common::output_system
