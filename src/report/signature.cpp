// The signature of a run of seeds: what every build prints so that two builds
// can be compared by one line.
#include <orrery/signature.h>

#include <cstdio>

#include <orrery/progress.h>
#include <orrery/report.h>

namespace orrery {

std::uint64_t fnv1a64(std::uint64_t hash, std::string_view bytes) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= FNV1A64_PRIME;
    }
    return hash;
}

void append_signed_text(std::string& out, Generator& generator, std::uint32_t seed, System& system) {
    StringProgress progress(out);
    generator.generate(seed, system, &progress);
    append_report(out, system);
}

std::uint64_t range_signature(SeedRange range) {
    Generator generator;
    System system;
    std::string text;
    std::uint64_t hash = FNV1A64_OFFSET;
    // Counted rather than compared with range.last, which may be the last
    // seed of all.
    std::uint32_t seed = range.first;
    for (std::uint64_t n = range.size(); n > 0; --n, ++seed) {
        text.clear();
        append_signed_text(text, generator, seed, system);
        hash = fnv1a64(hash, text);
    }
    return hash;
}

std::string signature_hex(std::uint64_t signature) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(signature));
    return buf;
}

std::optional<std::uint64_t> parse_signature_hex(std::string_view text) {
    if (text.size() != 16) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v << 4 | std::uint64_t(d);
    }
    return v;
}

}  // namespace orrery
