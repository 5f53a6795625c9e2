// orrery: grows one random planetary system, seeded by the clock second, and
// writes it to "New.System" in the current directory; the progress lines go
// to standard output. Arguments are ignored, with two exceptions: a lone
// --help or --version prints its text and ends without generating or
// writing anything, since those are the words a user types first to learn
// what a program does before running it.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <csignal>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include <orrery/generator.h>
#include <orrery/report.h>
#include <orrery/seed.h>
#include <orrery/version.h>

namespace {

// Out of memory: say so in one line and stop before any report is written.
// Runs inside the failed allocation, so it allocates nothing itself.
[[noreturn]] void out_of_memory() {
    static const char message[] = "orrery: out of memory; no report written\n";
    std::fflush(stdout);
#ifdef _WIN32
    const int ignored = _write(2, message, sizeof message - 1);
#else
    const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
#endif
    (void)ignored;
    _exit(1);
}

constexpr char HELP[] =
    "Usage: orrery\n"
    "\n"
    "Grows a random planetary system out of a dust disc around a star and writes\n"
    "its report to the file New.System in the current directory, replacing any\n"
    "earlier one. The clock's second is the seed: runs in the same second write\n"
    "the same system, byte for byte. Progress lines go to standard output.\n"
    "\n"
    "Arguments are ignored, except a lone --help (this text) or --version, which\n"
    "print and end without writing anything.\n"
    "\n"
    "The system of a chosen second: orrery-lab show --at \"YYYY-MM-DD HH:MM:SS\"\n"
    "More: man orrery\n";

// Whether the command line is a lone request for help or the version; any
// other words, or more than one, leave the run as it always is.
// Returns the text to print, or an empty string for a run.
std::string text_asked_for(int argc, char** argv) {
    if (argc != 2) return {};
    const std::string word = argv[1];
    if (word == "--help") return HELP;
    if (word == "--version") return std::string("orrery ") + orrery::version() + "\n";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::string text = text_asked_for(argc, argv); !text.empty()) {
        std::fputs(text.c_str(), stdout);
        // A help that could not be written (a closed pipe, a full disk) is no success.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    std::set_new_handler(out_of_memory);
    // Under a file-size limit (ulimit -f) the write must fail and be reported
    // like a full disk, not kill the run with a cut-off report.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef _WIN32
    // The progress lines end in a newline alone, as on every other platform.
    _setmode(_fileno(stdout), _O_BINARY);
#endif

    const std::uint32_t seed = orrery::seed_from_time(static_cast<std::int64_t>(std::time(nullptr)));
    orrery::StreamProgress progress(stdout);
    orrery::Generator generator;
    orrery::System system;
    generator.generate(seed, system, &progress);
    const std::string text = orrery::format_report(system);
    // Progress lines come first, even when the report then fails.
    std::fflush(stdout);
    if (!orrery::write_text_file("New.System", text)) {
        std::perror("New.System");
        return 1;
    }
    return 0;
}
