// Sine and cosine that give the same bits on every platform.
//
// The C library's sin and cos differ from one platform to another in the last
// bit, so they may not decide a value the library hands out. These use only
// IEEE addition, subtraction, multiplication and division in a fixed order,
// which every target rounds alike: x86-64, aarch64, WebAssembly and Windows
// give the same result for the same argument. docs/math.md gives the method
// and the measured accuracy.
//
// Domain: |x| <= TRIG_LIMIT (2^20 quarter turns, about 1.6 million radians),
// where the argument is reduced to within a few units in the last place of
// the exact remainder. Beyond it, and for NaN and infinities, the result is
// NaN: callers reduce their angles first (an orbit's phase in turns, for
// example).
//
// Thread safety: pure functions.
#pragma once

namespace orrery::math {

// The largest |x| the functions take: 2^20 times the high part of pi/2.
inline constexpr double TRIG_LIMIT = 0x1.921fb544p+20;

// pi and 2 pi rounded to the nearest double.
inline constexpr double PI = 0x1.921fb54442d18p+1;
inline constexpr double TWO_PI = 0x1.921fb54442d18p+2;

struct SineCosine {
    double sin;
    double cos;
};

// sin x and cos x from one reduction of x.
SineCosine sine_cosine(double x);

double sine(double x);
double cosine(double x);

}  // namespace orrery::math
