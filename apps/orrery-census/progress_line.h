// The progress of a census on standard error, when that is a terminal: seeds
// done of the range, the rate, the time left, the processes and threads.
// Drawn by the leading process only; the others count and pass their counts
// on.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace orrery::census {

class ProgressLine {
public:
    // total: seeds in the range; done_before: seeds a previous run finished.
    // draw: whether this process draws the line (it then does so only when
    // standard error is a terminal).
    ProgressLine(std::uint64_t total, std::uint64_t done_before, int processes, unsigned threads, bool draw);

    // Systems counted; from any thread.
    void add(std::uint64_t systems) { added_.fetch_add(systems, std::memory_order_relaxed); }

    // The systems added since the last call: what a process reports to the
    // leader.
    std::uint64_t take_new() {
        const std::uint64_t now = added_.load(std::memory_order_relaxed);
        const std::uint64_t fresh = now - taken_;
        taken_ = now;
        return fresh;
    }

    // Redraws the line when it was last drawn a while ago; from one thread.
    void draw_if_due();
    // Takes the line off the terminal.
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    void draw();

    std::uint64_t total_, done_before_;
    int processes_;
    unsigned threads_;
    bool enabled_;
    bool on_screen_ = false;
    std::atomic<std::uint64_t> added_{0};
    std::uint64_t taken_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_draw_{};
};

}  // namespace orrery::census
