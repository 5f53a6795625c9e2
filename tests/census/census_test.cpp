// The census as the library computes it: that parts of a range merge into
// exactly the census of the whole, whatever the cut and the order; that its
// bytes read back to the same census and that damaged bytes are refused; that
// the Earth Similarity Index is the published formula in the record's units;
// and that ties among planets go to the lower seed, then the lower planet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/census.h>
#include <orrery/criteria.h>
#include <orrery/esi.h>
#include <orrery/generator.h>
#include <orrery/stats.h>
#include "formats/portable_bytes.h"
#include "math/correctly_rounded.h"

namespace orrery::testing {
namespace {

// Systems of consecutive seeds, made once for every test of the file.
const std::vector<System>& systems() {
    static const std::vector<System> all = [] {
        std::vector<System> v;
        Generator g;
        for (std::uint32_t seed = 1; seed <= 1200; ++seed) v.push_back(g.generate(seed));
        return v;
    }();
    return all;
}

const SeedRange RANGE{1, 1200};

Census census_of(std::size_t from, std::size_t to) {  // systems()[from, to)
    Census c;
    for (std::size_t i = from; i < to; ++i) c.add(systems()[i]);
    return c;
}

// Everything a census shows: its bytes, both summaries, the statistics'
// JSON (every histogram and the quantiles) and the plots.
void expect_same_census(const Census& a, const Census& b) {
    EXPECT_EQ(a.serialise(), b.serialise());
    EXPECT_EQ(a.summary_json(RANGE), b.summary_json(RANGE));
    EXPECT_EQ(a.summary_text(RANGE), b.summary_text(RANGE));
    EXPECT_EQ(a.stats().to_json("1..1200"), b.stats().to_json("1..1200"));
    const std::vector<PlotFile> pa = a.stats().plots(), pb = b.stats().plots();
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i].svg, pb[i].svg) << pa[i].name;
}

TEST(Census, PartsMergeIntoTheWholeWhateverTheCutAndTheOrder) {
    const Census whole = census_of(0, systems().size());
    struct Cut {
        const char* what;
        std::vector<std::size_t> bounds;  // part k holds [bounds[k], bounds[k+1])
        bool reverse;                     // merge the parts last first
    };
    const std::vector<Cut> cuts = {
        {"two halves", {0, 600, 1200}, false},
        {"two halves, the second first", {0, 600, 1200}, true},
        {"uneven parts with a single system", {0, 1, 2, 500, 1199, 1200}, false},
        {"uneven parts, last first", {0, 1, 2, 500, 1199, 1200}, true},
        {"an empty part", {0, 0, 700, 1200}, false},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.what);
        std::vector<Census> parts;
        for (std::size_t k = 0; k + 1 < cut.bounds.size(); ++k)
            parts.push_back(census_of(cut.bounds[k], cut.bounds[k + 1]));
        if (cut.reverse) std::reverse(parts.begin(), parts.end());
        Census merged;
        for (const Census& p : parts) merged.merge(p);
        expect_same_census(merged, whole);
    }
}

