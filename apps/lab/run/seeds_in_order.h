// Running a range of seeds on several threads with the results in seed
// order, as if one thread had run them one after another: the library's
// runner (<orrery/seed_order.h>) with the lab's progress bar and text per
// seed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <orrery/seed_order.h>

#include "common/parse.h"

namespace orrery::lab {

// What each worker thread owns: a generator and a system whose buffers are
// reused seed after seed.
using Worker = SeedWorker;

// Runs work for every seed of the list (a range is a list) on `threads` threads, each thread with
// its own Worker, and calls emit with each seed's output text strictly in
// the list's order, from the calling thread. Memory stays bounded whatever
// the list's size. A progress bar goes to standard error when it is a terminal
// and show_progress is set. work must not touch shared state.
// emit may throw StopSeeds to end the run early (e.g. once enough results
// are out); run_seeds_in_order then stops the workers and returns normally.
// Any other exception, from work or emit, stops the workers and is rethrown.
struct StopSeeds {};
using SeedWork = std::function<void(Worker& w, std::uint32_t seed, std::string& out)>;
using SeedEmit = std::function<void(std::uint32_t seed, const std::string& out)>;
// Every Worker's generator grows its systems with `parameters`.
void run_seeds_in_order(const SeedList& seeds, unsigned threads, const SeedWork& work, const SeedEmit& emit,
                        bool show_progress = true, const Parameters& parameters = Parameters{});
// The same over one range.
inline void run_seeds_in_order(SeedRange range, unsigned threads, const SeedWork& work, const SeedEmit& emit,
                               bool show_progress = true, const Parameters& parameters = Parameters{}) {
    run_seeds_in_order(SeedList(range), threads, work, emit, show_progress, parameters);
}

}  // namespace orrery::lab
