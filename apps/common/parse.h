// The values the programs' options take: seeds, moments, ranges of seeds and
// intervals of values, read by the library's parsers. Each throws UsageError
// naming the text it could not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// A name (a file's, a directory's) as messages show it: control characters,
// which a terminal would act on, written as \n, \r, \t or \xHH; every
// other byte as it is.
std::string shown_name(std::string_view name);

// What a seed file may hold: a line (its newline excluded), and the whole
// file. A line of a million bytes holds some 90,000 seeds; 256 MiB, over 20
// million lines of seeds or ranges.
constexpr std::size_t MAX_SEED_LINE = std::size_t(1) << 20;
constexpr std::uint64_t MAX_SEED_FILE = std::uint64_t(256) << 20;

// The seeds and ranges of a seed file (one or more per line, '#' starting a
// comment; "-": standard input), read in pieces so that no more than
// MAX_SEED_FILE bytes are ever held. `option` names the option in messages.
// Throws UsageError when the file cannot be opened or holds no list of
// seeds, OutputError when it cannot be read or is longer than allowed.
SeedList read_seed_file(const std::string& option, const std::string& path);

}  // namespace orrery::common
