#include "worlds/stream.h"

#include <gtest/gtest.h>

#include <set>

namespace orrery::worlds {
namespace {

// SplitMix64 seeded with 1234567, as its authors' reference code gives it:
// pins the mixing constants and the order of add-then-mix.
TEST(WorldStream, MixIsSplitMix64) {
    std::uint64_t state = 1234567;
    const std::uint64_t expected[] = {6457827717110365317ULL, 3203168211198807973ULL, 9817491932198370423ULL};
    for (std::uint64_t e : expected) {
        state += Stream::GOLDEN_GAMMA;
        EXPECT_EQ(Stream::mix(state), e);
    }
}

// The documented key, written out again by hand, and the stream's first
// outputs for one key: a change of either changes every world.
TEST(WorldStream, KeyAndFirstDrawsAreFixed) {
    const std::uint64_t k0 = Stream::mix(0x6f72726572792d77ULL ^ 2);
    const std::uint64_t k1 = Stream::mix(k0 ^ 42);
    const std::uint64_t k2 = Stream::mix(k1 ^ (3 + 0x9e3779b97f4a7c15ULL));
    EXPECT_EQ(Stream::key(42, 3, Purpose::moons), k2);

    Stream s(42, 3, Purpose::moons);
    EXPECT_EQ(s.next_u64(), Stream::mix(k2 + Stream::GOLDEN_GAMMA));
    EXPECT_EQ(s.next_u64(), Stream::mix(k2 + 2 * Stream::GOLDEN_GAMMA));
}

// Streams of neighbouring seeds, planets and purposes all differ, so no two
// worlds share their draws.
TEST(WorldStream, NeighbouringKeysDiffer) {
    std::set<std::uint64_t> firsts;
    int made = 0;
    for (std::uint32_t seed : {0u, 1u, 2u, 4294967295u})
        for (std::uint32_t planet = 0; planet < 4; ++planet)
            for (std::uint32_t p = 1; p <= 7; ++p) {
                Stream s(seed, planet, static_cast<Purpose>(p));
                firsts.insert(s.next_u64());
                ++made;
            }
    EXPECT_EQ(firsts.size(), static_cast<std::size_t>(made));
}

TEST(WorldStream, DrawsStayInTheirRanges) {
    Stream s(7, 1, Purpose::orbit);
    int counts[5] = {};
    for (int i = 0; i < 50000; ++i) {
        const double u = s.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const double v = s.uniform(-2.0, 3.0);
        ASSERT_GE(v, -2.0);
        ASSERT_LT(v, 3.0);
        const std::uint64_t b = s.below(5);
        ASSERT_LT(b, 5u);
        ++counts[b];
    }
    // Each of five values about a fifth of the time (10,000 +- 5 sigma).
    for (int c : counts) {
        EXPECT_GT(c, 10000 - 450);
        EXPECT_LT(c, 10000 + 450);
    }
    Stream one(7, 1, Purpose::orbit);
    EXPECT_EQ(one.below(1), 0u);
}

}  // namespace
}  // namespace orrery::worlds
