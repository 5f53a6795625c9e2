// What every fuzz target shares: the fuzzer's bytes as the text a user
// typed, and the one way a parser may refuse it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace orrery::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Runs parse on the text. A refusal is std::invalid_argument, which the
// front ends turn into a usage error; any other exception escapes, and the
// fuzzer reports it as a crash.
template <class Parse>
void parse_or_refuse(Parse parse) {
    try {
        parse();
    } catch (const std::invalid_argument&) {
    }
}

// A property of an accepted value that does not hold: a crash the fuzzer
// records with its input.
inline void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace orrery::fuzz
