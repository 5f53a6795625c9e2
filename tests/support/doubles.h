// Comparing doubles bit for bit: the model's results are fixed to the last
// bit, so "nearly equal" is never the test.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace orrery::testing {

// The IEEE 754 bit pattern of d, and the double of a bit pattern.
std::uint64_t double_bits(double d);
double double_from_bits(std::uint64_t bits);

// Bit-for-bit equality of two doubles (any NaN matches any NaN), with both
// values and their bits in the failure message:
//   EXPECT_TRUE(same_double(expected, actual)) << "what";
::testing::AssertionResult same_double(double expected, double actual);

// d as C's %a writes it (exact, in hex), for naming an argument in a
// failure message.
std::string hex(double d);

}  // namespace orrery::testing
