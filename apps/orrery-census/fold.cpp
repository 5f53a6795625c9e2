/*
 * Folds the checkpoints of a census in parallel: rank_block gives each rank an even block of
 * consecutive chunks, fold_chunks splits that block again among threads, each merging its chunks
 * into its own census, and fold_across_ranks passes the rank's result up Team::fold_to_leader.
 */
#include "orrery-census/fold.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace orrery::census {

// Example: 10 chunks over 3 ranks gives [0,3), [3,6), [6,10); a rank count below 1 is taken as 1,
// a negative rank as 0.
std::pair<std::uint64_t, std::uint64_t> rank_block(std::uint64_t chunks, int rank, int ranks) {
    const auto n = std::uint64_t(std::max(1, ranks));
    const auto r = std::uint64_t(std::max(0, rank));
    // chunks * r / n without overflow: chunks is at most MAX_CHUNKS, ranks an int.
    return {chunks * r / n, chunks * (r + 1) / n};
}

Census fold_chunks(const CensusDir& dir, const Layout& layout, const CensusOptions& options, std::uint64_t first,
                   std::uint64_t last, unsigned threads) {
    const std::string questions = criteria_lines(options);
    const std::uint64_t count = last > first ? last - first : 0;
    // At least one part, even for no chunks, and never more parts than chunks: 3 chunks with 8
    // threads make 3 parts.
    const auto parts = static_cast<unsigned>(std::clamp<std::uint64_t>(count, 1, std::max(1u, threads)));
    std::vector<Census> folded(parts, Census(options));
    std::vector<std::exception_ptr> failed(parts);
    const auto fold = [&](unsigned t) {
        try {
            const std::uint64_t from = first + count * t / parts, to = first + count * (t + 1) / parts;
            for (std::uint64_t c = from; c < to; ++c) {
                Census chunk;
                dir.read_chunk(layout, c, questions, chunk, {});
                folded[t].merge(chunk);
            }
        } catch (...) {
            // Kept rather than let escape, which would end the program from a worker thread; the
            // first failure is rethrown once every thread has been joined.
            failed[t] = std::current_exception();
        }
    };
    {
        // The jthreads join when this block ends, so `failed` and `folded` are read only after
        // every worker is done.
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < parts; ++t) workers.emplace_back(fold, t);
        fold(0);
    }
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
    for (unsigned t = 1; t < parts; ++t) folded[0].merge(folded[t]);
    return std::move(folded[0]);
}

Census fold_across_ranks(Team& team, const CensusDir& dir, const Layout& layout, const CensusOptions& options,
                         unsigned threads) {
    const auto [first, last] = rank_block(layout.chunk_count(), team.rank(), team.size());
    Census part = fold_chunks(dir, layout, options, first, last, threads);
    team.fold_to_leader([&](std::string_view bytes) { part.merge(Census::deserialise(bytes)); },
                        [&] { return part.serialise(); });
    return part;
}

}  // namespace orrery::census
