/*
 * Wraps the library's parsers of seeds, seed ranges, seed lists and intervals so that text they
 * refuse becomes a UsageError with the library's message. read_seed_file reads a seed file or
 * standard input, enforcing limits on total size and line length before handing the whole text to
 * the library. shown_name makes a path printable in those messages.
 */
#include "common/parse.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "common/errors.h"

namespace orrery::common {

namespace {

// The library's parsers say what they could not read; on the command line
// that is a usage error.
template <class Parse>
auto as_usage_error(Parse parse) {
    // Only invalid_argument is converted; any other exception passes through unchanged.
    try {
        return parse();
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
}

}  // namespace

std::uint32_t parse_seed(const std::string& text) {
    return as_usage_error([&] { return orrery::parse_seed(std::string_view(text)); });
}

std::uint32_t seed_from_utc(const std::string& text) {
    return as_usage_error([&] { return orrery::seed_from_utc(std::string_view(text)); });
}

SeedRange parse_seed_range(const std::string& text) {
    return as_usage_error([&] { return orrery::parse_seed_range(std::string_view(text)); });
}

SeedList parse_seed_list(const std::string& text) {
    return as_usage_error([&] { return orrery::parse_seed_list(std::string_view(text)); });
}

Interval parse_interval(const std::string& text) {
    return as_usage_error([&] { return orrery::parse_interval(std::string_view(text)); });
}

// Control bytes become escapes, so "a", tab, "b", byte 0x01 shows as a\tb\x01; bytes 0x80 and
// above pass unchanged.
std::string shown_name(std::string_view name) {
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            // Five bytes: a backslash, x, two hex digits and the terminating NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

SeedList read_seed_file(const std::string& option, const std::string& path) {
    const std::string name = "'" + shown_name(path) + "'";
    std::ifstream file;
    // A path of "-" reads standard input instead of a file.
    std::istream* in = &std::cin;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) throw UsageError(option + ": cannot read " + name + ": " + std::strerror(errno));
        in = &file;
    }
    std::string text;
    std::size_t line_length = 0;
    std::uint64_t line = 1;
    char piece[1 << 16];
    while (*in) {
        in->read(piece, sizeof piece);
        const std::size_t got = static_cast<std::size_t>(in->gcount());
        // The limit is checked before appending, so the text held never exceeds MAX_SEED_FILE;
        // going over throws OutputError rather than UsageError.
        if (text.size() + got > MAX_SEED_FILE)
            throw OutputError(option + ": " + name + " is longer than " + std::to_string(MAX_SEED_FILE) +
                              " bytes; name fewer seeds, or ranges A..B in their place");
        for (std::size_t i = 0; i < got; ++i) {
            // line_length carries over between pieces, so a line split across two reads is still
            // measured whole.
            if (piece[i] == '\n') {
                line_length = 0;
                ++line;
            } else if (++line_length > MAX_SEED_LINE) {
                throw OutputError(option + ": " + name + ", line " + std::to_string(line) + ": longer than " +
                                  std::to_string(MAX_SEED_LINE) + " bytes; is it a file of seeds?");
            }
        }
        text.append(piece, got);
    }
    // A short last read sets eof and fail, which is the normal end; only bad() is reported.
    if (in->bad()) throw OutputError(option + ": cannot read " + name);
    try {
        return orrery::parse_seed_text(text);
    } catch (const std::invalid_argument& e) {
        // The library's message is prefixed with the option and the shown file name.
        throw UsageError(option + ": " + name + ", " + e.what());
    }
}

}  // namespace orrery::common
