// Doubles to and from decimal text: <charconv> where the C++ library has its
// floating-point forms, snprintf and strtod, made to give the same text,
// where it does not.
#include "text/decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ORRERY_FLOATING_CHARCONV 1
#else
#define ORRERY_FLOATING_CHARCONV 0
#endif

namespace orrery {

namespace printf_decimal {
namespace {

std::to_chars_result copy_out(char* first, char* last, const char* text, std::size_t size) {
    if (size > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text, size);
    return {first + size, std::errc()};
}

std::to_chars_result copy_out(char* first, char* last, const std::string& text) {
    return copy_out(first, last, text.data(), text.size());
}

std::to_chars_result copy_out(char* first, char* last, const char* text) {
    return copy_out(first, last, text, std::strlen(text));
}

// A decimal number d.ddd x 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    std::string scientific_text() const {
        std::string s = negative ? "-" : "";
        s += digits[0];
        if (digits.size() > 1) s.append(1, '.').append(digits, 1);
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        return s + e;
    }
    bool reads_back_as(double value) const { return std::strtod(scientific_text().c_str(), nullptr) == value; }
};

// value with `count` significant digits, correctly rounded.
Decimal rounded(double value, int count) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, value);
    Decimal d;
    d.negative = buf[0] == '-';
    const char* e = std::strchr(buf, 'e');
    for (const char* c = buf + d.negative; c != e; ++c)
        if (*c != '.') d.digits += *c;
    d.exponent = std::atoi(e + 1);
    return d;
}

// The number with as many digits, one unit of the last digit larger or
// smaller in size.
Decimal next_in_last_digit(Decimal d, bool larger) {
    std::string& s = d.digits;
    std::size_t i = s.size();
    if (larger) {
        while (i > 0 && s[i - 1] == '9') s[--i] = '0';
        if (i == 0) {
            s = std::string(1, '1').append(s.size() - 1, '0'), ++d.exponent;  // 9.99 -> 10.0 -> 1.00e+1
        } else {
            ++s[i - 1];
        }
    } else {
        while (i > 0 && s[i - 1] == '0') s[--i] = '9';
        --s[i - 1];
        if (s[0] == '0') s.erase(0, 1), s += '9', --d.exponent;  // 1.00 -> 0.999 -> 9.99e-1
    }
    return d;
}

}  // namespace

std::to_chars_result shortest(char* first, char* last, double value) {
    if (std::isnan(value)) return copy_out(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return copy_out(first, last, value < 0 ? "-inf" : "inf");
    if (value == 0.0) return copy_out(first, last, std::signbit(value) ? "-0" : "0");

    // The fewest significant digits that read back as value: of the numbers
    // with that many digits, the nearest to value. Where value's neighbours
    // are not equally far (at a power of two), the nearest may not read back
    // when the next one on the other side does.
    Decimal d;
    for (int count = 1; count <= 17; ++count) {
        d = rounded(value, count);
        if (d.reads_back_as(value)) break;
        const double near = std::strtod(d.scientific_text().c_str(), nullptr);
        const Decimal other = next_in_last_digit(d, (near < value) == (value > 0));
        if (other.reads_back_as(value)) {
            d = other;
            break;
        }
    }
    const int count = static_cast<int>(d.digits.size());

    // The same digits in fixed form; of two forms as short, the fixed one.
    std::string fixed;
    if (d.exponent >= count - 1) {
        // All digits before the point, and zeros after them: of the texts of
        // that length, the double's own integer value is the nearest.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(value));
        fixed = buf;
    } else if (d.exponent >= 0) {
        fixed.append(d.digits, 0, d.exponent + 1).append(1, '.').append(d.digits, d.exponent + 1);
    } else {
        fixed.append("0.").append(-d.exponent - 1, '0').append(d.digits);
    }
    Decimal magnitude = d;
    magnitude.negative = false;
    const std::string scientific = magnitude.scientific_text();
    std::string text = d.negative ? "-" : "";
    text += fixed.size() <= scientific.size() ? fixed : scientific;
    return copy_out(first, last, text);
}

namespace {

// printf's conversion `format` ("%.*f", "%.*g") with the given precision;
// not-a-number and infinity spelt as <charconv> spells them.
std::to_chars_result printed(char* first, char* last, const char* format, double value, int precision) {
    if (std::isnan(value)) return copy_out(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return copy_out(first, last, value < 0 ? "-inf" : "inf");
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.pop_back();
    return copy_out(first, last, text);
}

}  // namespace

std::to_chars_result fixed(char* first, char* last, double value, int decimals) {
    return printed(first, last, "%.*f", value, decimals);
}

std::to_chars_result general(char* first, char* last, double value, int digits) {
    return printed(first, last, "%.*g", value, digits);
}

std::from_chars_result read(const char* first, const char* last, double& value) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const auto starts = [&](const char* p, const char* word) {
        for (; *word; ++p, ++word)
            if (p == last || lower(*p) != *word) return false;
        return true;
    };
    const auto digit = [&](const char* p) { return p != last && *p >= '0' && *p <= '9'; };

    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (starts(p, "inf")) {
        p += starts(p, "infinity") ? 8 : 3;
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {p, std::errc()};
    }
    if (starts(p, "nan")) {
        p += 3;
        // "nan(chars)" when the parenthesis closes; "nan" alone otherwise.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (digit(q) || *q == '_' || (lower(*q) >= 'a' && lower(*q) <= 'z'))) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = negative ? -std::nan("") : std::nan("");
        return {p, std::errc()};
    }

    bool nonzero = false, any = false;
    for (; digit(p); ++p) any = true, nonzero |= *p != '0';
    if (p != last && *p == '.') {
        const char* q = p + 1;
        bool fraction = false;
        for (; digit(q); ++q) fraction = true, nonzero |= *q != '0';
        if (any || fraction) p = q, any = true;
    }
    if (!any) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (digit(q)) {
            while (digit(q)) ++q;
            p = q;
        }
    }
    const double v = std::strtod(std::string(first, p).c_str(), nullptr);
    if (std::isinf(v) || (v == 0.0 && nonzero)) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc()};
}

}  // namespace printf_decimal

std::to_chars_result shortest_decimal(char* first, char* last, double value) {
#if ORRERY_FLOATING_CHARCONV
    return std::to_chars(first, last, value);
#else
    return printf_decimal::shortest(first, last, value);
#endif
}

std::to_chars_result fixed_decimal(char* first, char* last, double value, int decimals) {
#if ORRERY_FLOATING_CHARCONV
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
#else
    return printf_decimal::fixed(first, last, value, decimals);
#endif
}

std::to_chars_result general_decimal(char* first, char* last, double value, int digits) {
#if ORRERY_FLOATING_CHARCONV
    return std::to_chars(first, last, value, std::chars_format::general, digits);
#else
    return printf_decimal::general(first, last, value, digits);
#endif
}

std::from_chars_result read_decimal(const char* first, const char* last, double& value) {
#if ORRERY_FLOATING_CHARCONV
    return std::from_chars(first, last, value);
#else
    return printf_decimal::read(first, last, value);
#endif
}

}  // namespace orrery
