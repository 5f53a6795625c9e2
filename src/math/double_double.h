#pragma once
// Double-double arithmetic for the fast paths of the correctly rounded
// functions: a value is an unevaluated sum hi + lo of two doubles. Only IEEE
// addition, subtraction and multiplication rounded to nearest are used, so the
// same source gives the same bits on every target; products are made exact by
// Dekker's method with Veltkamp's splitting, never by a fused multiply-add
// (the build has contraction off, and on WebAssembly and baseline x86-64 a
// fused multiply-add is a slow library call).
//
// Every function here is pure and thread-safe.

#include <cstdint>
#include <cstring>

namespace orrery::math {

struct DoubleDouble {
    double hi;
    double lo;
};

// a + b = s + e exactly, for any a and b (Knuth's two-sum; 6 operations), as
// long as nothing overflows.
inline DoubleDouble two_sum(double a, double b) {
    double s = a + b;
    double bb = s - a;
    double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// a + b = s + e exactly when a == 0 or |a| >= |b| (Dekker's fast two-sum;
// exponent of a at least that of b is enough).
inline DoubleDouble fast_two_sum(double a, double b) {
    double s = a + b;
    double e = b - (s - a);
    return {s, e};
}

// a = hi + lo exactly, with hi and lo of at most 26 significant bits each
// (Veltkamp's splitting); needs |a| < 2^995 so that 134217729*a cannot
// overflow.
inline DoubleDouble split(double a) {
    constexpr double veltkamp = 134217729.0;  // 2^27 + 1
    double t = veltkamp * a;
    double hi = t - (t - a);
    return {hi, a - hi};
}

// a * b = p + e exactly (Dekker's product), as long as a*b neither overflows
// nor falls below 2^-969 (where the error term could be subnormal and
// rounded) and |a|, |b| < 2^995.
inline DoubleDouble two_prod(double a, double b) {
    double p = a * b;
    DoubleDouble as = split(a), bs = split(b);
    double e = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, e};
}

// a * a = p + e exactly, under two_prod's conditions.
inline DoubleDouble two_square(double a) {
    double p = a * a;
    DoubleDouble s = split(a);
    double e = ((s.hi * s.hi - p) + 2 * (s.hi * s.lo)) + s.lo * s.lo;
    return {p, e};
}

// The raw bits of a double, and back.
// memcpy rather than std::bit_cast, which the WebAssembly build's C++
// library does not have; compilers turn either into a register move.
inline std::uint64_t bits_of(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
inline double double_of(std::uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// The rounding test every fast path ends with. The exact result v lies within
// err of hi + lo, where hi is a double with 2^-1020 <= |hi| < 2^1024 and err >= 0. If every
// real number within err of hi + lo rounds to hi, returns true: hi is then
// the correctly rounded v, whatever v is in that range. Otherwise false, and
// the caller takes its accurate path.
//
// Why it is sound: the doubles next to hi are hi + 2h above and hi - 2h below
// (h is half an ulp of hi), or hi - h below when hi is a power of two. Every
// real strictly between hi - h_below and hi + h is rounded to hi. The test
// asks fl(|lo| + err) < h_below (h_below the smaller of the two half-gaps);
// rounding to nearest is monotone and h_below is a double, so
// fl(|lo| + err) < h_below implies |lo| + err < h_below, hence
// |v - hi| <= |lo| + err < h_below: v rounds to hi, ties cannot occur.
inline bool rounds_to_hi(double hi, double lo, double err) {
    std::uint64_t b = bits_of(hi);
    // Half an ulp of hi: 2^(E-53) for |hi| in [2^E, 2^(E+1)). Results below
    // 2^-1020 never come here (the callers send them to the accurate path),
    // so the biased exponent less 54 is positive.
    std::uint64_t exponent = (b >> 52) & 0x7ff;
    std::uint64_t below = (b & 0x000fffffffffffffu) == 0 ? 1 : 0;  // power of two: the gap below is half
    double h = double_of((exponent - 53 - below) << 52);
    double lo_abs = lo < 0 ? -lo : lo;
    return lo_abs + err < h;
}

}  // namespace orrery::math
