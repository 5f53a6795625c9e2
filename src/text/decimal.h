// Doubles to and from decimal text, exactly as the <charconv> functions give
// them: the shortest text that reads back as the same double, a fixed number
// of decimals, and the reading of a number. Every text the library writes or
// reads goes through here, so that a build whose C++ library lacks the
// floating-point <charconv> (the libc++ of emscripten 3.1.6, for the browser)
// writes the same bytes as the others. Code that turns a double into text or
// back calls these, never <charconv> itself.
//
// Thread safety: pure functions. The printf forms read and write numbers in
// the C locale's form, which is the only locale where they are used.
#pragma once

#include <charconv>

namespace orrery {

// std::to_chars(first, last, value): the fewest characters that read back as
// value, fixed or scientific, whichever is shorter (fixed on a tie).
std::to_chars_result shortest_decimal(char* first, char* last, double value);

// std::to_chars(first, last, value, std::chars_format::fixed, decimals).
std::to_chars_result fixed_decimal(char* first, char* last, double value, int decimals);

// std::to_chars(first, last, value, std::chars_format::general, digits):
// printf's %.*g.
std::to_chars_result general_decimal(char* first, char* last, double value, int digits);

// std::from_chars(first, last, value): the longest prefix that is a number
// ("-" only as a sign, no "+", no space, no hexadecimal), "inf", "infinity"
// or "nan"; result_out_of_range, value untouched, when the number is too
// large for a double or too small to be other than zero.
std::from_chars_result read_decimal(const char* first, const char* last, double& value);

// The same three made with snprintf and strtod, which every C library has.
// They are what the functions above use where <charconv> has no doubles,
// and are compiled everywhere so that they can be checked against it.
namespace printf_decimal {
std::to_chars_result shortest(char* first, char* last, double value);
std::to_chars_result fixed(char* first, char* last, double value, int decimals);
std::to_chars_result general(char* first, char* last, double value, int digits);
std::from_chars_result read(const char* first, const char* last, double& value);
}  // namespace printf_decimal

}  // namespace orrery
