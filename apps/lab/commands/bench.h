// The bench's default range. Its signature is the library's (signature.h).
#pragma once

#include <cstdint>

namespace orrery::lab {

// A range that takes a couple of seconds on one core.
inline constexpr std::uint32_t BENCH_FIRST_SEED = 1;
inline constexpr std::uint32_t BENCH_LAST_SEED = 40000;

}  // namespace orrery::lab
