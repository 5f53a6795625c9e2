// Many systems on several threads, handed to the caller in seed order as if
// one thread had made them one after another: the same results, in the same
// order, whatever the thread count.
//
//   // Every system of seeds 0..99999 on 4 threads, in seed order; stop at
//   // the first with 20 planets.
//   orrery::SeedOrderOptions options;
//   options.threads = 4;
//   orrery::for_each_system(0, 99999, options, [](const orrery::System& s) {
//       return s.planets.size() < 20;  // false: enough, stop the run
//   });
//
// For work of your own on the worker threads (a report, a line of JSON, a
// sample for statistics) use run_in_seed_order: the workers turn each seed
// into a piece of a chunk of your own type, and the calling thread takes the
// chunks in seed order.
#pragma once

#include <orrery/export.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <orrery/generator.h>
#include <orrery/progress.h>
#include <orrery/system.h>

namespace orrery {

// What each worker thread keeps from seed to seed: a generator and a system
// whose buffers are reused, so that a long run does not allocate per system.
// One thread at a time uses a SeedWorker.
struct SeedWorker {
    Generator generator;
    System system;

    // Grows seed's system into `system` and returns it; valid until the next
    // call. progress, when not null, receives the seed's progress lines.
    const System& generate(std::uint32_t seed, ProgressSink* progress = nullptr) {
        generator.generate(seed, system, progress);
        return system;
    }
};

// How a run in seed order goes.
struct SeedOrderOptions {
    // Worker threads; 0 for one per core the machine has. The results are the
    // same whatever the count. With 1 (or a single chunk), everything runs on
    // the calling thread and no thread is started.
    unsigned threads = 0;

    // Seeds per chunk, the unit handed to a worker and to take; 0 lets the run
    // choose (about eight chunks per thread, from 1 to 256 seeds), so that
    // handing chunks out costs nothing next to the work and every thread gets
    // several.
    std::uint64_t chunk_seeds = 0;

    // When set, asked on the calling thread about every check_interval while
    // the run goes on; true stops the run (RunEnd::interrupted). This is the
    // way to cancel a run from outside, e.g. on Ctrl-C: set an atomic flag in
    // a signal handler and read it here.
    std::function<bool()> should_stop;
    std::chrono::milliseconds check_interval{100};

    // The model's parameters every system of the run is grown with; they
    // must have no parameters_problem (the run throws std::invalid_argument
    // otherwise).
    Parameters parameters;
};

// Why a run ended.
enum class RunEnd {
    complete,      // every seed was made and taken
    taken_enough,  // take returned false
    interrupted,   // should_stop returned true
};

// The engine under run_in_seed_order, for chunk types that a template cannot
// reach (most callers want run_in_seed_order below).
//
// Items 0 .. count-1 (the caller maps an item to its seed) are cut into
// chunks of consecutive items. prepare(slots) is called once, on the calling
// thread, before any work: the caller makes room for `slots` chunks, which the
// run reuses in turn. work(worker, slot, item) runs on a worker thread, item
// after item of one chunk into one slot. take(slot) runs on the calling
// thread, once per chunk, strictly in item order, after the chunk's last
// work; it returns false to end the run early. A slot is reused only after
// take has returned for it.
//
// Workers run at most a window of chunks (two per thread and two more) ahead
// of take, so memory stays bounded however long the range.
//
// Whatever ends the run, every worker thread has stopped and been joined when
// this returns or throws. The first exception thrown by work, take or
// should_stop stops the run and is rethrown on the calling thread, as is
// std::bad_alloc from a generation and std::system_error when a thread cannot
// be started. After an early stop (take returned false, should_stop returned true, an exception)
// the work of later chunks may have been started, and is dropped.
ORRERY_API RunEnd run_chunks_in_seed_order(std::uint64_t count, const SeedOrderOptions& options,
                                           const std::function<void(std::size_t slots)>& prepare,
                                           const std::function<void(SeedWorker&, std::size_t slot, std::uint64_t item)>& work,
                                           const std::function<bool(std::size_t slot)>& take);

// Runs items 0 .. count-1 in chunks of type Chunk: each chunk starts as a copy
// of `blank`; work(worker, item, chunk) adds item's piece to it on a worker
// thread; take(chunk) receives it on the calling thread, chunk after chunk in
// item order, and returns false once it has enough. After take, the chunk is
// emptied by chunk.clear() and reused (so a chunk keeps its capacity).
// Chunk needs a copy constructor and clear(). Threads, stopping and
// exceptions as run_chunks_in_seed_order.
template <class Chunk, class Work, class Take>
RunEnd run_in_seed_order(std::uint64_t count, const SeedOrderOptions& options, const Chunk& blank, Work&& work,
                         Take&& take) {
    std::vector<Chunk> chunks;
    return run_chunks_in_seed_order(
        count, options, [&](std::size_t slots) { chunks.assign(slots, blank); },
        [&](SeedWorker& worker, std::size_t slot, std::uint64_t item) { work(worker, item, chunks[slot]); },
        [&](std::size_t slot) {
            const bool more = take(chunks[slot]);
            chunks[slot].clear();
            return static_cast<bool>(more);
        });
}

namespace detail {
// Throws the std::invalid_argument of for_each_system for first > last. It
// lives in the library, which is built with exceptions, so that this header
// compiles in code built without them (-fno-exceptions).
[[noreturn]] ORRERY_API void reject_reversed_seed_range(std::uint32_t first, std::uint32_t last);

template <class Visit>
RunEnd for_each_system_in_order(std::uint32_t first, std::uint32_t last, const SeedOrderOptions& options,
                                Visit&& visit) {
    struct Systems {
        std::vector<System> systems;
        void clear() { systems.clear(); }
    };
    return run_in_seed_order(
        std::uint64_t(last) - first + 1, options, Systems{},
        [first](SeedWorker& w, std::uint64_t item, Systems& chunk) {
            chunk.systems.push_back(w.generate(static_cast<std::uint32_t>(first + item)));
        },
        [&visit](Systems& chunk) {
            for (System& s : chunk.systems)
                if (!visit(s)) return false;
            return true;
        });
}
}  // namespace detail

// Calls visit(system) on the calling thread for the system of every seed of
// first..last (both included), in seed order, the systems made on
// options.threads threads; visit returns true to go on, false to stop
// (RunEnd::taken_enough). Each system is a copy that visit may keep or move
// from. Throws std::invalid_argument when first > last; otherwise threads,
// stopping and exceptions as run_chunks_in_seed_order.
template <class Visit>
RunEnd for_each_system(std::uint32_t first, std::uint32_t last, const SeedOrderOptions& options, Visit&& visit) {
    if (first > last) detail::reject_reversed_seed_range(first, last);
    return detail::for_each_system_in_order(first, last, options, std::forward<Visit>(visit));
}

// for_each_system for code built without exceptions: first > last is
// answered by an empty optional, not by throwing. What the run itself can
// meet (no memory, a thread that cannot be started) is still thrown by the
// library, as in every form.
template <class Visit>
std::optional<RunEnd> try_for_each_system(std::uint32_t first, std::uint32_t last, const SeedOrderOptions& options,
                                          Visit&& visit) {
    if (first > last) return std::nullopt;
    return detail::for_each_system_in_order(first, last, options, std::forward<Visit>(visit));
}

}  // namespace orrery
