// The final merge, shared out: every rank folds a block of consecutive
// chunks' checkpoints with all its threads, and the ranks' censuses are
// merged up a binary tree to the leader (Team::fold_to_leader). The leader
// reads 1/ranks of the checkpoints and merges log2(ranks) censuses from the
// others, not every checkpoint one after another. A census merges the same
// in any order and grouping, so the result is the same to the bit.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <orrery/census.h>

#include "orrery-census/checkpoint.h"
#include "orrery-census/team.h"

namespace orrery::census {

// The chunks [first, last) that rank `rank` of `ranks` folds: blocks of
// consecutive chunks, as even as can be.
std::pair<std::uint64_t, std::uint64_t> rank_block(std::uint64_t chunks, int rank, int ranks);

// The census of chunks [first, last), read from their checkpoints by
// `threads` threads (each a block of them) and merged; throws OutputError
// naming a checkpoint that is missing or does not check out.
Census fold_chunks(const CensusDir& dir, const Layout& layout, const CensusOptions& options, std::uint64_t first,
                   std::uint64_t last, unsigned threads);

// The census of every chunk of the layout, on the leader (on the other
// ranks, their part of it): this rank's block folded with `threads`
// threads, then the ranks' parts merged up the tree. Every process must
// call it, once every checkpoint is on disk.
Census fold_across_ranks(Team& team, const CensusDir& dir, const Layout& layout, const CensusOptions& options,
                         unsigned threads);

}  // namespace orrery::census
