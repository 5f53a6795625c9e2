// The census's top list is kept as a bounded heap; these cases hold it to the
// sorted list it replaced (insertion into a vector kept in order), entry for
// entry and bit for bit, on streams full of ties: the same value from many
// seeds, the same seed with many planets, -0 beside +0, lists longer than the
// stream and lists of one.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <orrery/census.h>
#include <orrery/criteria.h>
#include <orrery/generator.h>

#include "census/planet_order.h"

namespace orrery {
namespace {

// A stream of candidates: values drawn from `distinct` levels (few levels:
// many ties), seeds from `seeds` (few seeds: ties broken by planet number).
// A planet has one value, as in a census: the same seed and number drawn
// again is the same candidate again (a range counted twice).
std::vector<CensusPlanet> stream(std::uint32_t rng_seed, std::size_t n, unsigned distinct, std::uint32_t seeds) {
    std::mt19937 rng(rng_seed);
    std::vector<CensusPlanet> out;
    for (std::size_t i = 0; i < n; ++i) {
        const auto seed = std::uint32_t(rng() % seeds);
        const unsigned planet = 1 + unsigned(rng() % 12);
        const std::uint64_t h = (std::uint64_t(seed) * 0x9E3779B97F4A7C15ull) ^ (planet * 0xC2B2AE3D27D4EB4Full);
        double value = double((h >> 20) % distinct) - double(distinct / 2);
        if (value == 0.0 && (h >> 7) % 2) value = -0.0;  // the two zeros rank alike
        out.push_back({seed, planet, value});
    }
    return out;
}

bool same_bits(const std::vector<CensusPlanet>& a, const std::vector<CensusPlanet>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].seed != b[i].seed || a[i].planet != b[i].planet ||
            std::memcmp(&a[i].value, &b[i].value, sizeof(double)) != 0)
            return false;
    return true;
}

struct Case {
    const char* name;
    std::size_t n;
    unsigned distinct;
    std::uint32_t seeds;
    std::size_t size;
};

const Case CASES[] = {
    {"no list", 500, 10, 100, 0},
    {"a list of one", 500, 10, 100, 1},
    {"longer than the stream", 300, 50, 1000, 1000},
    {"all one value, ties by seed", 2000, 1, 5000, 100},
    {"one value, one seed, ties by planet", 200, 1, 1, 7},
    {"few values, few seeds", 5000, 3, 4, 25},
    {"many values", 20000, 100000, 1u << 30, 1000},
    {"zeros of both signs", 3000, 1, 1u << 30, 64},
    {"about as long as the stream", 4000, 20, 300, 3999},
};

template <class Order>
void compare(const Case& c, std::uint32_t rng_seed, Order first, const char* order) {
    std::vector<CensusPlanet> sorted, heap;
    for (const CensusPlanet& p : stream(rng_seed, c.n, c.distinct, c.seeds)) {
        offer_to_top(sorted, p, c.size, first);
        offer_to_heap(heap, p, c.size, first);
        // The last-ranked entry is where a full list turns candidates away.
        if (!heap.empty()) ASSERT_TRUE(same_bits({heap.front()}, {sorted.back()})) << c.name << ", " << order;
    }
    EXPECT_TRUE(same_bits(sorted_top(heap, first), sorted)) << c.name << ", " << order;
}

TEST(CensusTopList, HeapKeepsWhatTheSortedListKept) {
    for (const Case& c : CASES)
        for (std::uint32_t rng_seed : {1u, 2u, 3u}) {
            compare(c, rng_seed, higher_first, "highest first");
            compare(c, rng_seed, lower_first, "lowest first");
        }
}

// Merging heaps, in any grouping, keeps what merging the sorted lists kept.
TEST(CensusTopList, MergedHeapsKeepWhatMergedListsKept) {
    for (const Case& c : CASES) {
        const std::vector<CensusPlanet> all = stream(9, c.n, c.distinct, c.seeds);
        std::vector<CensusPlanet> whole;
        for (const CensusPlanet& p : all) offer_to_top(whole, p, c.size, higher_first);
        std::vector<std::vector<CensusPlanet>> parts(5);
        for (std::size_t i = 0; i < all.size(); ++i) offer_to_heap(parts[i * 7 % 5], all[i], c.size, higher_first);
        std::vector<CensusPlanet> merged;
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            for (const CensusPlanet& p : *it) offer_to_heap(merged, p, c.size, higher_first);
        EXPECT_TRUE(same_bits(sorted_top(merged, higher_first), whole)) << c.name;
    }
}

// A census with a long list: the list it gives, the one its bytes give
// back, and a census merged from two halves agree, best first.
TEST(CensusTopList, LongListSurvivesBytesAndMerging) {
    CensusOptions options;
    options.criteria = Criteria::none();
    options.top_size = 300;
    options.rank_by = "mass";
    Census whole(options), a(options), b(options);
    Generator generator;
    System system;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        generator.generate(seed, system);
        whole.add(system);
        (seed % 3 ? a : b).add(system);
    }
    b.merge(a);
    const std::vector<CensusPlanet> top = whole.top();
    ASSERT_EQ(top.size(), 300u);
    for (std::size_t i = 1; i < top.size(); ++i) EXPECT_TRUE(higher_first(top[i - 1], top[i])) << i;
    EXPECT_TRUE(same_bits(b.top(), top));
    EXPECT_TRUE(same_bits(Census::deserialise(whole.serialise()).top(), top));
    EXPECT_EQ(Census::deserialise(b.serialise()).serialise(), whole.serialise());
}

}  // namespace
}  // namespace orrery
