// The values the programs' options take: seeds, moments, ranges of seeds and
// intervals of values, read by the library's parsers. Each throws UsageError
// naming the text it could not read.
#pragma once

#include <cstdint>
#include <string>

#include <orrery/criteria.h>
#include <orrery/seed.h>

namespace orrery::common {

using orrery::SeedList;
using orrery::SeedRange;

// An unsigned 32-bit seed in decimal ("0" to "4294967295").
std::uint32_t parse_seed(const std::string& text);

// The seed orrery's clock gives in that second, from "YYYY-MM-DD HH:MM:SS"
// read as UTC.
std::uint32_t seed_from_utc(const std::string& text);

// An inclusive range of seeds, "A..B" with A <= B.
SeedRange parse_seed_range(const std::string& text);

// Seeds and ranges separated by commas, "3,17,42" or "0..99,500".
SeedList parse_seed_list(const std::string& text);

// A closed interval of values from "lo:hi"; an empty side is open.
Interval parse_interval(const std::string& text);

}  // namespace orrery::common
