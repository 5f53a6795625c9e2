// The worker threads of one census process: each takes a chunk of seeds,
// counts its systems into a census of its own and writes the checkpoint, then
// takes the next. Chunks are handed out one at a time as threads come free,
// so a slow thread or a slow machine never holds the others up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include <orrery/seed_order.h>

namespace orrery::census {

// Runs chunk `chunk` on worker w (the thread's generator and system, kept
// from chunk to chunk): true once its checkpoint is on disk, false
// when a stop (the token, or a stop signal) dropped it.
using RunChunk = std::function<bool(SeedWorker& w, std::uint64_t chunk, const std::stop_token& stop)>;

// Where a process's worker threads get their chunks. next() is called from
// the worker threads; nothing means no chunk is left for this process.
class ChunkSource {
public:
    virtual ~ChunkSource() = default;
    virtual std::optional<std::uint64_t> next() = 0;
};

// The chunks still to do, handed out in order; after a stop signal, none.
class Dispenser final : public ChunkSource {
public:
    explicit Dispenser(std::vector<std::uint64_t> todo) : todo_(std::move(todo)) {}
    std::optional<std::uint64_t> next() override;

private:
    std::mutex mutex_;
    std::vector<std::uint64_t> todo_;
    std::size_t next_ = 0;
};

class WorkerPool {
public:
    // Starts `threads` workers at once.
    WorkerPool(unsigned threads, ChunkSource& source, RunChunk run);
    ~WorkerPool();  // stops the workers (dropping their chunks) and joins them
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Waits at most `limit` for every worker to end; whether they all have.
    bool wait_for(std::chrono::milliseconds limit);
    // Waits for every worker, then rethrows the first failure of any (the
    // others stop as soon as one fails).
    void join();

private:
    void work(std::stop_token stop);

    ChunkSource& source_;
    RunChunk run_;
    std::stop_source stop_;
    std::mutex mutex_;
    std::condition_variable ended_;
    unsigned running_ = 0;          // guarded by mutex_
    std::exception_ptr failure_;    // guarded by mutex_
    std::vector<std::jthread> threads_;
};

// The processors this process may run on (its affinity), at least 1.
unsigned usable_cores();

}  // namespace orrery::census
