// The runner of many seeds in seed order (<orrery/seed_order.h>): every item
// taken once and in order whatever the threads and chunks, the same systems
// on one thread as on several, early stops that stop the workers, and
// failures carried back to the caller with every worker joined.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/formats.h>
#include <orrery/generator.h>
#include <orrery/seed_order.h>

namespace orrery {
namespace {

// The items of one chunk, as the workers saw them.
struct Items {
    std::vector<std::uint64_t> items;
    void clear() { items.clear(); }
};

SeedOrderOptions options_for(unsigned threads, std::uint64_t chunk_seeds = 0) {
    SeedOrderOptions o;
    o.threads = threads;
    o.chunk_seeds = chunk_seeds;
    return o;
}

// Runs 64 combinations: item counts from 1 to 3000, one to eight threads, and chunk sizes of 0, 1,
// 7 and 5000. A chunk of 1 makes every item its own chunk, and a chunk of 5000 is larger than
// every count. Because seen must equal 0, 1, ..., count-1, take received the chunks in order, with
// no item lost or repeated, even though threads finished out of order.
TEST(SeedOrder, TakesEveryItemOnceInOrderWhateverTheThreadsAndChunks) {
    for (std::uint64_t count : {1u, 2u, 17u, 3000u}) {
        for (unsigned threads : {1u, 2u, 3u, 8u}) {
            for (std::uint64_t chunk_seeds : {0u, 1u, 7u, 5000u}) {
                // Names the combination in any failure, since the nested loops otherwise report
                // only the failing line.
                SCOPED_TRACE(std::to_string(count) + " items, " + std::to_string(threads) + " threads, chunks of " +
                             std::to_string(chunk_seeds));
                std::vector<std::uint64_t> seen;
                // Work records each item into its chunk's state. Take appends the chunk to seen
                // and returns true, so the run goes on to the end and must report complete.
                const RunEnd end = run_in_seed_order(
                    count, options_for(threads, chunk_seeds), Items{},
                    [](SeedWorker&, std::uint64_t item, Items& chunk) {
                        // Uneven work, so that threads finish out of order.
                        if (item % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
                        chunk.items.push_back(item);
                    },
                    [&seen](Items& chunk) {
                        seen.insert(seen.end(), chunk.items.begin(), chunk.items.end());
                        return true;
                    });
                EXPECT_EQ(end, RunEnd::complete);
                // Checked as an ASSERT so the loop below never indexes past the end of seen.
                ASSERT_EQ(seen.size(), count);
                for (std::uint64_t i = 0; i < count; ++i) ASSERT_EQ(seen[i], i);
            }
        }
    }
}

// With zero items and four threads, none of the three callbacks may run, and the run still counts
// as complete rather than interrupted or taken_enough.
TEST(SeedOrder, NoItemsIsACompleteRunThatCallsNothing) {
    bool called = false;
    EXPECT_EQ(run_chunks_in_seed_order(
                  0, options_for(4), [&](std::size_t) { called = true; },
                  [&](SeedWorker&, std::size_t, std::uint64_t) { called = true; },
                  [&](std::size_t) { return called = true; }),
              RunEnd::complete);
    EXPECT_FALSE(called);
}

// Covers seeds 0 to 299 and the last 296 seeds, up to 4294967295. Each seed's system is serialised
// to JSON once with make_system, and the runner must give the same text in seed order on one, two
// and five threads.
TEST(SeedOrder, TheSystemsOnOneThreadAreThoseOnSeveralAndThoseOfMakeSystem) {
    const std::uint32_t ranges[][2] = {{0, 299}, {4294967000u, 4294967295u}};
    for (const auto& range : ranges) {
        std::vector<std::string> expected;
        // The counter is 64-bit so that s <= 4294967295 can become false. A 32-bit counter would
        // wrap to 0 and loop forever.
        for (std::uint64_t s = range[0]; s <= range[1]; ++s)
            expected.push_back(to_json(make_system(static_cast<std::uint32_t>(s))));
        for (unsigned threads : {1u, 2u, 5u}) {
            SCOPED_TRACE(std::to_string(range[0]) + " on " + std::to_string(threads));
            std::vector<std::string> got;
            std::vector<std::uint32_t> seeds;
            EXPECT_EQ(for_each_system(range[0], range[1], options_for(threads),
                                      [&](const System& s) {
                                          seeds.push_back(s.seed);
                                          got.push_back(to_json(s));
                                          return true;
                                      }),
                      RunEnd::complete);
            ASSERT_EQ(got.size(), expected.size());
            // The ends show the range is inclusive at both sides.
            EXPECT_EQ(seeds.front(), range[0]);
            EXPECT_EQ(seeds.back(), range[1]);
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "seed " << seeds[i];
        }
    }
    // A start above the end is rejected with invalid_argument, not treated as an empty run.
    EXPECT_THROW(for_each_system(5, 4, options_for(2), [](const System&) { return true; }), std::invalid_argument);
}

// Counts the work done, so that a test can see whether workers went on after
// the run returned.
struct WorkCount {
    // Atomic because the work callback increments it from every worker thread at once.
    std::atomic<std::uint64_t> done{0};
    // Takes a snapshot, waits 50 ms and compares. Any growth means some worker kept running after
    // the run had returned, which joined workers cannot do. Work that starts and ends outside that
    // window is not seen.
    void settle_and_check_still() {
        const std::uint64_t now = done.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(done.load(), now) << "a worker still ran after the run returned";
    }
};

// Offers 2^32 items, far more than can be done. Take returns false once 1000 items are seen, so
// the run can end only by taken_enough.
TEST(SeedOrder, TakeThatHasEnoughStopsTheWorkers) {
    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        WorkCount work;
        std::vector<std::uint64_t> seen;
        const RunEnd end = run_in_seed_order(
            std::uint64_t(1) << 32, options_for(threads), Items{},
            [&work](SeedWorker&, std::uint64_t item, Items& chunk) {
                ++work.done;
                chunk.items.push_back(item);
            },
            [&seen](Items& chunk) {
                seen.insert(seen.end(), chunk.items.begin(), chunk.items.end());
                return seen.size() < 1000;
            });
        EXPECT_EQ(end, RunEnd::taken_enough);
        // At least, not exactly, 1000: take sees a whole chunk at a time, so the last chunk can
        // carry seen past 1000.
        ASSERT_GE(seen.size(), 1000u);
        for (std::uint64_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i);
        // At most the window of chunks beyond what was taken: (2 t + 2) chunks
        // of at most 256 items.
        EXPECT_LE(work.done.load(), seen.size() + (2 * threads + 2) * 256);
        work.settle_and_check_still();
    }
}

// A second thread raises the flag after about 100 ms. should_stop is polled every 10 ms, and each
// item sleeps 50 us, so the 2^32 items cannot finish first. The run must end interrupted, well
// inside 5 seconds.
TEST(SeedOrder, ShouldStopInterruptsWithinAboutItsIntervalAndJoinsTheWorkers) {
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        WorkCount work;
        std::atomic<bool> flag{false};
        SeedOrderOptions options = options_for(threads);
        options.check_interval = std::chrono::milliseconds(10);
        options.should_stop = [&flag] { return flag.load(); };
        std::thread raiser([&flag] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            flag = true;
        });
        const auto start = std::chrono::steady_clock::now();
        const RunEnd end = run_in_seed_order(
            std::uint64_t(1) << 32, options, Items{},
            [&work](SeedWorker&, std::uint64_t, Items&) {
                ++work.done;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            },
            [](Items&) { return true; });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Joined before the checks, so the raiser is finished before flag, which it captures by
        // reference, goes out of scope.
        raiser.join();
        EXPECT_EQ(end, RunEnd::interrupted);
        EXPECT_LT(seconds, 5.0);
        work.settle_and_check_still();
    }
}

