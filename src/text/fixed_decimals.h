// Numbers rounded to a few decimals: for people (the statistics' summary,
// the story's captions, the census) and for the coordinates of drawings.
// Made from fixed_decimal, so every build writes the same bytes, and
// independent of the locale.
//
// Thread safety: pure functions.
#pragma once

#include <string>

namespace orrery {

// A number for coordinates and sizes: fixed-point with at most `decimals`
// decimals, trailing zeros dropped, never "-0", independent of the locale.
// Values that are not finite give "0" (no reader accepts "nan").
std::string svg_num(double value, int decimals = 1);

// A number for people: fixed-point with exactly `decimals` decimals, a minus
// sign as "-", independent of the locale. Not finite: "n/a".
std::string fixed(double value, int decimals);

// Like fixed(), with more decimals where a small value needs them to show
// `digits` significant digits (0.000437 rather than 0.000), at most 12.
std::string fixed_significant(double value, int min_decimals, int digits);

}  // namespace orrery
