// The arguments that name seeds and threads, read from Python values and
// checked before anything is computed.
#pragma once

#include <cstdint>
#include <vector>

#include <pybind11/pybind11.h>

namespace orrery::python {

// The seeds of one call, in the order the caller gave them: a progression
// (from a range or "A..B", never held in memory, so range(2**32) costs
// nothing) or a list.
class SeedList {
public:
    static SeedList progression(std::uint32_t first, std::int64_t step, std::uint64_t count);
    static SeedList list(std::vector<std::uint32_t> seeds);

    std::uint64_t size() const { return count_; }
    std::uint32_t operator[](std::uint64_t i) const {
        if (!list_.empty()) return list_[i];
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(first_) + step_ * static_cast<std::int64_t>(i));
    }

private:
    std::uint32_t first_ = 0;
    std::int64_t step_ = 1;
    std::uint64_t count_ = 0;
    std::vector<std::uint32_t> list_;
};

// One seed: a Python int (or anything with __index__, such as a numpy
// integer) from 0 to 4294967295. Throws TypeError for anything else that
// is not an integer (a bool, a float, a string), ValueError for an integer
// out of range; the messages name the range.
std::uint32_t read_seed(pybind11::handle seed);

// `seeds`: a range, a string "A..B" (or "A"), or any finite iterable of
// seeds. Every seed is checked, and the whole argument read, before the
// caller computes anything.
SeedList read_seeds(pybind11::handle seeds);

// `threads`: None for every core the machine has, or an int from 1 to 1024.
unsigned read_threads(pybind11::handle threads);

}  // namespace orrery::python
