// The exact 128-bit product of two 64-bit integers, as two 64-bit halves:
// the limbs of the accurate path and the report's fixed-point digits both
// stand on it.
//
// GCC and Clang have a 128-bit integer on every target the project builds
// and use it. Other compilers (MSVC, some 32-bit targets) take the branch in
// 32-bit halves, which gives the same bits; defining ORRERY_PORTABLE_INT
// forces that branch where the 128-bit integer exists, so that a build on
// GCC can hold it to the same results (the tests' "portable" binary does).
#pragma once

#include <cstdint>

namespace orrery::math {

inline void wide_product(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
#if defined(__SIZEOF_INT128__) && !defined(ORRERY_PORTABLE_INT)
    __extension__ typedef unsigned __int128 u128;
    const u128 p = static_cast<u128>(a) * b;
    hi = static_cast<std::uint64_t>(p >> 64);
    lo = static_cast<std::uint64_t>(p);
#else
    // a = a1 2^32 + a0 and b likewise: four products of 32-bit halves, each
    // below 2^64. The middle column's sum (three terms below 2^32) cannot
    // overflow, and its carry goes into the high half.
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    lo = (mid << 32) | (p00 & 0xffffffffu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
#endif
}

}  // namespace orrery::math
