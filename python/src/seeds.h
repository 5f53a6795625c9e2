// The arguments that name seeds and threads, read from Python values and
// checked before anything is computed.
#pragma once

#include <cstdint>
#include <vector>

#include <pybind11/pybind11.h>

#include <orrery/seed.h>

namespace orrery::python {

// The seeds of one call, in the order the caller gave them: a progression
// (from a range, never held in memory, so range(2**32) costs nothing), the
// ranges and seeds a text names ("0..999,5000", never spelled out either),
// or a list.
class SeedList {
public:
    static SeedList progression(std::uint32_t first, std::int64_t step, std::uint64_t count);
    static SeedList list(std::vector<std::uint32_t> seeds);
    // The seeds a text such as "3,17,42" or "0..999,5000" names.
    static SeedList named(orrery::SeedList seeds);

    std::uint64_t size() const { return count_; }
    std::uint32_t operator[](std::uint64_t i) const {
        if (!list_.empty()) return list_[i];
        if (!named_.empty()) return named_[i];
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(first_) + step_ * static_cast<std::int64_t>(i));
    }

private:
    std::uint32_t first_ = 0;
    std::int64_t step_ = 1;
    std::uint64_t count_ = 0;
    std::vector<std::uint32_t> list_;
    orrery::SeedList named_;
};

// One seed: a Python int (or anything with __index__, such as a numpy
// integer) from 0 to 4294967295. Throws TypeError for anything else that
// is not an integer (a bool, a float, a string), ValueError for an integer
// out of range; the messages name the range.
std::uint32_t read_seed(pybind11::handle seed);

// `seeds`: a range, a string of seeds and ranges ("A..B", "3,17,42",
// "0..99,500"), or any finite iterable of seeds. Every seed is checked, and
// the whole argument read, before the caller computes anything. Bytes are
// refused (TypeError): iterated, b"1..3" would be the seeds 49, 46, 46, 51.
SeedList read_seeds(pybind11::handle seeds);

// The count of seeds of a range or a string, checked as read_seeds checks
// them, without reading any other iterable: -1 for one of those (whose
// seeds are checked when read). Refuses what read_seeds refuses outright
// (bytes, a single int, what is not iterable).
long long count_seeds(pybind11::handle seeds);

// `threads`: None for every core the machine has, or an int from 1 to 1024.
unsigned read_threads(pybind11::handle threads);

// find's limit: None (no limit, the largest count) or a count of 1 or more,
// a Python int or anything with __index__ (a numpy integer). TypeError for
// what is not an integer, ValueError for a count below 1 or beyond what a
// search can count.
std::uint64_t read_limit(pybind11::handle limit);

}  // namespace orrery::python
