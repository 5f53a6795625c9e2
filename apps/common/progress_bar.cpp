#include "common/progress_bar.h"
#include "common/output.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define STDERR_FILENO 2
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

namespace orrery::common {

namespace {

// Whether a bar is on the terminal now. The thread that emits results draws
// the bar and writes output; atomic all the same, in case a caller writes
// from elsewhere.
std::atomic<bool> bar_on_screen{false};
// Set by a signal handler on its way to end the process: no more drawing.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr char ERASE_LINE[] = "\r\033[K";

std::string duration_text(double seconds) {
    if (!(seconds < 1e7)) return "--:--";
    const long s = std::lround(seconds);
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

}  // namespace

ProgressBar::ProgressBar(std::uint64_t total, bool wanted)
    : total_(total), enabled_(wanted && isatty(STDERR_FILENO)), start_(Clock::now()) {
    if (!enabled_) return;
    clean_up_on_interrupt();
    draw(0);
}

void ProgressBar::finish(std::uint64_t done) {
    if (!enabled_) return;
    draw(done);
    clear_progress_line();
}

void ProgressBar::draw(std::uint64_t done) {
    if (interrupted.load()) return;
    const auto now = Clock::now();
    last_draw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0.0 ? double(done) / elapsed : 0.0;
    constexpr int WIDTH = 24;
    const int filled = total_ ? int(double(done) / double(total_) * WIDTH) : WIDTH;
    std::string bar(std::size_t(filled), '#');
    bar.resize(WIDTH, '.');
    const std::string left = rate > 0.0 ? duration_text(double(total_ - done) / rate) : "--:--";
    // On screen from before the first byte is written, so that a signal
    // arriving at any moment of the drawing takes the bar off again.
    bar_on_screen = true;
    std::fprintf(stderr, "\r[%s] %llu/%llu  %.0f systems/s  %s left\033[K", bar.c_str(),
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_), rate, left.c_str());
    std::fflush(stderr);
}

void clear_progress_line() {
    if (!bar_on_screen.load()) return;
    // Off the screen before the flag says so: a signal in between erases
    // the line once more, which does no harm.
    std::fputs(ERASE_LINE, stderr);
    std::fflush(stderr);
    bar_on_screen = false;
}

void erase_progress_line_on_signal() {
    interrupted.store(true);
    if (!bar_on_screen.exchange(false)) return;
#ifdef _WIN32
    const int written = ::_write(STDERR_FILENO, ERASE_LINE, sizeof ERASE_LINE - 1);
#else
    const ssize_t written = ::write(STDERR_FILENO, ERASE_LINE, sizeof ERASE_LINE - 1);
#endif
    (void)written;  // nothing more can be done from here
}

}  // namespace orrery::common
