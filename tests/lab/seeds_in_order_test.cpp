// orrery-lab's texts per seed on the runner in seed order, in-process: every
// seed once and in order whatever the threads, early stops and failures.
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/orrery.h>

#include "support/child_process.h"
#include "support/doubles.h"
#include "support/golden.h"
#include "support/scratch_dir.h"
#include "common/errors.h"
#include "lab/run/seeds_in_order.h"
#include "lab_run.h"

namespace orrery::testing {
namespace {

// ---------------------------------------------------------------------------
// Ordered runs on several threads

struct OrderedRun {
    std::vector<std::uint32_t> seeds;
    std::string text;
};

// Runs the range on the given number of threads with a work step that writes "seed;" for each seed
// and an emit step that records the seed and appends its text. The text therefore equals the seeds
// joined by ";" only if each seed was emitted once and in ascending order.
OrderedRun run_ordered(SeedRange range, unsigned threads) {
    OrderedRun r;
    lab::run_seeds_in_order(
        range, threads,
        [](lab::Worker&, std::uint32_t seed, std::string& out) {
            // Uneven work, so that threads finish out of order.
            if (seed % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Assigns rather than appends, so each text holds only its own seed. For seed 14 it is
            // "14;".
            out = std::to_string(seed) + ";";
        },
        [&r](std::uint32_t seed, const std::string& out) {
            r.seeds.push_back(seed);
            r.text += out;
        },
        false);
    return r;
}

TEST(LabRunSeeds, EmitsEverySeedOnceInOrderWhateverTheThreads) {
    // The ranges are inclusive. {5, 5} is one seed and {5, 6} is two. {0, 2999} gives 3000 seeds,
    // more than any thread count. The last range is the top 296 seeds, ending at the largest
    // uint32.
    const SeedRange ranges[] = {{5, 5}, {5, 6}, {0, 2999}, {4294967000u, 4294967295u}};
    for (const SeedRange& range : ranges) {
        std::string expected;
        // The counter is 64-bit so that the loop ends at 4294967295. A 32-bit counter would wrap
        // to 0 there and never exceed last.
        for (std::uint64_t s = range.first; s <= range.last; ++s) expected += std::to_string(s) + ";";
        for (unsigned threads : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(range.first) + ".." + std::to_string(range.last) + " on " +
                         std::to_string(threads));
            const OrderedRun r = run_ordered(range, threads);
            // Asserting the count first keeps front() and back() off an empty vector.
            ASSERT_EQ(r.seeds.size(), range.size());
            EXPECT_EQ(r.seeds.front(), range.first);
            EXPECT_EQ(r.seeds.back(), range.last);
            EXPECT_EQ(r.text, expected);
        }
    }
}

TEST(LabRunSeeds, StopsEarlyOrFailsCleanly) {
    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        std::vector<std::uint32_t> seen;
        // Atomic because the work step runs on several threads at once.
        std::atomic<std::uint64_t> worked{0};
        lab::run_seeds_in_order(
            {0, 1000000}, threads, [&worked](lab::Worker&, std::uint32_t, std::string&) { ++worked; },
            [&seen](std::uint32_t seed, const std::string&) {
                seen.push_back(seed);
                // Throwing StopSeeds after the tenth emit must end the run without an error. This
                // is why the call is not wrapped in EXPECT_THROW.
                if (seen.size() == 10) throw lab::StopSeeds{};
            },
            false);
        EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // The bound is 100000 of the 1000001 seeds in the range. Workers may run a little ahead of
        // the emits, but they must not work through the whole range.
        EXPECT_LT(worked.load(), 100000u) << "workers went on after the stop";

        std::vector<std::uint32_t> before_failure;
        EXPECT_THROW(lab::run_seeds_in_order(
                         {0, 100000}, threads,
                         [](lab::Worker&, std::uint32_t seed, std::string&) {
                             // The failure of seed 3000 must reach the caller as the work step's
                             // own exception type.
                             if (seed == 3000) throw std::runtime_error("work failed");
                         },
                         [&](std::uint32_t seed, const std::string&) { before_failure.push_back(seed); }, false),
                     std::runtime_error);
        // No seed at or after the failing one may be emitted, so at most seeds 0..2999 appear.
        ASSERT_LE(before_failure.size(), 3000u);
        // Whatever was emitted before the failure is still a gap-free prefix from 0 in order. For
        // example, 0, 1, 2 is a valid prefix, but 0, 2 is not.
        for (std::size_t i = 0; i < before_failure.size(); ++i) ASSERT_EQ(before_failure[i], i);

        EXPECT_THROW(lab::run_seeds_in_order(
                         {0, 100000}, threads, [](lab::Worker&, std::uint32_t, std::string&) {},
                         [](std::uint32_t seed, const std::string&) {
                             // An exception thrown by the emit step propagates with its type
                             // unchanged, here common::OutputError.
                             if (seed == 500) throw common::OutputError("emit failed");
                         },
                         false),
                     common::OutputError);
    }
}

}  // namespace
}  // namespace orrery::testing