TEST(Census, SystemsAddedInAnyOrderGiveTheSameCensus) {
    std::vector<std::size_t> order(systems().size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 shuffle(12345);
    std::shuffle(order.begin(), order.end(), shuffle);
    Census shuffled;
    for (std::size_t i : order) shuffled.add(systems()[i]);
    expect_same_census(shuffled, census_of(0, systems().size()));
}

TEST(Census, CountsAgreeWithTheSystemsAndWithTheStatistics) {
    const Census c = census_of(0, systems().size());
    SystemStats stats;
    std::uint64_t planets = 0, giants = 0, earth_like_planets = 0, earth_like_systems = 0;
    const Criteria earth_like;
    for (const System& s : systems()) {
        bool any = false;
        for (const Planet& p : s.planets) {
            ++planets;
            giants += p.is_gas_giant;
            if (meets(p, s.star, earth_like)) {
                ++earth_like_planets;
                any = true;
            }
        }
        earth_like_systems += any;
        stats.add(sample_system(s, earth_like));
    }
    EXPECT_EQ(c.systems(), systems().size());
    EXPECT_EQ(c.planets(), planets);
    EXPECT_EQ(c.gas_giants(), giants);
    EXPECT_EQ(c.rocky(), planets - giants);
    EXPECT_EQ(c.earth_like_planets(), earth_like_planets);
    EXPECT_EQ(c.earth_like_systems(), earth_like_systems);
    EXPECT_GT(earth_like_systems, 0u);  // the range must exercise the count
    EXPECT_EQ(c.stats().serialise(), stats.serialise());
    EXPECT_EQ(c.stats().summary("1..1200"), stats.summary("1..1200"));
    EXPECT_EQ(c.stats().to_json("1..1200"), stats.to_json("1..1200"));
}

TEST(Census, ExtremesAndTheIndexListAreTheBestOfAllPlanets) {
    const Census c = census_of(0, systems().size());
    struct Entry {
        std::uint32_t seed;
        unsigned planet;
        double esi;
    };
    std::vector<Entry> all;
    CensusPlanet hottest{0, 0, -HUGE_VAL}, coldest{0, 0, HUGE_VAL}, heaviest{0, 0, -HUGE_VAL};
    CensusSystem most{0, 0};
    for (const System& s : systems()) {
        if (s.planets.size() > most.planets) most = {s.seed, unsigned(s.planets.size())};
        for (unsigned n = 1; n <= s.planets.size(); ++n) {
            const Planet& p = s.planets[n - 1];
            // Strict comparisons in seed order keep the first of equals.
            if (p.is_gas_giant) {
                if (p.mass > heaviest.value) heaviest = {s.seed, n, p.mass};
                continue;
            }
            if (p.surface_temp > hottest.value) hottest = {s.seed, n, p.surface_temp};
            if (p.surface_temp < coldest.value) coldest = {s.seed, n, p.surface_temp};
            all.push_back({s.seed, n, earth_similarity(p)});
        }
    }
    EXPECT_EQ(c.most_planets(), most);
    EXPECT_EQ(c.hottest_rocky(), hottest);
    EXPECT_EQ(c.coldest_rocky(), coldest);
    EXPECT_EQ(c.heaviest_gas_giant(), heaviest);

    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.esi > b.esi; });
    ASSERT_EQ(c.top_esi().size(), Census::TOP_ESI_SIZE);
    for (std::size_t i = 0; i < Census::TOP_ESI_SIZE; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.top_esi()[i].seed, all[i].seed);
        EXPECT_EQ(c.top_esi()[i].planet, all[i].planet);
        EXPECT_EQ(c.top_esi()[i].value, all[i].esi);
    }
}

// Planets built to tie: the same planet in several systems, twice in one.
TEST(Census, TiesGoToTheLowerSeedThenTheLowerPlanet) {
    Planet rocky = systems()[0].planets[0];
    rocky.is_gas_giant = 0;
    rocky.surface_temp = 290.0;
    Planet giant = rocky;
    giant.is_gas_giant = 1;
    giant.surface_temp = HUGE_VALUE;
    giant.mass = 0.001;
    auto system = [&](std::uint32_t seed) {
        System s;
        s.seed = seed;
        s.star = systems()[0].star;
        s.planets = {giant, rocky, rocky, giant};
        return s;
    };
    for (const std::vector<std::uint32_t>& seeds :
         {std::vector<std::uint32_t>{30, 20, 40}, std::vector<std::uint32_t>{40, 30, 20}}) {
        Census c;
        for (std::uint32_t seed : seeds) c.add(system(seed));
        EXPECT_EQ(c.most_planets(), (CensusSystem{20, 4}));
        EXPECT_EQ(c.hottest_rocky(), (CensusPlanet{20, 2, 290.0}));
        EXPECT_EQ(c.coldest_rocky(), (CensusPlanet{20, 2, 290.0}));
        EXPECT_EQ(c.heaviest_gas_giant(), (CensusPlanet{20, 1, 0.001}));
        const double esi = earth_similarity(rocky);
        const std::vector<CensusPlanet> expected = {
            {20, 2, esi}, {20, 3, esi}, {30, 2, esi}, {30, 3, esi}, {40, 2, esi}, {40, 3, esi}};
        EXPECT_EQ(c.top_esi(), expected);
    }
}

TEST(Census, BytesReadBackToTheSameCensus) {
    for (const Census& c : {Census(), census_of(0, 1), census_of(0, systems().size())}) {
        const std::string bytes = c.serialise();
        const Census back = Census::deserialise(bytes);
        expect_same_census(back, c);
        // A census read back keeps counting as the original would.
        Census more = back;
        more.merge(census_of(0, 3));
        Census expected = c;
        expected.merge(census_of(0, 3));
        EXPECT_EQ(more.serialise(), expected.serialise());
    }
}

