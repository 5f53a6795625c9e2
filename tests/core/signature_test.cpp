// The signature every build prints for a run of seeds: the hash itself, the
// bytes each seed adds, and whole runs against the reference values that the
// browser build is held to as well.
#include <string>

#include <gtest/gtest.h>

#include "support/golden.h"
#include <orrery/orrery.h>

namespace orrery::testing {
namespace {

TEST(Signature, HashIsFnv1a64ByteByByte) {
    // The published FNV-1a 64 test values.
    struct Case {
        const char* text;
        std::uint64_t hash;
    };
    for (const Case& c :
         {Case{"", 0xcbf29ce484222325ull}, Case{"a", 0xaf63dc4c8601ec8cull}, Case{"foobar", 0x85944171f73967e8ull}})
        EXPECT_EQ(fnv1a64(FNV1A64_OFFSET, c.text), c.hash) << "'" << c.text << "'";
    // Carried on over pieces, it is the hash of the whole; a byte above 127
    // counts as itself, not as a negative char.
    EXPECT_EQ(fnv1a64(fnv1a64(FNV1A64_OFFSET, "foo"), "bar"), fnv1a64(FNV1A64_OFFSET, "foobar"));
    EXPECT_EQ(fnv1a64(FNV1A64_OFFSET, "\xff"), (FNV1A64_OFFSET ^ 0xffull) * FNV1A64_PRIME);
}

TEST(Signature, EachSeedAddsItsProgressLinesThenItsReport) {
    Generator generator;
    System system;
    for (std::uint32_t seed : golden_seeds()) {
        std::string text = "kept ";
        append_signed_text(text, generator, seed, system);
        EXPECT_EQ(text, "kept " + golden_file(seed, "stdout.txt") + golden_file(seed, "New.System")) << seed;
        EXPECT_EQ(system.seed, seed);
    }
}

TEST(Signature, RunsKeepTheirReferenceSignatures) {
    EXPECT_EQ(signature_hex(range_signature({1, 5000})), golden_signature("1..5000"));
    // The last seeds of all: the run stops after 4294967295 rather than
    // wrapping round to 0.
    Generator generator;
    System system;
    std::uint64_t hash = FNV1A64_OFFSET;
    for (std::uint32_t seed : {4294967294u, 4294967295u}) {
        std::string text;
        append_signed_text(text, generator, seed, system);
        hash = fnv1a64(hash, text);
    }
    EXPECT_EQ(range_signature({4294967294u, 4294967295u}), hash);
    EXPECT_EQ(signature_hex(0xabull), "00000000000000ab");
    EXPECT_EQ(signature_hex(0xfedcba9876543210ull), "fedcba9876543210");
}

TEST(Signature, HexTextReadsBackAsTheSignatureItWasWrittenFrom) {
    for (std::uint64_t v : {0ull, 0xabull, 0xfedcba9876543210ull, 0xffffffffffffffffull, 0xeb7a2db989b3f655ull})
        EXPECT_EQ(parse_signature_hex(signature_hex(v)), v) << signature_hex(v);
    EXPECT_EQ(parse_signature_hex("FEDCBA9876543210"), 0xfedcba9876543210ull);
    EXPECT_EQ(parse_signature_hex("FedCba9876543210"), 0xfedcba9876543210ull);
    for (const char* bad : {"", "ab", "fedcba987654321", "fedcba98765432100", "fedcba987654321g", " edcba9876543210",
                            "fedcba987654321 ", "-edcba9876543210", "+edcba9876543210", "0xdcba9876543210"})
        EXPECT_FALSE(parse_signature_hex(bad).has_value()) << '"' << bad << '"';
}

}  // namespace
}  // namespace orrery::testing
