// Running the systems of many seeds on worker threads, with the results
// handed over in seed order as if one thread had made them one after
// another, and with a way out: the calling thread (which has let go of
// Python's lock) asks about every 100 ms whether the run should stop, so
// that Ctrl-C ends a long call within a fraction of a second.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <orrery/generator.h>
#include <orrery/system.h>

#include "seeds.h"

namespace orrery::python {

// What each worker thread owns: a generator and a system whose buffers are
// reused seed after seed.
struct Worker {
    Generator generator;
    System system;
    const System& generate(std::uint32_t seed) {
        generator.generate(seed, system);
        return system;
    }
};

// How often the calling thread asks whether to stop.
inline constexpr std::chrono::milliseconds CHECK_INTERVAL{100};

enum class RunEnd {
    complete,     // every seed was made and taken
    taken_enough, // take asked to stop
    interrupted,  // should_stop said so
};

// Makes the systems of seeds[begin, end) on `threads` threads. work(worker,
// seed, chunk) runs on a worker thread and adds what it makes of one seed to
// a Chunk (consecutive seeds share one; each starts as a copy of `blank`,
// and chunk.clear() empties it for reuse); take(chunk) runs on the calling
// thread, chunk after chunk in seed order, and returns false once it has
// enough. should_stop() runs on the calling thread about every
// CHECK_INTERVAL. Whatever ends the run, every worker has stopped and been
// joined when run_seeds_in_order returns or throws; an exception from work
// or take is rethrown on the calling thread. Memory stays bounded: workers
// run at most a window of chunks ahead of take.
template <class Chunk>
RunEnd run_seeds_in_order(const SeedList& seeds, std::uint64_t begin, std::uint64_t end, unsigned threads,
                          const Chunk& blank, const std::function<void(Worker&, std::uint32_t, Chunk&)>& work,
                          const std::function<bool(Chunk&)>& take, const std::function<bool()>& should_stop) {
    using Clock = std::chrono::steady_clock;
    const std::uint64_t total = end - begin;
    if (total == 0) return RunEnd::complete;
    threads = std::max(1u, threads);
    // Chunks big enough that handing them out costs nothing next to the
    // work, small enough that every thread gets several.
    const std::uint64_t chunk_size = std::clamp<std::uint64_t>(total / (std::uint64_t(threads) * 8), 1, 256);
    const std::uint64_t chunk_count = (total + chunk_size - 1) / chunk_size;
    auto chunk_begin = [&](std::uint64_t c) { return begin + c * chunk_size; };
    auto chunk_end = [&](std::uint64_t c) { return std::min(end, begin + (c + 1) * chunk_size); };

    if (threads == 1 || chunk_count == 1) {
        // On the calling thread itself, asking between seeds.
        auto w = std::make_unique<Worker>();
        Chunk chunk = blank;
        Clock::time_point next_check = Clock::now() + CHECK_INTERVAL;
        for (std::uint64_t c = 0; c < chunk_count; ++c) {
            chunk.clear();
            for (std::uint64_t i = chunk_begin(c); i < chunk_end(c); ++i) {
                work(*w, seeds[i], chunk);
                if (Clock::now() >= next_check) {
                    if (should_stop()) return RunEnd::interrupted;
                    next_check = Clock::now() + CHECK_INTERVAL;
                }
            }
            if (!take(chunk)) return RunEnd::taken_enough;
        }
        return RunEnd::complete;
    }
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, chunk_count));

    struct alignas(64) Slot {  // apart, so that neighbouring workers do not share a cache line
        Chunk chunk;
        bool ready = false;  // guarded by mutex
    };
    const std::uint64_t window = std::uint64_t(threads) * 2 + 2;
    std::vector<Slot> slots(window, Slot{blank, false});

    std::mutex mutex;
    std::condition_variable chunk_done;    // a worker finished a chunk, or failed
    std::condition_variable window_moved;  // the calling thread freed a slot, or the run stops
    std::uint64_t next_chunk = 0;          // guarded by mutex
    std::uint64_t taken = 0;               // chunks taken so far; guarded by mutex
    bool stopping = false;                 // guarded by mutex
    std::exception_ptr failure;            // a worker's first failure; guarded by mutex

    auto worker = [&] {
        try {
            auto w = std::make_unique<Worker>();
            for (;;) {
                std::uint64_t c;
                {
                    std::unique_lock lock(mutex);
                    if (stopping || next_chunk == chunk_count) return;
                    c = next_chunk++;
                    window_moved.wait(lock, [&] { return stopping || c < taken + window; });
                    if (stopping) return;
                }
                Slot& slot = slots[c % window];
                for (std::uint64_t i = chunk_begin(c); i < chunk_end(c); ++i) {
                    // A stop is seen between seeds, not only between chunks.
                    if (i % 16 == 0) {
                        std::lock_guard lock(mutex);
                        if (stopping) return;
                    }
                    work(*w, seeds[i], slot.chunk);
                }
                {
                    std::lock_guard lock(mutex);
                    slot.ready = true;
                }
                chunk_done.notify_one();
            }
        } catch (...) {
            {
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                stopping = true;
            }
            chunk_done.notify_one();
            window_moved.notify_all();
        }
    };

    std::vector<std::thread> pool;
    auto stop_and_join = [&] {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        window_moved.notify_all();
        for (std::thread& t : pool) t.join();
        pool.clear();
    };

    RunEnd result = RunEnd::complete;
    try {
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
        Clock::time_point next_check = Clock::now() + CHECK_INTERVAL;
        for (std::uint64_t c = 0; c < chunk_count && result == RunEnd::complete; ++c) {
            Slot& slot = slots[c % window];
            for (;;) {
                bool ready = false;
                {
                    std::unique_lock lock(mutex);
                    chunk_done.wait_until(lock, next_check, [&] { return slot.ready || failure; });
                    if (failure) break;
                    ready = slot.ready;
                }
                if (Clock::now() >= next_check) {
                    if (should_stop()) {
                        result = RunEnd::interrupted;
                        break;
                    }
                    next_check = Clock::now() + CHECK_INTERVAL;
                }
                if (ready) break;
            }
            if (result != RunEnd::complete) break;
            {
                std::lock_guard lock(mutex);
                if (failure) break;
            }
            if (!take(slot.chunk)) result = RunEnd::taken_enough;
            slot.chunk.clear();
            {
                std::lock_guard lock(mutex);
                slot.ready = false;
                taken = c + 1;
            }
            window_moved.notify_all();
        }
    } catch (...) {
        stop_and_join();
        throw;
    }
    stop_and_join();
    if (failure) std::rethrow_exception(failure);
    return result;
}

}  // namespace orrery::python