TEST(Census, DamagedBytesAreRefused) {
    const std::string bytes = census_of(0, 300).serialise();
    // Cut short anywhere: never read as a census.
    for (std::size_t n = 0; n < bytes.size(); n += 1 + n / 50) {
        SCOPED_TRACE(n);
        EXPECT_THROW(Census::deserialise(bytes.substr(0, n)), std::runtime_error);
    }
    std::string wrong_tag = bytes;
    wrong_tag[0] = 'X';
    // The list's first two entries swapped: a list out of order. An entry is
    // its seed (4 bytes, little-endian), its planet number (one byte here)
    // and its index (the double's 8 bytes).
    const Census c = census_of(0, 300);
    auto entry = [](const CensusPlanet& e) {
        std::string b;
        for (int i = 0; i < 4; ++i) b += char(e.seed >> (8 * i));
        b += char(e.planet);
        std::uint64_t bits;
        std::memcpy(&bits, &e.value, 8);
        for (int i = 0; i < 8; ++i) b += char(bits >> (8 * i));
        return b;
    };
    const std::string first = entry(c.top_esi()[0]), second = entry(c.top_esi()[1]);
    std::string unordered = bytes;
    const std::size_t at = unordered.find(first + second);
    ASSERT_NE(at, std::string::npos);
    unordered.replace(at, first.size() + second.size(), second + first);
    struct Damage {
        const char* what;
        std::string bytes;
    };
    const std::vector<Damage> damages = {
        {"another tag", wrong_tag},
        {"a byte after the end", bytes + '\0'},
        {"a list out of order", unordered},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        EXPECT_THROW(Census::deserialise(d.bytes), std::runtime_error);
    }
}

// -0 and 0 are one bound: a census asked with -0:30 merges with one asked
// with 0:30 (find's default), whether it was made so or read from bytes an
// older version wrote with the sign kept, and writes the same bytes.
TEST(Census, MinusZeroInTheCriteriaIsZero) {
    CensusOptions minus_zero;
    minus_zero.criteria.temp_c.lo = -0.0;
    Census asked(minus_zero);
    EXPECT_FALSE(std::signbit(asked.options().criteria.temp_c.lo));
    EXPECT_EQ(asked.serialise(), Census().serialise());
    // The bytes with the sign kept: 0.0 then 30.0, the first one's sign bit set.
    std::string kept = census_of(0, 100).serialise();
    bytes::Writer zero_thirty, minus_zero_thirty;
    zero_thirty.f64(0.0);
    zero_thirty.f64(30.0);
    minus_zero_thirty.f64(-0.0);
    minus_zero_thirty.f64(30.0);
    const std::string from = zero_thirty.take(), to = minus_zero_thirty.take();
    const std::size_t at = kept.find(from);
    ASSERT_NE(at, std::string::npos);
    kept.replace(at, from.size(), to);
    const Census read = Census::deserialise(kept);
    Census total = census_of(100, 200);
    EXPECT_NO_THROW(total.merge(read));
    EXPECT_NO_THROW(total.merge(asked));
    Census other = census_of(100, 200);
    other.merge(census_of(0, 100));
    EXPECT_EQ(total.serialise(), other.serialise());
}

// A top-list entry naming a planet its system does not have (bytes made to
// look sound) is an error that says so, not an abort.
TEST(Census, SummaryOfAPlanetTheSystemLacksSaysSo) {
    CensusOptions heaviest;
    heaviest.criteria = Criteria::none();
    heaviest.rank_by = "mass";
    Census c(heaviest);
    for (std::size_t i = 0; i < 300; ++i) c.add(systems()[i]);
    ASSERT_FALSE(c.top().empty());
    const CensusPlanet best = c.top().back();
    bytes::Writer entry, crafted;
    entry.u32(best.seed);
    entry.varint(best.planet);
    entry.f64(best.value);
    crafted.u32(best.seed);
    crafted.varint(99);
    crafted.f64(best.value);
    std::string bytes = c.serialise();
    const std::string from = entry.take();
    const std::size_t at = bytes.rfind(from);  // the top list comes after the index list
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), crafted.take());
    const Census read = Census::deserialise(bytes);
    try {
        (void)read.summary_json({1, 300});
        ADD_FAILURE() << "a summary of planet 99";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("seed " + std::to_string(best.seed) + " planet 99, and that system has"),
                  std::string::npos)
            << e.what();
    }
}

TEST(SystemStats, BytesReadBackAndDamagedBytesAreRefused) {
    const Census census = census_of(0, systems().size());
    const SystemStats& stats = census.stats();
    const std::string bytes = stats.serialise();
    EXPECT_EQ(SystemStats::deserialise(bytes).serialise(), bytes);
    // Every kept value comes back: what the JSON and the plots show of them.
    EXPECT_EQ(SystemStats::deserialise(bytes).to_json("1..1200"), stats.to_json("1..1200"));
    const std::vector<PlotFile> a = stats.plots(), b = SystemStats::deserialise(bytes).plots();
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].svg, b[i].svg) << a[i].name;
    for (std::size_t n = 0; n < bytes.size(); n += 1 + n / 40) {
        SCOPED_TRACE(n);
        EXPECT_THROW(SystemStats::deserialise(bytes.substr(0, n)), std::runtime_error);
    }
}

