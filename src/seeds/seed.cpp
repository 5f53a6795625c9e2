// Calendar seconds to seeds: the program seeds itself from the clock, so a
// moment in UTC names the system it wrote then.
#include <orrery/seed.h>

#include <stdexcept>
#include <string>

namespace orrery {

namespace {

bool all_digits(std::string_view s, std::size_t from, std::size_t count) {
    // A span that runs past the end counts as not digits, so callers need no separate length test.
    if (from + count > s.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Does no checks: callers run all_digits over the same span first. For example, "0042" gives 42.
int digits_value(std::string_view s, std::size_t from, std::size_t count) {
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    // Moves January and February to the end of the previous year, so the leap day falls last in
    // its year. For example, 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and
    // 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year subtracts 399 first to round its era
    // down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must already be 1..12 to index DAYS. seed_from_utc tests the month range before it calls
    // this.
    return m == 2 && is_leap(y) ? 29 : DAYS[m - 1];
}

}  // namespace

std::uint32_t seed_from_utc(std::string_view text) {
    // "YYYY-MM-DD HH:MM:SS"
    const std::string quoted = "'" + std::string(text) + "'";
    // Testing the size first lets every fixed index after it stay in range. A 'T' is accepted in
    // place of the space.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':' || !all_digits(text, 0, 4) || !all_digits(text, 5, 2) ||
        !all_digits(text, 8, 2) || !all_digits(text, 11, 2) || !all_digits(text, 14, 2) || !all_digits(text, 17, 2))
        throw std::invalid_argument(quoted + " is not a moment of the form \"YYYY-MM-DD HH:MM:SS\" (UTC)");
    const int year = digits_value(text, 0, 4), month = digits_value(text, 5, 2), day = digits_value(text, 8, 2);
    const int hour = digits_value(text, 11, 2), minute = digits_value(text, 14, 2),
              second = digits_value(text, 17, 2);
    // The month checks come before days_in_month is called. A second of 60 is rejected.
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        throw std::invalid_argument(quoted + " is not a date and time that exists");
    // Seconds since 1970-01-01 00:00:00. For example, "1970-01-02 00:00:01" gives 86400 + 1 =
    // 86401.
    const std::int64_t seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return seed_from_time(seconds);
}

std::uint32_t parse_seed(std::string_view text) {
    const auto bad = [&] {
        return std::invalid_argument("'" + std::string(text) +
                                     "' is not a seed (a whole number from 0 to 4294967295)");
    };
    if (text.empty()) throw bad();
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') throw bad();
        v = v * 10 + std::uint64_t(c - '0');
        // The test after each digit keeps v under 2^32 * 10, so the uint64 never wraps. Leading
        // zeros pass; signs and spaces fail.
        if (v > 0xFFFFFFFFull) throw bad();
    }
    return static_cast<std::uint32_t>(v);
}

SeedRange parse_seed_range(std::string_view text) {
    // Only the first ".." splits. "7" means 7..7, and "3..." fails because its second part is ".".
    const std::size_t dots = text.find("..");
    SeedRange r;
    try {
        if (dots == std::string_view::npos) {
            r.first = r.last = parse_seed(text);
        } else {
            r.first = parse_seed(text.substr(0, dots));
            r.last = parse_seed(text.substr(dots + 2));
        }
    } catch (const std::invalid_argument& e) {
        // Wraps the inner message with the whole text, which names both ends of the range.
        throw std::invalid_argument("'" + std::string(text) + "' is not a seed range A..B (" + e.what() + ")");
    }
    // Equal ends are allowed.
    if (r.first > r.last) throw std::invalid_argument("seed range '" + std::string(text) + "' starts after it ends");
    return r;
}

SeedList parse_seed_list(std::string_view text) {
    // No text at all: the message of a seed range, which names the seeds.
    if (text.empty()) return parse_seed_range(text);
    SeedList list;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // The item runs up to the next comma, or to the end of the text.
        const std::string_view item = text.substr(from, comma == std::string_view::npos ? text.npos : comma - from);
        // Catches "1,,2", a leading comma and a trailing comma.
        if (item.empty())
            throw std::invalid_argument("'" + std::string(text) +
                                        "' is not a list of seeds: an empty item (seeds and ranges A..B are "
                                        "separated by single commas)");
        list.add(parse_seed_range(item));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return list;
}

SeedList parse_seed_text(std::string_view text) {
    SeedList list;
    std::size_t line = 1;
    std::size_t i = 0;
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (is_space(c) || c == ',') {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else {
            std::size_t end = i;
            // A token also ends at '#', so "5#note" reads as seed 5.
            while (end < text.size() && !is_space(text[end]) && text[end] != '\n' && text[end] != ',' &&
                   text[end] != '#')
                ++end;
            try {
                list.add(parse_seed_range(text.substr(i, end - i)));
            } catch (const std::invalid_argument& e) {
                // Puts the line number, counted from 1 by the newlines passed so far, in front of
                // the message.
                throw std::invalid_argument("line " + std::to_string(line) + ": " + e.what());
            }
            i = end;
        }
    }
    // Text with only blanks and comments is rejected.
    if (list.empty())
        throw std::invalid_argument("it names no seed (one seed or range A..B per line, # for comments)");
    return list;
}

namespace {
// The result of read(text) in `out`, or false and its message in *error.
template <class Value, class Read>
bool try_read(std::string_view text, Value& out, std::string* error, Read read) {
    // Only std::invalid_argument is caught. If read throws, the assignment never happens and `out`
    // keeps its old value. `error` may be null.
    try {
        out = read(text);
        return true;
    } catch (const std::invalid_argument& e) {
        if (error) *error = e.what();
        return false;
    }
}
}  // namespace

// Each try_ function returns false with the message in place of throwing it.
bool try_seed_from_utc(std::string_view text, std::uint32_t& seed, std::string* error) {
    return try_read(text, seed, error, seed_from_utc);
}
bool try_parse_seed(std::string_view text, std::uint32_t& seed, std::string* error) {
    return try_read(text, seed, error, parse_seed);
}
bool try_parse_seed_range(std::string_view text, SeedRange& range, std::string* error) {
    return try_read(text, range, error, parse_seed_range);
}
bool try_parse_seed_list(std::string_view text, SeedList& list, std::string* error) {
    return try_read(text, list, error, parse_seed_list);
}
bool try_parse_seed_text(std::string_view text, SeedList& list, std::string* error) {
    return try_read(text, list, error, parse_seed_text);
}

}  // namespace orrery
