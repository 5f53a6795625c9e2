// Doubles as decimal text. Where the C++ library has no floating-point
// <charconv> (the browser build's), the library writes and reads numbers
// through printf and strtod instead; here those forms are held to
// <charconv>'s own answers, so that every build writes the same bytes.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/decimal.h"
#include "support/golden.h"

namespace orrery::testing {
namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string text_of(std::to_chars_result r, char* buf) {
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

std::string std_shortest(double v) {
    char buf[400];
    return text_of(std::to_chars(buf, buf + sizeof buf, v), buf);
}

std::string printf_shortest(double v) {
    char buf[400];
    return text_of(printf_decimal::shortest(buf, buf + sizeof buf, v), buf);
}

// Values where the shortest text is hard to get right: powers of two (whose
// neighbours below are nearer than those above), the ends of the range,
// integers past 2^53, values just beside powers of ten, and the values the
// model gives.
std::vector<double> awkward_values() {
    std::vector<double> v = {0.0, -0.0, 1.0, -1.0, 0.1, 0.3, 1e-4, 1e-5, 123456.0, 1e15, 1e16, 1e21, 1e22, 1e23,
                             5e-324, 2.5e-323, 2.2250738585072009e-308, 2.2250738585072014e-308,
                             1.7976931348623157e308, 9007199254740993.0, 1.2345678901234568e20,
                             123456789012345680.0, 0.000123, 98765.4321, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    // Covers every power of two from the smallest subnormal 2^-1074 to 2^1023, with its neighbours
    // on both sides. The neighbour below 2^-1074 is 0.
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)});
    }
    // Covers powers of ten from 1e-30 to 1e30, their neighbours, and 9.5 and 1.5 times each, which
    // change the leading digit and digit count.
    for (int e = -30; e <= 30; ++e) {
        const double t = std::pow(10.0, e);
        v.insert(v.end(), {t, std::nextafter(t, 0.0), std::nextafter(t, HUGE_VAL), 9.5 * t, 1.5 * t});
    }
    // Adds every real field of the golden dumps' planets, so values the model really produces are
    // covered.
    for (std::uint32_t seed : golden_seeds()) {
        const nlohmann::json dump = golden_dump(seed);
        for (const nlohmann::json& planet : dump["planets"])
            for (const auto& [name, value] : planet.items())
                if (value.is_number_float()) v.push_back(value.get<double>());
    }
    return v;
}

TEST(Decimal, PrintfShortestIsCharconvShortest) {
    std::vector<double> values = awkward_values();
    std::mt19937_64 bits(20240601);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns reach every exponent and both signs. NaNs are left out and checked
        // separately below.
        double d = std::bit_cast<double>(bits());
        if (!std::isnan(d)) values.push_back(d);
    }
    std::uniform_real_distribution<double> everyday(-1e6, 1e6);
    // Values rounded to three decimals, such as 123.456, have short decimal forms.
    for (int i = 0; i < 5000; ++i) values.push_back(std::round(everyday(bits) * 1000.0) / 1000.0);
    for (double v : values) {
        // ASSERT stops at the first mismatch. The bit pattern is printed so the case can be
        // reproduced.
        ASSERT_EQ(printf_shortest(v), std_shortest(v)) << "bits " << std::bit_cast<std::uint64_t>(v);
    }
    EXPECT_EQ(printf_shortest(std::nan("")), "nan");
    // Negating the NaN sets its sign bit, which the printf form must show as "-nan".
    EXPECT_EQ(printf_shortest(-std::nan("")), "-nan");
}