// Bytes that no SystemStats could have written, each refused for what is
// wrong with it. Two small systems lay out the bytes plainly: the section a
// row damages is found whole and written again as the damage says.
TEST(SystemStats, DamagedSectionsAreRefusedForWhatIsWrong) {
    auto sample = [](std::uint32_t seed, double star_mass, std::vector<double> distances, std::uint32_t matching) {
        SystemSample s{seed, star_mass, matching > 0, {}, matching};
        for (double d : distances) s.planets.push_back(PlanetSample{d, 1.0, 15.0, false});
        return s;
    };
    SystemStats st;
    st.add(sample(1, 1.01, {1.0}, 1));
    st.add(sample(2, 1.26, {1.0, 3.0}, 0));
    const std::string good = st.serialise();

    // Keys written as a map writes them: the first whole, then steps.
    using Entry = std::vector<std::uint64_t>;  // a key's values
    auto keyed = [](std::vector<std::pair<std::int64_t, Entry>> entries) {
        bytes::Writer w;
        w.varint(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i == 0)
                w.svarint(entries[i].first);
            else
                w.varint(static_cast<std::uint64_t>(entries[i].first - entries[i - 1].first));
            for (std::uint64_t v : entries[i].second) w.varint(v);
        }
        return w.take();
    };
    auto f64 = [](double v) {
        bytes::Writer w;
        w.f64(v);
        return w.take();
    };
    // The sections the damages replace, each checked to stand where the
    // layout puts it, so that every row damages what it says.
    const std::string header = [] {
        // 2 systems, 3 planets, no gas giant, 1 system with an Earth-like
        // planet, 1 matching planet (1 squared), 1 to 2 planets a system, no
        // gas giants.
        bytes::Writer w;
        w.raw("OSS4");
        for (std::uint64_t v : {2, 3, 0, 1, 1, 1, 1, 2, 0, 0}) w.varint(v);
        return w.take();
    }();
    ASSERT_EQ(good.compare(0, header.size(), header), 0);
    const std::string planets_hist = keyed({{1, {1}}, {2, {1}}});
    const auto bins = st.rocky_by_distance();
    ASSERT_EQ(bins.size(), 2u);
    const std::string distance_bins =
        keyed({{bins[0].first, {bins[0].second}}, {bins[1].first, {bins[1].second}}});
    ASSERT_EQ(good.compare(header.size(), planets_hist.size() + distance_bins.size(), planets_hist + distance_bins),
              0);
    const auto& star_bands = st.star_bands();
    ASSERT_EQ(star_bands.size(), 2u);
    const std::int64_t b1 = star_bands.begin()->first, b2 = star_bands.rbegin()->first;
    const std::string bands = keyed({{b1, {1, 1}}, {b2, {1, 2}}}), matches = keyed({{b1, {1, 1, 1}}});
    const std::string star_masses = f64(1.01) + f64(1.26);
    ASSERT_NE(good.find(bands + matches + star_masses), std::string::npos);

    auto replaced = [&](const std::string& whole, const std::string& damaged) {
        std::string bytes = good;
        const std::size_t at = bytes.find(whole);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) bytes.replace(at, whole.size(), damaged);
        return bytes;
    };
    auto in_bands = [&](const std::string& damaged_bands) {
        return replaced(bands + matches + star_masses, damaged_bands + matches + star_masses);
    };
    auto in_matches = [&](const std::string& damaged_matches) {
        return replaced(bands + matches + star_masses, bands + damaged_matches + star_masses);
    };
    auto in_header = [&](const std::string& damaged) { return replaced(header + planets_hist, damaged); };
    auto in_bins = [&](const std::string& damaged) {
        return replaced(planets_hist + distance_bins, planets_hist + damaged);
    };
    constexpr std::int64_t INT_HI = std::numeric_limits<int>::max();
    const std::int64_t d1 = bins[0].first, d2 = bins[1].first;

    struct Damage {
        const char* what;
        std::string bytes;
        const char* why;
    };
    const std::vector<Damage> damages = {
        {"another tag", in_header("OSSX" + header.substr(4) + planets_hist),
         "serialised statistics do not start with their tag"},
        {"an older layout", in_header("OSS2" + header.substr(4) + planets_hist),
         "serialised statistics are of an older layout, without the planets that meet the criteria"},
        {"the layout before the spread of matches", in_header("OSS3" + header.substr(4) + planets_hist),
         "serialised statistics are of an older layout, without the spread of the planets that meet the criteria"},
        {"fewer squares than matching planets",
         in_header("OSS4" + std::string("\x02\x03\x00\x01\x01\x00", 6) + header.substr(10) + planets_hist),
         "serialised statistics hold a spread of matching planets that no systems can have"},
        {"more squares than the total squared",
         in_header("OSS4" + std::string("\x02\x03\x00\x01\x01\x02", 6) + header.substr(10) + planets_hist),
         "serialised statistics hold a spread of matching planets that no systems can have"},
        {"more systems with a match than systems",
         in_header("OSS4" + std::string("\x02\x03\x00\x03\x01\x01", 6) + header.substr(10) + planets_hist),
         "serialised statistics count more systems with a matching planet than systems"},
        {"a byte after the end", good + '\0', "serialised statistics has bytes after its end"},
        {"a planet count twice", in_header(header + keyed({{1, {1}}, {1, {1}}})),
         "serialised statistics holds a histogram out of order"},
        {"a negative planet count", in_header(header + keyed({{-1, {1}}, {1, {1}}})),
         "serialised statistics holds a value out of range"},
        {"a planet count beyond the most", in_header(header + keyed({{1, {1}}, {4000000000, {1}}})),
         "serialised statistics holds a value out of range"},
        {"planet counts of other systems", in_header(header + keyed({{1, {1}}, {2, {2}}})),
         "serialised statistics holds a histogram that is not of its systems"},
        {"planet counts missing a system", in_header(header + keyed({{2, {1}}})),
         "serialised statistics holds a histogram that is not of its systems"},
        {"distance bins at the ends of int", in_bins(keyed({{-INT_HI - 1, {2}}, {INT_HI, {1}}})),
         "serialised bins holds a value out of range"},
        {"a distance bin past the clamp", in_bins(keyed({{d1, {2}}, {1000000001, {1}}})),
         "serialised bins holds a value out of range"},
        {"a star band at the largest int", in_bands(keyed({{b1, {1, 1}}, {INT_HI, {1, 2}}})),
         "serialised statistics holds a value out of range"},
        {"a distance bin twice", in_bins(keyed({{d1, {2}}, {d1, {1}}})), "serialised bins hold a bin twice"},
        {"a distance bin past the largest int", in_bins(keyed({{d1, {2}}, {INT_HI + 1, {1}}})),
         "serialised bins holds a value out of range"},
        {"an empty distance bin", in_bins(keyed({{d1, {1}}, {d2, {0}}})), "serialised bins hold an empty bin"},
        {"a star band twice", in_bands(keyed({{b1, {1, 1}}, {b1, {1, 2}}})),
         "serialised statistics holds a star band twice"},
        {"a star band past the largest int", in_bands(keyed({{b1, {1, 1}}, {INT_HI + 1, {1, 2}}})),
         "serialised statistics holds a value out of range"},
        {"a star band without systems", in_bands(keyed({{b1, {1, 1}}, {b2, {0, 2}}})),
         "serialised statistics holds a star band without systems"},
        {"matches in a band twice", in_matches(keyed({{b1, {1, 1, 1}}, {b1, {1, 1, 1}}})),
         "serialised statistics holds a star band twice"},
        {"matches in a band with no systems", in_matches(keyed({{b2 + 1, {1, 1, 1}}})),
         "serialised statistics holds matches in a star band that cannot have them"},
        {"more systems with a match than the band holds", in_matches(keyed({{b1, {2, 2, 2}}})),
         "serialised statistics holds matches in a star band that cannot have them"},
        {"a band of no matches kept", in_matches(keyed({{b1, {0, 0, 0}}})),
         "serialised statistics holds matches in a star band that cannot have them"},
        {"a band's squares fewer than its matches", in_matches(keyed({{b1, {1, 2, 1}}})),
         "serialised statistics holds matches in a star band that cannot have them"},
        {"a band's squares above its matches squared", in_matches(keyed({{b1, {1, 2, 5}}})),
         "serialised statistics holds matches in a star band that cannot have them"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        try {
            SystemStats::deserialise(d.bytes);
            ADD_FAILURE() << "read as statistics";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), d.why);
        }
    }
}

