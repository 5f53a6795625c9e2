// The signature of a run of seeds: one number that changes when any byte of
// any system in the run changes. Each seed adds its progress lines, then its
// report, to an FNV-1a 64 hash, in seed order. orrery-lab bench and the
// browser build's bench print it, so that any build, on any processor, can
// be checked against any other by comparing two lines of text.
//
// FNV-1a is simple enough to check by hand in any language, and independent
// of the machine's byte order: byte by byte, xor then multiply.
//
// Thread safety: pure functions of their arguments; a Generator and a System
// passed in serve one thread at a time.
#pragma once

#include <orrery/export.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <orrery/generator.h>
#include <orrery/seed.h>
#include <orrery/system.h>

namespace orrery {

// The hash before any byte.
inline constexpr std::uint64_t FNV1A64_OFFSET = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t FNV1A64_PRIME = 0x100000001b3ull;

// hash carried on over bytes.
ORRERY_API std::uint64_t fnv1a64(std::uint64_t hash, std::string_view bytes);

// Grows seed's system into system and appends what it adds to the
// signature: the generation's progress lines, then the report.
ORRERY_API void append_signed_text(std::string& out, Generator& generator, std::uint32_t seed, System& system);

// The signature of a whole range, generated in seed order on the calling
// thread.
ORRERY_API std::uint64_t range_signature(SeedRange range);

// The values signature: the same hash over every value at full precision
// rather than over the report's rounded figures, so that it changes when any
// value changes in its last bit. Each seed appends, to the same FNV-1a 64
// hash in seed order, the text append_values_text gives for its system.
//
// Appends system's values to out as text: "seed S\n", then "star" and the
// star's six values in record order (STAR_FIELDS), then for each planet in
// list order "planet" and every planet field in record order (PLANET_FIELDS);
// each value after one space, each record ending in a newline. A double is
// written as the 16 lower-case hexadecimal digits of its IEEE 754 binary64
// bits (1.0 is 3ff0000000000000), an int as its decimal digits. A gas giant's
// surface values are written as they are held (HUGE_VALUE), so that every
// stored bit counts.
ORRERY_API void append_values_text(std::string& out, const System& system);

// The values signature of a whole range, generated in seed order on the
// calling thread. With pow, exp and log correctly rounded it is the same on
// every platform; tests/golden/bench-signatures.txt holds the reference.
ORRERY_API std::uint64_t values_signature(SeedRange range);

// The values signature of a range grown with these parameters (which must
// have no parameters_problem: std::invalid_argument otherwise); the
// parameters signature is this over fixed points of the parameters, whose
// reference tests/golden/parameters-signatures.txt holds. With Parameters{}
// it is values_signature(range).
ORRERY_API std::uint64_t values_signature(SeedRange range, const Parameters& parameters);

// A signature as it is printed: 16 lower-case hex digits.
ORRERY_API std::string signature_hex(std::uint64_t signature);

// The inverse of signature_hex: a signature from its 16 hex digits, either
// case; nothing for any other text (another length, a sign, spaces).
ORRERY_API std::optional<std::uint64_t> parse_signature_hex(std::string_view text);

}  // namespace orrery
