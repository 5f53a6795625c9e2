// Sine and cosine in + - * / only, the same bits everywhere (trig.h).
//
// Reduction: k is the integer nearest x * 2/pi (rounded by adding and
// subtracting 1.5 * 2^52, exact for |x * 2/pi| < 2^51), and
//
//   r = x - k P1 - k P2 - k P3,   carried as y + yl (two doubles)
//
// with pi/2 = P1 + P2 + P3 + 1.0e-37: P1 and P2 hold 33 significant bits
// each, so for |k| <= 2^20 the products k P1 and k P2 are exact, and
// x - k P1 is exact too (the two are within a factor of two of each other,
// Sterbenz's lemma). The subtraction of k P2 is a two-sum (Dekker's fast
// two-sum: its error is exact), and k P3 and that error go into the low
// word yl. |r| <= pi/4 (plus rounding), and x = k pi/2 + r.
//
// Kernels on |r| <= pi/4, with z = r^2: the Taylor series of sine to r^19
// and of cosine to r^20; the first term left out is below 2^-65 of the
// result, far under the rounding of the final sum. Both are Horner sums in
// z, the small terms first, with the largest term added last:
//
//   sin r = y + (y z (-1/3! + z (1/5! - ...)) + yl (1 - z/2))
//   cos r = 1 - (z/2 - (z^2 (1/4! - z (1/6! - ...)) - y yl))
//
// The quadrant k mod 4 then picks (sin r, cos r), (cos r, -sin r),
// (-sin r, -cos r) or (-cos r, sin r).
#include "math/trig.h"

#include <cstdint>
#include <limits>

namespace orrery::math {
namespace {

constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;
constexpr double PIO2_1 = 0x1.921fb544p+0;        // top 33 bits of pi/2
constexpr double PIO2_2 = 0x1.0b4611a6p-34;       // next 33 bits
constexpr double PIO2_3 = 0x1.3198a2e037073p-69;  // the rest, rounded
constexpr double ROUNDER = 0x1.8p+52;

// 1/n!, each rounded to the nearest double, with the sign of its term.
constexpr double S3 = -0x1.5555555555555p-3;
constexpr double S5 = 0x1.1111111111111p-7;
constexpr double S7 = -0x1.a01a01a01a01ap-13;
constexpr double S9 = 0x1.71de3a556c734p-19;
constexpr double S11 = -0x1.ae64567f544e4p-26;
constexpr double S13 = 0x1.6124613a86d09p-33;
constexpr double S15 = -0x1.ae7f3e733b81fp-41;
constexpr double S17 = 0x1.952c77030ad4ap-49;
constexpr double S19 = -0x1.2f49b46814157p-57;

constexpr double C4 = 0x1.5555555555555p-5;
constexpr double C6 = -0x1.6c16c16c16c17p-10;
constexpr double C8 = 0x1.a01a01a01a01ap-16;
constexpr double C10 = -0x1.27e4fb7789f5cp-22;
constexpr double C12 = 0x1.1eed8eff8d898p-29;
constexpr double C14 = -0x1.93974a8c07c9dp-37;
constexpr double C16 = 0x1.ae7f3e733b81fp-45;
constexpr double C18 = -0x1.6827863b97d97p-53;
constexpr double C20 = 0x1.e542ba4020225p-62;

// sin(y + yl) and cos(y + yl) for a remainder carried as y + yl, |yl| at
// most an ulp of y: sin(y + yl) = sin y + yl cos y and cos(y + yl) = cos y -
// yl sin y to well below an ulp, with cos y ~ 1 - z/2 and sin y ~ y there.
double sin_kernel(double y, double yl, double z) {
    const double p = S3 + z * (S5 + z * (S7 + z * (S9 + z * (S11 + z * (S13 + z * (S15 + z * (S17 + z * S19)))))));
    return y + (y * z * p + yl * (1.0 - 0.5 * z));
}

double cos_kernel(double y, double yl, double z) {
    const double q = C4 + z * (C6 + z * (C8 + z * (C10 + z * (C12 + z * (C14 + z * (C16 + z * (C18 + z * C20)))))));
    return 1.0 - (0.5 * z - (z * z * q - y * yl));
}

bool in_domain(double x) { return x >= -TRIG_LIMIT && x <= TRIG_LIMIT; }  // false for NaN

}  // namespace

SineCosine sine_cosine(double x) {
    if (!in_domain(x)) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    if (x == 0) return {x, 1.0};  // sin keeps the sign of zero
    const double k = (x * TWO_OVER_PI + ROUNDER) - ROUNDER;
    // t = x - k P1 exactly; t - k P2 as the two-sum y + e (|t| >= |k P2|
    // unless both are tiny, and then the difference is exact), the last part
    // folded into the low word.
    const double t = x - k * PIO2_1, w = k * PIO2_2;
    const double y0 = t - w;
    const double e0 = (t - y0) - w;
    const double lo = e0 - k * PIO2_3;
    const double y = y0 + lo;
    const double yl = lo - (y - y0);
    const double z = y * y;
    const double s = sin_kernel(y, yl, z), c = cos_kernel(y, yl, z);
    // |k| <= 2^20 + 1: the conversion is exact; & 3 is k mod 4 for negative
    // k too (two's complement).
    switch (static_cast<std::int64_t>(k) & 3) {
        case 0: return {s, c};
        case 1: return {c, -s};
        case 2: return {-s, -c};
        default: return {-c, s};
    }
}

double sine(double x) { return sine_cosine(x).sin; }
double cosine(double x) { return sine_cosine(x).cos; }

}  // namespace orrery::math
