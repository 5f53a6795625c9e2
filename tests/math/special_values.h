// C99 Annex F's special values of exp, log and pow, and a few results
// exact by construction (powers of two, exact roots), with the expected
// result of each: the accurate path and the public functions must both give
// them bit for bit.
#pragma once

#include <limits>

namespace orrery::testing {

struct UnaryCase {
    double x;
    double expected;
};

struct BinaryCase {
    double x;
    double y;
    double expected;
};

namespace special {
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kMinSub = 0x1p-1074;
}  // namespace special

inline constexpr UnaryCase kExpSpecialValues[] = {
    {special::kNaN, special::kNaN},
    {special::kInf, special::kInf},
    {-special::kInf, 0.0},
    {0.0, 1.0},
    {-0.0, 1.0},
    {710.0, special::kInf},
    {1e300, special::kInf},
    {-746.0, 0.0},
    {-1e300, 0.0},
    // e^x - 1 ~ x is far below half an ulp of 1 (2^-53 above, 2^-54
    // below): 1 either way.
    {special::kMinSub, 1.0},
    {-special::kMinSub, 1.0},
    {0x1p-60, 1.0},
    {-0x1p-60, 1.0},
};

inline constexpr UnaryCase kLogSpecialValues[] = {
    {special::kNaN, special::kNaN},
    {-special::kNaN, special::kNaN},
    {special::kInf, special::kInf},
    {-special::kInf, special::kNaN},
    {0.0, -special::kInf},
    {-0.0, -special::kInf},
    {-1.0, special::kNaN},
    {-special::kMinSub, special::kNaN},
    {1.0, 0.0},  // +0, not -0
};

inline constexpr BinaryCase kPowSpecialValues[] = {
    // pow(x, ±0) = 1 and pow(1, y) = 1, NaN or not.
    {special::kNaN, 0.0, 1.0},
    {special::kNaN, -0.0, 1.0},
    {-special::kInf, 0.0, 1.0},
    {0.0, 0.0, 1.0},
    {1.0, special::kNaN, 1.0},
    {1.0, special::kInf, 1.0},
    {1.0, -special::kInf, 1.0},
    {-1.0, special::kInf, 1.0},
    {-1.0, -special::kInf, 1.0},
    {special::kNaN, 1.0, special::kNaN},
    {2.0, special::kNaN, special::kNaN},
    {-1.0, special::kNaN, special::kNaN},
    // Zeros: odd integer exponents keep the zero's sign.
    {0.0, -3.0, special::kInf},
    {-0.0, -3.0, -special::kInf},
    {-0.0, -2.0, special::kInf},
    {-0.0, -0.5, special::kInf},
    {-0.0, -special::kInf, special::kInf},
    {0.0, 3.0, 0.0},
    {-0.0, 3.0, -0.0},
    {-0.0, 2.0, 0.0},
    {-0.0, 0.5, 0.0},
    {-0.0, special::kInf, 0.0},
    {-0.0, 0x1p53, 0.0},  // even: beyond 2^53 every double is
    // Infinite exponents.
    {0.5, -special::kInf, special::kInf},
    {-0.5, -special::kInf, special::kInf},
    {2.0, -special::kInf, 0.0},
    {0.5, special::kInf, 0.0},
    {-0.5, special::kInf, 0.0},
    {-2.0, special::kInf, special::kInf},
    // Infinite bases.
    {-special::kInf, -3.0, -0.0},
    {-special::kInf, -2.0, 0.0},
    {-special::kInf, -0.5, 0.0},
    {-special::kInf, 3.0, -special::kInf},
    {-special::kInf, 2.0, special::kInf},
    {-special::kInf, 0.5, special::kInf},
    {special::kInf, -1.0, 0.0},
    {special::kInf, 0.5, special::kInf},
    // Negative bases: integer exponents only, odd ones keep the sign.
    {-2.0, 0.5, special::kNaN},
    {-8.0, 0.3333333333333333, special::kNaN},
    {-special::kMinSub, 1.5, special::kNaN},
    {-2.0, 3.0, -8.0},
    {-2.0, 2.0, 4.0},
    {-2.0, -1.0, -0.5},
    {-1.0, 0x1.fffffffffffffp+1023, 1.0},
    {-1.0, 3.0, -1.0},
    {-3.0, 1e300, special::kInf},
    {-0.5, 1e300, 0.0},
    {-2.0, 1025.0, -special::kInf},
    {-2.0, -1073.0, -0x1p-1073},
    {-2.0, -1074.0, special::kMinSub},
    // -2^-1075 is halfway between -0 and -2^-1074: ties to even, -0.
    {-2.0, -1075.0, -0.0},
    {-2.0, -1076.0, 0.0},
    // Powers of two: exact results, overflow, gradual underflow.
    {2.0, 1023.0, 0x1p1023},
    {2.0, 1024.0, special::kInf},
    {2.0, -1022.0, 0x1p-1022},
    {special::kMinSub, 0.5, 0x1p-537},
    {0x1p-1072, -0.25, 0x1p268},
    {0x1p1020, 1.5, special::kInf},
    {0x1p-600, 1.75, 0x1p-1050},  // subnormal, exact
    {0x1p-600, 1.8125, 0.0},      // 2^-1087.5: far below the least subnormal
    {0.25, 1.5, 0.125},
    {9.0, 0.5, 3.0},
};

}  // namespace orrery::testing
