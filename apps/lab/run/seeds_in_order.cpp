#include "lab/run/seeds_in_order.h"

#include <algorithm>
#include <vector>

#include "common/progress_bar.h"

namespace orrery::lab {

namespace {

// The texts of a chunk of consecutive seeds, one per seed; the strings keep
// their capacity from chunk to chunk.
struct Texts {
    std::vector<std::string> texts;
    std::size_t used = 0;
    std::string& next() {
        if (used == texts.size()) texts.emplace_back();
        std::string& text = texts[used++];
        text.clear();
        return text;
    }
    void clear() { used = 0; }
};

}  // namespace

void run_seeds_in_order(const SeedList& seeds, unsigned threads, const SeedWork& work, const SeedEmit& emit,
                        bool show_progress, const Parameters& parameters) {
    common::ProgressBar bar(seeds.size(), show_progress);
    SeedOrderOptions options;
    options.parameters = parameters;
    options.threads = std::max(1u, threads);
    // On one thread each seed's text goes out as soon as it is made.
    if (options.threads == 1) options.chunk_seeds = 1;
    std::uint64_t done = 0;
    try {
        run_in_seed_order(
            seeds.size(), options, Texts{},
            [&](SeedWorker& w, std::uint64_t item, Texts& chunk) { work(w, seeds[item], chunk.next()); },
            [&](Texts& chunk) {
                for (std::size_t i = 0; i < chunk.used; ++i) emit(seeds[done + i], chunk.texts[i]);
                done += chunk.used;
                bar.update(done);
                return true;
            });
    } catch (const StopSeeds&) {
    } catch (...) {
        bar.finish(done);
        throw;
    }
    bar.finish(done);
}

}  // namespace orrery::lab
