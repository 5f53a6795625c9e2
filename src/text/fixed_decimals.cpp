/*
 * Rounds doubles to fixed decimals for display: fixed() turns fixed_decimal's output into a
 * string, using "n/a" for non-finite values or failed conversions; fixed_significant() picks the
 * number of decimals and calls fixed(); svg_num() trims fixed()'s trailing zeros.
 */
#include "text/fixed_decimals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "text/decimal.h"

namespace orrery {

std::string fixed(double value, int decimals) {
    if (!std::isfinite(value)) return "n/a";
    char buf[400];
    auto r = fixed_decimal(buf, buf + sizeof buf, value, decimals);
    if (r.ec != std::errc()) return "n/a";
    std::string s(buf, r.ptr);
    // A value that rounds to zero reads as "0.00", not "-0.00".
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string fixed_significant(double value, int min_decimals, int digits) {
    int decimals = min_decimals;
    if (std::isfinite(value) && value != 0.0) {
        int lead = static_cast<int>(std::floor(std::log10(std::abs(value))));
        // lead is the power of ten of the first digit: 0.000437 gives lead -4, so 3 digits need
        // 3-1+4 = 6 decimals, "0.000437".
        decimals = std::clamp(digits - 1 - lead, min_decimals, 12);
    }
    return fixed(value, decimals);
}

std::string svg_num(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    std::string s = fixed(value, decimals);
    // Zeros are trimmed only after a point, so "100" keeps its zeros.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") return "0";
    return s;
}

}  // namespace orrery
