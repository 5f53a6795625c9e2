// What every signature of a run of seeds is made of: a text per seed, hashed
// with FNV-1a 64 in seed order, and doubles written as the bits they hold.
// The values signature and the worlds signature share it, so that they sign
// in the same way.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <orrery/generator.h>
#include <orrery/parameters.h>
#include <orrery/signature.h>
#include <orrery/system.h>

namespace orrery {

// A double as a space and the 16 hexadecimal digits of its IEEE 754 bits:
// every bit counts, and the text depends on nothing but the value (not on a
// C library's number formatting, nor on the machine's byte order).
inline void append_bits_text(std::string& out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    static constexpr char DIGITS[] = "0123456789abcdef";
    char buf[17];
    buf[0] = ' ';
    for (int i = 0; i < 16; ++i) buf[1 + i] = DIGITS[(bits >> (60 - 4 * i)) & 0xf];
    out.append(buf, sizeof buf);
}

// FNV-1a 64 over the text `append_text(text, generator, seed, system)`
// writes for each seed of the range, in seed order, on the calling thread.
template <typename AppendText>
std::uint64_t sign_range(SeedRange range, AppendText append_text, const Parameters& parameters = Parameters{}) {
    Generator generator(parameters);
    System system;
    std::string text;
    std::uint64_t hash = FNV1A64_OFFSET;
    // Counted rather than compared with range.last, which may be the last
    // seed of all.
    std::uint32_t seed = range.first;
    for (std::uint64_t n = range.size(); n > 0; --n, ++seed) {
        text.clear();
        append_text(text, generator, seed, system);
        hash = fnv1a64(hash, text);
    }
    return hash;
}

}  // namespace orrery
