// The bench's default range. Its signature is the library's (signature.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orrery::lab {

// A range that takes a couple of seconds on one core.
inline constexpr std::uint32_t BENCH_FIRST_SEED = 1;
inline constexpr std::uint32_t BENCH_LAST_SEED = 40000;

// The signature of the default range that every correct build gives, on
// every machine and for every thread count.
inline constexpr std::uint64_t BENCH_PUBLISHED_SIGNATURE = 0xeb7a2db989b3f655ull;

// A signature as bench prints it: 16 hexadecimal digits, either case.
std::optional<std::uint64_t> parse_signature(std::string_view text);

}  // namespace orrery::lab
