/*
 * Converts doubles to and from their bit patterns, compares them bit for bit and writes them as %a
 * hex text for failure messages.
 */
#include "support/doubles.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace orrery::testing {

std::uint64_t double_bits(double d) {
    std::uint64_t b;
    // memcpy copies the bytes without the aliasing breach that a pointer cast would be.
    std::memcpy(&b, &d, sizeof b);
    return b;
}

double double_from_bits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

::testing::AssertionResult same_double(double expected, double actual) {
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    // As bits, 0.0 (0) and -0.0 (0x8000000000000000) differ; NaNs are matched first because their
    // bits may differ.
    if (double_bits(expected) == double_bits(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << expected << " (bits " << std::hex << double_bits(expected) << "), got " << actual
           << " (bits " << double_bits(actual) << std::dec << ")";
}

std::string hex(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", d);
    return buf;
}

}  // namespace orrery::testing