// A value's bin is the floor of value * bins-per-unit, saturating at 1e9
// either way: negative fractions step down, whole negatives stay, and a
// star of absurd mass lands in the outermost band rather than wrapping.
// Occupied bins as far apart as the bytes allow (two billion bins), from
// damaged bytes or from absurd values added: the JSON and the plots refuse
// them with a message naming the histogram, where they would otherwise
// write or lay an axis over every bin between. The widest histogram that
// systems can give (surface temperatures up to a million degrees either
// way) is still written.
TEST(SystemStats, HistogramsTooWideToWriteAreRefused) {
    auto planet = [](double distance, double temp) { return PlanetSample{distance, 1.0, temp, false}; };
    auto stats_of = [](std::vector<SystemSample> samples) {
        SystemStats st;
        for (const SystemSample& s : samples) st.add(s);
        return st;
    };
    // Two rocky planets' distances in two bins, then those bins moved to
    // the ends of what the reader takes.
    const SystemStats near = stats_of({{1, 1.0, false, {planet(1.0, 15.0), planet(3.0, 15.0)}, 0}});
    const auto bins = near.rocky_by_distance();
    ASSERT_EQ(bins.size(), 2u);
    auto two_bins = [](std::int64_t a, std::int64_t b) {
        bytes::Writer w;
        w.varint(2);
        w.svarint(a);
        w.varint(1);
        w.varint(static_cast<std::uint64_t>(b - a));
        w.varint(1);
        return w.take();
    };
    std::string far_bytes = near.serialise();
    const std::string written = two_bins(bins[0].first, bins[1].first);
    const std::size_t at = far_bytes.find(written);
    ASSERT_NE(at, std::string::npos);
    far_bytes.replace(at, written.size(), two_bins(-1000000000, 1000000000));
    const SystemStats far_distances = SystemStats::deserialise(far_bytes);
    ASSERT_EQ(far_distances.rocky_by_distance().front().first, -1000000000);

    struct Case {
        const char* what;
        SystemStats stats;
        const char* refusal;  // nullptr: written
    };
    const std::vector<Case> cases = {
        {"distance bins two billion apart", far_distances,
         "the histogram of rocky planets' distances spans 2000000001 bins, more than the 262144"},
        {"star masses of plus and minus 1e300",
         stats_of({{1, 1e300, false, {planet(1.0, 15.0)}, 0}, {2, -1e300, false, {planet(1.0, 15.0)}, 0}}),
         "the histogram of star masses spans 2000000001 bins"},
        {"temperatures a million degrees apart",
         stats_of({{1, 1.0, false, {planet(1.0, -999999.0), planet(1.0, 999999.0)}, 0}}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            EXPECT_NE(c.stats.to_json("1..2").find("\"rocky_surface_temperature\""), std::string::npos);
            EXPECT_EQ(c.stats.plots().size(), 5u);
            continue;
        }
        for (int what = 0; what < 2; ++what) {
            try {
                if (what == 0)
                    (void)c.stats.to_json("1..2");
                else
                    (void)c.stats.plots();
                ADD_FAILURE() << (what == 0 ? "to_json" : "plots") << " did not refuse";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            }
        }
    }
}

TEST(SystemStats, BinsAreTheFloorOfTheValueNegativesAndExtremesIncluded) {
    auto floor_bin = [](double v, double per_unit) {
        return static_cast<int>(std::clamp(std::floor(v * per_unit), -1e9, 1e9));
    };
    struct Case {
        double value;
        const char* what;
    };
    const Case distances[] = {{0.05, "a negative fraction of a bin"}, {0.1, "a whole negative bin"},
                              {0.5, "just below a bin's edge"},       {1.0, "zero"},
                              {1.5, "a positive fraction"},           {1e-300, "far inside"},
                              {1e300, "far outside"}};
    const Case temperatures[] = {{-15.0, "a negative fraction"}, {-10.0, "a whole negative bin"},
                                 {-0.5, "just below zero"},      {-0.0, "negative zero"},
                                 {4.99, "within the first bin"}, {-273.0, "absolute zero"},
                                 {999999.0, "the hottest kept"}, {-999999.0, "the coldest kept"}};
    const Case star_masses[] = {{-0.3, "a negative mass"}, {0.05, "a band's edge"}, {1.0, "the Sun"},
                                {1e12, "beyond the saturation"}, {-1e12, "below it"}};
    SystemStats st;
    std::map<int, std::uint64_t> distance_bins, temperature_bins;
    std::map<int, std::uint64_t> star_bands;
    std::uint32_t seed = 0;
    for (const Case& d : distances) {
        st.add(SystemSample{seed++, 1.0, false, {PlanetSample{d.value, 1.0, 15.0, false}}});
        ++distance_bins[floor_bin(std::log10(d.value), SystemStats::DISTANCE_BINS_PER_DECADE)];
        ++temperature_bins[floor_bin(15.0, 1.0 / SystemStats::TEMP_BIN)];
    }
    for (const Case& t : temperatures) {
        st.add(SystemSample{seed++, 1.0, false, {PlanetSample{1.0, 1.0, t.value, false}}});
        ++distance_bins[floor_bin(0.0, SystemStats::DISTANCE_BINS_PER_DECADE)];
        ++temperature_bins[floor_bin(t.value, 1.0 / SystemStats::TEMP_BIN)];
    }
    star_bands[floor_bin(1.0, 1.0 / SystemStats::STAR_BAND)] = std::size(distances) + std::size(temperatures);
    for (const Case& m : star_masses) {
        st.add(SystemSample{seed++, m.value, false, {}});
        ++star_bands[floor_bin(m.value, 1.0 / SystemStats::STAR_BAND)];
    }

    auto as_map = [](const std::vector<std::pair<int, std::uint64_t>>& bins) {
        return std::map<int, std::uint64_t>(bins.begin(), bins.end());
    };
    EXPECT_EQ(as_map(st.rocky_by_distance()), distance_bins);
    EXPECT_EQ(as_map(st.temperature_bins()), temperature_bins);
    std::map<int, std::uint64_t> bands;
    for (const auto& [band, systems_planets] : st.star_bands()) bands[band] = systems_planets.first;
    EXPECT_EQ(bands, star_bands);
    EXPECT_EQ(bands.begin()->first, -1000000000);
    EXPECT_EQ(bands.rbegin()->first, 1000000000);
    // And through the bytes, the outermost bands included.
    EXPECT_EQ(SystemStats::deserialise(st.serialise()).serialise(), st.serialise());
}

// Beyond a few thousand points both scatter plots shade cells by their
// counts, so parts must add their counts, not merely unite their cells.
// Made-up samples crowd a few cells, as far more systems than a test can
// grow would.
TEST(SystemStats, PartsAddTheirCountsPerCellForTheDensityPlots) {
    std::mt19937 draw(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SystemSample> samples;
    for (std::uint32_t seed = 1; seed <= 2 * SystemStats::DENSITY_FROM; ++seed) {
        SystemSample s;
        s.seed = seed;
        s.star_mass = 0.9 + 0.02 * unit(draw);  // a narrow band: few cells, many systems each
        s.earth_like = seed % 7 == 0;
        const int planets = 1 + int(seed % 3);
        for (int i = 0; i < planets; ++i) {
            PlanetSample p;
            p.gas_giant = i == 2;
            p.distance = 0.5 + 0.01 * i + 0.001 * unit(draw);  // below 1 AU: negative cells
            p.earth_masses = p.gas_giant ? 300.0 : 1.0 + 0.01 * unit(draw);
            p.surface_temp_c = p.gas_giant ? NAN : -20.0 + 60.0 * unit(draw);
            s.planets.push_back(p);
        }
        samples.push_back(s);
    }
    SystemStats whole, first, second;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        whole.add(samples[i]);
        (i < samples.size() / 3 ? first : second).add(samples[i]);
    }
    SystemStats merged = second;  // the later part first
    merged.merge(first);
    EXPECT_EQ(merged.serialise(), whole.serialise());
    EXPECT_EQ(merged.to_json("1..6000"), whole.to_json("1..6000"));
    const std::vector<PlotFile> pm = merged.plots(), pw = whole.plots(),
                                pb = SystemStats::deserialise(whole.serialise()).plots();
    ASSERT_EQ(pm.size(), pw.size());
    for (std::size_t i = 0; i < pw.size(); ++i) {
        EXPECT_EQ(pm[i].svg, pw[i].svg) << pw[i].name;
        EXPECT_EQ(pb[i].svg, pw[i].svg) << pw[i].name;
    }
    // Both scatter plots are in their density form, and the fullest cell
    // holds more than one part's share of it.
    for (const char* name : {"mass-against-distance.svg", "star-mass-against-planets.svg"}) {
        SCOPED_TRACE(name);
        const auto plot = std::find_if(pw.begin(), pw.end(), [&](const PlotFile& p) { return p.name == name; });
        ASSERT_NE(plot, pw.end());
        EXPECT_NE(plot->svg.find("Density plot"), std::string::npos);
    }
    // The darkest cell of the merge holds more than either part's.
    auto fullest = [](const SystemStats& st, std::size_t plot) {
        const std::string svg = st.plots()[plot].svg;
        const std::size_t end = svg.find(" (darkest)");
        if (end == std::string::npos) return std::uint64_t(0);
        const std::size_t start = svg.rfind(' ', end - 1) + 1;
        return std::uint64_t(std::stoull(svg.substr(start, end - start)));
    };
    for (std::size_t plot : {std::size_t(2), std::size_t(4)}) {
        SCOPED_TRACE(pw[plot].name);
        EXPECT_GT(fullest(merged, plot), fullest(first, plot));
        EXPECT_GT(fullest(merged, plot), fullest(second, plot));
    }
}

// A grid cell keeps the low 16 bits of its count in its tile and the rest
// aside: counts at and past 2^16, reached whole or by merging parts, must
// come out exact, in the plots and through the bytes.
TEST(SystemStats, CountsOfACrowdedCellPastSixteenBitsStayExact) {
    SystemSample s;
    s.star_mass = 1.0;
    PlanetSample p;
    p.distance = 1.0;
    p.earth_masses = 1.0;
    p.surface_temp_c = 15.0;
    s.planets.push_back(p);
    auto darkest = [](const SystemStats& st, std::size_t plot) {
        const std::string svg = st.plots()[plot].svg;
        const std::size_t end = svg.find(" (darkest)");
        if (end == std::string::npos) return std::string("no density plot");
        const std::size_t start = svg.rfind(' ', end - 1) + 1;
        return svg.substr(start, end - start);
    };
    for (std::uint32_t n : {65535u, 65536u, 65541u, 3u * 65536u}) {
        SCOPED_TRACE(n);
        SystemStats whole, first, second;
        for (std::uint32_t seed = 0; seed < n; ++seed) {
            s.seed = seed;
            whole.add(s);
            (seed < n / 2 + 1 ? first : second).add(s);
        }
        EXPECT_EQ(darkest(whole, 2), std::to_string(n));  // mass against distance
        EXPECT_EQ(darkest(whole, 4), std::to_string(n));  // star mass against planets
        SystemStats merged = first;
        merged.merge(second);
        EXPECT_EQ(merged.serialise(), whole.serialise());
        const SystemStats back = SystemStats::deserialise(whole.serialise());
        EXPECT_EQ(back.serialise(), whole.serialise());
        EXPECT_EQ(darkest(back, 2), std::to_string(n));
        EXPECT_EQ(darkest(merged, 4), std::to_string(n));
    }
}

// ---------------------------------------------------------------------------
// The Earth Similarity Index

// The published formula, written out here on its own.
double esi_by_hand(double radius_km, double density, double escape_km_s, double temp_k) {
    auto term = [](double x, double x0, double w) { return math::cr_pow(1.0 - std::abs((x - x0) / (x + x0)), w / 4.0); };
    return term(radius_km, 6378.0, 0.57) * term(density, 5.51, 1.07) * term(escape_km_s, 11.19, 0.70) *
           term(temp_k, 288.0, 5.58);
}

Planet planet_with(double radius_km, double density, double escape_cm_s, double temp_k) {
    Planet p;
    p.radius = radius_km;
    p.density = density;
    p.escape_velocity = escape_cm_s;
    p.surface_temp = temp_k;
    return p;
}

TEST(EarthSimilarity, IsThePublishedFormulaInTheRecordsUnits) {
    EXPECT_EQ(earth_similarity(planet_with(6378.0, 5.51, 1119000.0, 288.0)), 1.0);
    struct Case {
        double radius, density, escape_cm_s, temp;
    };
    const std::vector<Case> cases = {
        {3389.5, 3.93, 502700.0, 210.0},   // a Mars
        {6051.8, 5.24, 1036000.0, 737.0},  // a Venus
        {6378.0, 5.51, 1119000.0, 250.0},  // Earth but colder: temperature weighs most
        {12756.0, 5.51, 1119000.0, 288.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        const double esi = earth_similarity(planet_with(c.radius, c.density, c.escape_cm_s, c.temp));
        EXPECT_DOUBLE_EQ(esi, esi_by_hand(c.radius, c.density, c.escape_cm_s / 100000.0, c.temp));
        EXPECT_GT(esi, 0.0);
        EXPECT_LT(esi, 1.0);
    }
    // The temperature weighs most: 38 K off costs more than twice the radius.
    EXPECT_LT(earth_similarity(planet_with(6378.0, 5.51, 1119000.0, 250.0)),
              earth_similarity(planet_with(12756.0, 5.51, 1119000.0, 288.0)));
}

TEST(EarthSimilarity, GasGiantsAndUncomputedValuesHaveNone) {
    Planet giant = planet_with(70000.0, 1.3, 6000000.0, HUGE_VALUE);
    giant.is_gas_giant = 1;
    EXPECT_TRUE(std::isnan(earth_similarity(giant)));
    EXPECT_TRUE(std::isnan(earth_similarity(planet_with(6378.0, 5.51, 1119000.0, NAN))));
}

}  // namespace
}  // namespace orrery::testing
