// The bench's default range. Its signature is the library's (signature.h).
#pragma once

#include <cstdint>

namespace orrery::lab {

// A range that takes a couple of seconds on one core.
inline constexpr std::uint32_t BENCH_FIRST_SEED = 1;
inline constexpr std::uint32_t BENCH_LAST_SEED = 40000;

// The signature of the default range that every correct build gives, on
// every machine and for every thread count: tests/golden/bench-signatures.txt's,
// put in when the build is configured (apps/CMakeLists.txt), so that the
// program and the tests read one reference.
inline constexpr std::uint64_t BENCH_PUBLISHED_SIGNATURE = ORRERY_BENCH_PUBLISHED_SIGNATURE;

}  // namespace orrery::lab