TEST(Decimal, PrintfFixedAndGeneralAreCharconvs) {
    std::vector<double> values = awkward_values();
    // Exactly half way between two answers: ties go to the even digit.
    values.insert(values.end(), {0.125, 0.375, 2.5, 3.5, -0.5, 1e-3, -1e-3, 0.0049999999999999, 1e300});
    std::mt19937_64 bits(7);
    std::uniform_real_distribution<double> everyday(-5e4, 5e4);
    for (int i = 0; i < 3000; ++i) values.push_back(everyday(bits));
    for (double v : values) {
        for (int precision : {0, 1, 2, 3, 4, 6, 12, 17}) {
            // The fixed form of the largest doubles has over 300 digits before the point, so the
            // buffers are sized well past that.
            char a[2000], b[2000];
            auto ra = std::to_chars(a, a + sizeof a, v, std::chars_format::fixed, precision);
            auto rb = printf_decimal::fixed(b, b + sizeof b, v, precision);
            ASSERT_EQ(std::string(b, rb.ptr), std::string(a, ra.ptr)) << v << " to " << precision << " decimals";
            ra = std::to_chars(a, a + sizeof a, v, std::chars_format::general, precision);
            rb = printf_decimal::general(b, b + sizeof b, v, precision);
            ASSERT_EQ(std::string(b, rb.ptr), std::string(a, ra.ptr)) << v << " to " << precision << " digits";
        }
    }
    // Too small a buffer is refused, as <charconv> refuses it.
    char small[3];
    // "123.25" needs six characters, so a three-character buffer fails with value_too_large in
    // both forms.
    EXPECT_EQ(printf_decimal::fixed(small, small + sizeof small, 123.25, 2).ec, std::errc::value_too_large);
    EXPECT_EQ(printf_decimal::shortest(small, small + sizeof small, 123.25).ec, std::errc::value_too_large);
}

TEST(Decimal, PrintfReadingIsCharconvReading) {
    // Covers partial parses, signs, leading spaces, hex prefixes, infinity and NaN spellings,
    // overflow, underflow to subnormals or zero, and long digit strings.
    const char* texts[] = {"0", "-0", "1", "1.5", "-.5", ".5", "1.", ".", "-", "", "+1", " 1", "1e5", "1e",
                           "1e+", "1e-2x", "1.5x", "0x10", "inf", "-Infinity", "infinityx", "INF", "nan",
                           "nan(123)", "NaN(abc", "nan()", "-nan", "1e400", "-1e400", "1e-400", "4e-324", "2e-324",
                           "2.5e-324", "1e-310", "1e-320", "0e999999999999", "1e99999999999999999999",
                           "000123.4500", "3.14159265358979323846264338327950288", "-12:5", "12 5", "e5",
                           "179769313486231580793728971405303415079934132710037826936173778980444968292764750946"
                           "649017977587207096330286416692887910946555547851940402630657488671505820681908902000"
                           "708383676273854845817711531764475730270069855571366959622842914819860834936475292719"
                           "074168444365510704342711559699508093042880177904174497792"};
    for (const char* t : texts) {
        const char* end = t + std::strlen(t);
        // Both start at -7.0, so a result left unwritten on failure shows the same in both.
        double a = -7.0, b = -7.0;
        const auto ra = std::from_chars(t, end, a);
        const auto rb = printf_decimal::read(t, end, b);
        EXPECT_EQ(rb.ec, ra.ec) << "'" << t << "'";
        // Both must consume the same length: "1e" reads only "1", and "1.5x" stops before the x.
        EXPECT_EQ(rb.ptr - t, ra.ptr - t) << "'" << t << "'";
        // NaN results are compared only as NaN, not by their bits.
        if (std::isnan(a))
            EXPECT_TRUE(std::isnan(b)) << "'" << t << "'";
        else
            EXPECT_EQ(std::bit_cast<std::uint64_t>(b), std::bit_cast<std::uint64_t>(a)) << "'" << t << "'";
    }
    // Every shortest text reads back as its double.
    std::mt19937_64 bits(11);
    // Round trip: each charconv shortest text must read back to the identical bits.
    for (int i = 0; i < 2000; ++i) {
        const double v = std::bit_cast<double>(bits());
        if (std::isnan(v)) continue;
        const std::string text = std_shortest(v);
        double back = 0.0;
        const auto r = printf_decimal::read(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
    }
}

#else
// Where the library lacks floating-point <charconv>, there is nothing to compare against, so the
// skip is reported instead.
TEST(Decimal, PrintfFormsAreCheckedWhereCharconvHasDoubles) {
    GTEST_SKIP() << "this C++ library has no floating-point <charconv> to check the printf forms against";
}
#endif

}  // namespace
}  // namespace orrery::testing
