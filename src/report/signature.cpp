// The signature of a run of seeds: what every build prints so that two builds
// can be compared by one line.
#include <orrery/signature.h>

#include <cstdio>

#include <orrery/fields.h>

#include <orrery/progress.h>
#include <orrery/report.h>

#include "report/signed_text.h"


namespace orrery {

// Folds each byte into the running hash by XOR and then a multiply by the prime, the FNV-1a order.
// The result can be passed back in as the starting hash, so sign_range chains one seed's text onto
// the next. An empty text returns the hash unchanged.
std::uint64_t fnv1a64(std::uint64_t hash, std::string_view bytes) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= FNV1A64_PRIME;
    }
    return hash;
}

// The text range_signature signs for one seed is the progress text that generate writes into out
// through StringProgress, followed by the report of the system just generated.
void append_signed_text(std::string& out, Generator& generator, std::uint32_t seed, System& system) {
    StringProgress progress(out);
    generator.generate(seed, system, &progress);
    append_report(out, system);
}

std::uint64_t range_signature(SeedRange range) { return sign_range(range, append_signed_text); }

namespace {

// Doubles go in by their bits (append_bits_text), so a change in the last bit of any field changes
// the signature. Ints go in as a space and their decimal digits.
void append_value(std::string& out, double value) { append_bits_text(out, value); }

void append_value(std::string& out, int value) {
    out += ' ';
    out += std::to_string(value);
}

}  // namespace

// One "seed" line, one "star" line, then one "planet" line per planet. The order of STAR_FIELDS
// and PLANET_FIELDS fixes the order of values, so changing those tables changes every values
// signature.
void append_values_text(std::string& out, const System& system) {
    out += "seed ";
    out += std::to_string(system.seed);
    out += "\nstar";
    for (const StarField& f : STAR_FIELDS) append_value(out, system.star.*(f.real));
    out += '\n';
    for (const Planet& p : system.planets) {
        out += "planet";
        for (const PlanetField& f : PLANET_FIELDS) {
            // A PlanetField holds either a real member or an integer one; a null real selects the
            // integer.
            if (f.real)
                append_value(out, p.*(f.real));
            else
                append_value(out, p.*(f.integer));
        }
        out += '\n';
    }
}

std::uint64_t values_signature(SeedRange range) { return values_signature(range, Parameters{}); }

std::uint64_t values_signature(SeedRange range, const Parameters& parameters) {
    return sign_range(
        range,
        [](std::string& text, Generator& generator, std::uint32_t seed, System& system) {
            // No progress observer is passed, so this signature covers the computed values alone,
            // not the progress text.
            generator.generate(seed, system, nullptr);
            append_values_text(text, system);
        },
        parameters);
}

// Sixteen lowercase hex digits with leading zeros. The buffer holds them and the terminator.
std::string signature_hex(std::uint64_t signature) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(signature));
    return buf;
}

// Reads back what signature_hex writes, in either letter case. Exactly 16 digits are required, so
// every 64-bit value fits and none overflows. A sign, a "0x" prefix, spaces or any other length
// give nullopt.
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
        // Each digit shifts in four bits, so "00000000000000ff" gives 255.
        v = v << 4 | std::uint64_t(d);
    }
    return v;
}

}  // namespace orrery
