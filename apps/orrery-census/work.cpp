/*
 * Worker threads pull chunk numbers from a ChunkSource and run each through RunChunk with a
 * SeedWorker of their own. A worker stops on an empty source, a false result, the pool's stop
 * token or a stop signal. The first exception is kept, stops the others, and is rethrown by join,
 * while wait_for lets a caller poll for the end between other tasks.
 */
#include "orrery-census/work.h"

#include <sched.h>

#include <memory>

#include "orrery-census/stop_signals.h"

namespace orrery::census {

std::optional<std::uint64_t> Dispenser::next() {
    std::lock_guard lock(mutex_);
    // Once a stop signal comes, no more chunks are handed out, even if some remain.
    if (stop_requested() || next_ == todo_.size()) return std::nullopt;
    return todo_[next_++];
}

WorkerPool::WorkerPool(unsigned threads, ChunkSource& source, RunChunk run)
    : source_(source), run_(std::move(run)) {
    // Set before any thread starts, so a worker that ends at once cannot decrement it first.
    running_ = threads;
    threads_.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this, token = stop_.get_token()] { work(token); });
}

WorkerPool::~WorkerPool() {
    stop_.request_stop();
    threads_.clear();  // joins
}

void WorkerPool::work(std::stop_token stop) {
    try {
        auto w = std::make_unique<SeedWorker>();
        while (!stop.stop_requested() && !stop_requested()) {
            const std::optional<std::uint64_t> chunk = source_.next();
            if (!chunk || !run_(*w, *chunk, stop)) break;
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
        stop_.request_stop();
    }
    std::lock_guard lock(mutex_);
    // The last worker to end wakes wait_for.
    if (--running_ == 0) ended_.notify_all();
}

bool WorkerPool::wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, limit, [&] { return running_ == 0; });
}

void WorkerPool::join() {
    for (std::jthread& t : threads_) t.join();
    threads_.clear();
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
}

unsigned usable_cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace orrery::census