// Tries each of three throwing places on one, two and four threads. In every case the exception
// must come out of run_in_seed_order, and no worker may still be running afterwards.
TEST(SeedOrder, AFailureInWorkTakeOrShouldStopReachesTheCallerAfterTheWorkersStop) {
    enum class Where { work, take, should_stop };
    for (Where where : {Where::work, Where::take, Where::should_stop}) {
        for (unsigned threads : {1u, 2u, 4u}) {
            SCOPED_TRACE(std::to_string(int(where)) + " on " + std::to_string(threads));
            WorkCount work;
            std::vector<std::uint64_t> seen;
            SeedOrderOptions options = options_for(threads);
            // A 1 ms interval polls should_stop often, so its throw comes soon after more than
            // 5000 items have been done.
            options.check_interval = std::chrono::milliseconds(1);
            if (where == Where::should_stop)
                options.should_stop = [&work]() -> bool {
                    if (work.done.load() > 5000) throw std::runtime_error("should_stop failed");
                    return false;
                };
            // 100000000 items, so a run can end only by the thrown failure, never by finishing.
            EXPECT_THROW(run_in_seed_order(
                             100000000, options, Items{},
                             [&](SeedWorker&, std::uint64_t item, Items& chunk) {
                                 ++work.done;
                                 if (where == Where::work && item == 3000) throw std::runtime_error("work failed");
                                 if (where == Where::should_stop)
                                     std::this_thread::sleep_for(std::chrono::microseconds(20));
                                 chunk.items.push_back(item);
                             },
                             [&](Items& chunk) {
                                 seen.insert(seen.end(), chunk.items.begin(), chunk.items.end());
                                 if (where == Where::take && seen.size() >= 500)
                                     throw std::runtime_error("take failed");
                                 return true;
                             }),
                         std::runtime_error);
            if (where == Where::work) {
                // The chunk holding item 3000 fails in work and never reaches take, so seen can
                // hold at most items 0 to 2999.
                EXPECT_LE(seen.size(), 3000u);
            }
            // Whatever take received before the failure must still be a gapless prefix starting at
            // 0.
            for (std::uint64_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i);
            work.settle_and_check_still();
        }
    }
}

// Records each distinct SeedWorker address seen across 2000 items on four threads. There may be at
// least one and no more than the thread count, so workers are not made per chunk.
TEST(SeedOrder, EachWorkerThreadKeepsOneSeedWorker) {
    // A worker's generator and system are made once per thread and kept
    // from chunk to chunk, not made afresh per chunk.
    std::mutex mutex;
    std::vector<const SeedWorker*> workers;
    run_in_seed_order(
        2000, options_for(4), Items{},
        [&](SeedWorker& w, std::uint64_t, Items&) {
            {
                // The work callback runs on several threads at once, so the shared list is changed
                // only under the mutex.
                std::lock_guard lock(mutex);
                if (std::find(workers.begin(), workers.end(), &w) == workers.end()) workers.push_back(&w);
            }
        },
        [](Items&) { return true; });
    EXPECT_GE(workers.size(), 1u);
    EXPECT_LE(workers.size(), 4u);
}

}  // namespace
}  // namespace orrery
