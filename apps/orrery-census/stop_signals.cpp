#include "orrery-census/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace orrery::census {

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// The signal that asked for the stop, 0 until one came. Written only by the
// handler; lock-free, so the handler may touch it.
std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void note_stop(int sig) {
    int none = 0;
    stop_signal.compare_exchange_strong(none, sig, std::memory_order_relaxed);
}

}  // namespace

void catch_stop_signals() {
    for (int sig : STOP_SIGNALS) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = note_stop;
        sigemptyset(&sa.sa_mask);
        // Once caught, the signal goes back to its default action: a second
        // Ctrl-C ends the process at once.
        sa.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

bool stop_requested() { return stop_signal.load(std::memory_order_relaxed) != 0; }

void end_by_stop_signal() {
    const int sig = stop_signal.load();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    std::_Exit(128 + sig);
}

}  // namespace orrery::census
