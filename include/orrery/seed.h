// Seeds from calendar time: the program orrery seeds itself with the clock
// second it starts in, so every second since 1970 names a system.
//
// Thread safety: pure functions.
#pragma once

#include <orrery/export.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orrery {

// The seed the clock gives at `seconds` since 1970-01-01 00:00:00 UTC: the
// low 32 bits of the count (the seeds repeat every 2^32 seconds, about 136
// years).
inline std::uint32_t seed_from_time(std::int64_t seconds) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds));
}

// The seed orrery uses in the second "YYYY-MM-DD HH:MM:SS" (UTC; a 'T' may
// stand for the space). Years 0000 to 9999 of the Gregorian calendar.
// Throws std::invalid_argument, with a message quoting the text, when the
// text is not of that form or names a date or time that does not exist.
ORRERY_API std::uint32_t seed_from_utc(std::string_view text);

// A seed written in decimal, "0" to "4294967295" (leading zeros allowed; no
// sign, space or other character). Throws std::invalid_argument, with a
// message that quotes the text and names the range, otherwise.
ORRERY_API std::uint32_t parse_seed(std::string_view text);

// An inclusive range of seeds.
struct SeedRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    // The number of seeds in the range (up to 2^32, hence 64 bits).
    std::uint64_t size() const { return std::uint64_t(last) - first + 1; }
};

// "A..B" with A <= B (both seeds as parse_seed reads them), or a single seed
// "A" for the range A..A. Throws std::invalid_argument otherwise.
ORRERY_API SeedRange parse_seed_range(std::string_view text);

// Seeds in the order they were named: ranges and single seeds one after
// another, as "3,17,42" or "0..999,5000" names them. Repeats are kept. A
// range is never spelled out, so "0..4294967295" costs as little as "7".
class SeedList {
public:
    SeedList() = default;
    // The seeds of one range.
    SeedList(SeedRange range) { add(range); }  // NOLINT: a range is a list of seeds

    // Appends the seeds of `range`, after those already in the list.
    void add(SeedRange range) {
        starts_.push_back(size_);
        parts_.push_back(range);
        size_ += range.size();
    }

    // How many seeds, counting repeats (up to 2^32 per part, hence 64 bits).
    std::uint64_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The ranges and single seeds (ranges of one seed), in order.
    const std::vector<SeedRange>& parts() const { return parts_; }

    // The i-th seed, 0 <= i < size(); a binary search over the parts.
    std::uint32_t operator[](std::uint64_t i) const {
        std::size_t lo = 0, hi = parts_.size();
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (starts_[mid] <= i)
                lo = mid;
            else
                hi = mid;
        }
        return static_cast<std::uint32_t>(parts_[lo].first + (i - starts_[lo]));
    }

    // True when the list is a single range of consecutive seeds.
    bool is_one_range() const { return parts_.size() == 1; }

private:
    std::vector<SeedRange> parts_;
    std::vector<std::uint64_t> starts_;  // index of each part's first seed
    std::uint64_t size_ = 0;
};

// A list of seeds and ranges separated by commas: "3,17,42", "0..99,500",
// or a single range "A..B" or seed "A" (each item as parse_seed_range reads
// it; no spaces, no empty item). Throws std::invalid_argument, quoting the
// item it could not read, otherwise.
ORRERY_API SeedList parse_seed_list(std::string_view text);

// The seeds of a file's text: seeds and ranges A..B separated by white
// space, line breaks or commas, in file order; '#' starts a comment that
// runs to the end of its line. A file of one seed per line is the simplest
// form. Throws std::invalid_argument naming the line of the first item it
// cannot read, or saying that the text names no seed at all.
ORRERY_API SeedList parse_seed_text(std::string_view text);

// The readers above for code built without exceptions (-fno-exceptions): each
// returns true and sets its last-but-one argument, or returns false, leaves
// it as it was and, when `error` is not null, puts there the message the
// throwing form would give. They throw nothing of their own (running out of
// memory for the message is still std::bad_alloc).
ORRERY_API bool try_seed_from_utc(std::string_view text, std::uint32_t& seed, std::string* error = nullptr);
ORRERY_API bool try_parse_seed(std::string_view text, std::uint32_t& seed, std::string* error = nullptr);
ORRERY_API bool try_parse_seed_range(std::string_view text, SeedRange& range, std::string* error = nullptr);
ORRERY_API bool try_parse_seed_list(std::string_view text, SeedList& list, std::string* error = nullptr);
ORRERY_API bool try_parse_seed_text(std::string_view text, SeedList& list, std::string* error = nullptr);

}  // namespace orrery
