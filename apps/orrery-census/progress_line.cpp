/*
 * Shows census progress as one line on standard error, rewritten in place with a carriage return
 * and an erase-to-end-of-line escape. Worker threads bump an atomic counter through add, and one
 * thread calls draw_if_due, which redraws at most every 250 ms. Once the line has been drawn,
 * finish erases it.
 */
#include "orrery-census/progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace orrery::census {

namespace {

std::string duration_text(double seconds) {
    // The negated test also turns NaN and infinity into "--:--"; otherwise 90061 s prints as "1d
    // 01:01:01".
    if (!(seconds < 1e8)) return "--:--";
    const long s = std::lround(seconds);
    char buf[40];
    if (s >= 86400)
        std::snprintf(buf, sizeof buf, "%ldd %02ld:%02ld:%02ld", s / 86400, s / 3600 % 24, s / 60 % 60, s % 60);
    else if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

}  // namespace

ProgressLine::ProgressLine(std::uint64_t total, std::uint64_t done_before, int processes, unsigned threads,
                           bool draw)
    : total_(total),
      done_before_(done_before),
      processes_(processes),
      threads_(threads),
      enabled_(draw && isatty(STDERR_FILENO)) {}

void ProgressLine::draw_if_due() {
    if (!enabled_) return;
    if (Clock::now() - last_draw_ < std::chrono::milliseconds(250)) return;
    draw();
}

void ProgressLine::draw() {
    const auto now = Clock::now();
    last_draw_ = now;
    const std::uint64_t added = added_.load(std::memory_order_relaxed);
    // Clamped so that total_ - done below cannot wrap around when the counts overshoot the range.
    const std::uint64_t done = std::min(total_, done_before_ + added);
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // The rate counts only this run's systems. With done_before 200 and 300 added in 60 s of a
    // total of 1000, it is 5/s and 100 s ("1:40") are left. Before half a second has passed, the
    // rate is 0 and the time left is unknown.
    const double rate = elapsed > 0.5 ? double(added) / elapsed : 0.0;
    const std::string left = rate > 0.0 ? duration_text(double(total_ - done) / rate) : "--:--";
    const std::string team =
        processes_ > 1 ? std::to_string(processes_) + " ranks"
                       : "1 process, " + std::to_string(threads_) + (threads_ == 1 ? " thread" : " threads");
    std::fprintf(stderr, "\rcensus %llu/%llu systems (%.1f%%), %.0f systems/s, %s left, %s\033[K",
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_),
                 total_ ? 100.0 * double(done) / double(total_) : 100.0, rate, left.c_str(), team.c_str());
    std::fflush(stderr);
    on_screen_ = true;
}

void ProgressLine::finish() {
    if (!on_screen_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    on_screen_ = false;
}

}  // namespace orrery::census
