// The one runner of many seeds in seed order: chunks of consecutive seeds
// handed to worker threads, taken back by the calling thread in order, with a
// window that keeps the workers from running ahead without bound.
#include <orrery/seed_order.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace orrery {

namespace {

using Clock = std::chrono::steady_clock;

// Neighbouring slots' flags apart, so that two workers finishing neighbouring
// chunks do not share a cache line.
struct alignas(64) SlotState {
    bool ready = false;  // guarded by the run's mutex
};

struct Plan {
    unsigned threads;
    std::uint64_t chunk_seeds;
    std::uint64_t chunk_count;
};

Plan plan(std::uint64_t count, const SeedOrderOptions& options) {
    unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::uint64_t chunk_seeds = options.chunk_seeds;
    if (chunk_seeds == 0) chunk_seeds = std::clamp<std::uint64_t>(count / (std::uint64_t(threads) * 8), 1, 256);
    const std::uint64_t chunk_count = count / chunk_seeds + (count % chunk_seeds != 0);
    return {threads, chunk_seeds, chunk_count};
}

// On the calling thread alone, asking whether to stop between seeds.
RunEnd run_inline(std::uint64_t count, const Plan& p, const SeedOrderOptions& options,
                  const std::function<void(SeedWorker&, std::size_t, std::uint64_t)>& work,
                  const std::function<bool(std::size_t)>& take) {
    auto w = std::make_unique<SeedWorker>(SeedWorker{Generator(options.parameters), System{}});
    Clock::time_point next_check = Clock::now() + options.check_interval;
    for (std::uint64_t c = 0; c < p.chunk_count; ++c) {
        const std::uint64_t end = std::min(count, (c + 1) * p.chunk_seeds);
        for (std::uint64_t i = c * p.chunk_seeds; i < end; ++i) {
            work(*w, 0, i);
            if (options.should_stop && Clock::now() >= next_check) {
                if (options.should_stop()) return RunEnd::interrupted;
                next_check = Clock::now() + options.check_interval;
            }
        }
        if (!take(0)) return RunEnd::taken_enough;
    }
    return RunEnd::complete;
}

}  // namespace

RunEnd run_chunks_in_seed_order(std::uint64_t count, const SeedOrderOptions& options,
                                const std::function<void(std::size_t slots)>& prepare,
                                const std::function<void(SeedWorker&, std::size_t slot, std::uint64_t item)>& work,
                                const std::function<bool(std::size_t slot)>& take) {
    if (count == 0) return RunEnd::complete;
    const Plan p = plan(count, options);
    if (p.threads == 1 || p.chunk_count == 1) {
        prepare(1);
        return run_inline(count, p, options, work, take);
    }
    const unsigned threads = static_cast<unsigned>(std::min<std::uint64_t>(p.threads, p.chunk_count));

    // A worker may run ahead of take by at most `window` chunks, so memory
    // stays flat however long the range.
    const std::uint64_t window = std::uint64_t(threads) * 2 + 2;
    prepare(static_cast<std::size_t>(window));
    std::vector<SlotState> slots(window);

    std::mutex mutex;
    std::condition_variable chunk_done;    // a worker finished a chunk, or failed
    std::condition_variable window_moved;  // take freed a slot, or the run stops
    std::uint64_t next_chunk = 0;          // guarded by mutex
    std::uint64_t taken = 0;               // chunks taken so far; guarded by mutex
    bool stopping = false;                 // guarded by mutex
    std::exception_ptr failure;            // a worker's first failure; guarded by mutex

    auto worker = [&] {
        try {
            auto w = std::make_unique<SeedWorker>(SeedWorker{Generator(options.parameters), System{}});
            for (;;) {
                std::uint64_t c;
                {
                    std::unique_lock lock(mutex);
                    if (stopping || next_chunk == p.chunk_count) return;
                    c = next_chunk++;
                    window_moved.wait(lock, [&] { return stopping || c < taken + window; });
                    if (stopping) return;
                }
                const std::size_t slot = static_cast<std::size_t>(c % window);
                const std::uint64_t end = std::min(count, (c + 1) * p.chunk_seeds);
                for (std::uint64_t i = c * p.chunk_seeds; i < end; ++i) {
                    // A stop is seen between seeds, not only between chunks.
                    if (i % 16 == 0) {
                        std::lock_guard lock(mutex);
                        if (stopping) return;
                    }
                    work(*w, slot, i);
                }
                {
                    std::lock_guard lock(mutex);
                    slots[slot].ready = true;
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
        Clock::time_point next_check = Clock::now() + options.check_interval;
        for (std::uint64_t c = 0; c < p.chunk_count && result == RunEnd::complete; ++c) {
            const std::size_t slot = static_cast<std::size_t>(c % window);
            bool ready = false;
            while (!ready) {
                {
                    std::unique_lock lock(mutex);
                    auto settled = [&] { return slots[slot].ready || failure; };
                    if (options.should_stop)
                        chunk_done.wait_until(lock, next_check, settled);
                    else
                        chunk_done.wait(lock, settled);
                    if (failure) break;
                    ready = slots[slot].ready;
                }
                if (options.should_stop && Clock::now() >= next_check) {
                    if (options.should_stop()) {
                        result = RunEnd::interrupted;
                        break;
                    }
                    next_check = Clock::now() + options.check_interval;
                }
            }
            if (!ready) break;  // a worker failed, or the run was interrupted
            if (!take(slot)) result = RunEnd::taken_enough;
            {
                std::lock_guard lock(mutex);
                slots[slot].ready = false;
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

namespace detail {
void reject_reversed_seed_range(std::uint32_t first, std::uint32_t last) {
    throw std::invalid_argument("for_each_system: the first seed " + std::to_string(first) + " is after the last, " +
                                std::to_string(last));
}
}  // namespace detail

}  // namespace orrery
