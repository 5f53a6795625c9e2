// The accretion told as events: the events must say exactly what the run did
// (the drawn orbits, the progress lines, the planet list they rebuild), in
// the order the loop takes its steps, and watching must change nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accretion/accretion.h"
#include "core_test_support.h"
#include "support/golden.h"
#include <orrery/orrery.h>

#include "generation/run_stages.h"
#include "report/report.h"

namespace orrery::testing {
namespace {

using Kind = AccretionEventKind;

// Keeps a copy of each accretion event in the order the run reports it, so the tests can walk the
// whole formation after the run has returned.
struct Recorder final : AccretionObserver {
    std::vector<AccretionEvent> events;
    void on_event(const AccretionEvent& event) override { events.push_back(event); }
};

// Every draw of the run, for comparing the drawn orbits with the events'.
struct Draws final : DrawObserver {
    // Only the result of each draw is kept, in draw order. Index 0 is the star's mass, and pass
    // n's distance and eccentricity sit at 2n-1 and 2n.
    std::vector<double> results;
    void on_draw(const char*, int, double, double, std::uint32_t, double result) override {
        results.push_back(result);
    }
};

// One observed generation, with its progress lines, its report and
// (optionally) every draw.
struct Told {
    std::unique_ptr<GenerationState> g = std::make_unique<GenerationState>();
    Recorder recorder;
    Draws draws;
    std::string progress;
    std::string report;
    // The constructor runs the whole generation. Progress lines go into progress through the sink,
    // and events go to recorder. Draws are watched only when with_draws is set. The draw observer
    // is cleared after the run, so g->random keeps no pointer to draws. The report is written
    // last, from the finished star and planet list.
    Told(std::uint32_t seed, bool with_draws) {
        StringProgress sink(progress);
        if (with_draws) g->random.observer = &draws;
        run_stages_for_seed(*g, seed, &sink, &recorder);
        g->random.observer = nullptr;
        append_system_report(report, g->star, g->planets);
    }
    const std::vector<AccretionEvent>& events() const { return recorder.events; }
};

// The golden seeds are followed by 1 to 300 and by three seeds around and near the top of the
// 32-bit range. The list is not deduplicated, so a golden seed inside 1 to 300 runs twice.
std::vector<std::uint32_t> golden_and_more_seeds() {
    std::vector<std::uint32_t> seeds = golden_seeds();
    for (std::uint32_t s = 1; s <= 300; ++s) seeds.push_back(s);
    for (std::uint32_t s : {0x7fffffffu, 0x80000000u, 0xfffffff0u}) seeds.push_back(s);
    return seeds;
}

// The planet list the inserts and merges build, replayed from an empty list:
// an insert puts a new planet at its index, a merge rewrites the orbit and
// mass of the planet at its index and never its kind.
::testing::AssertionResult replay(const std::vector<AccretionEvent>& events, std::vector<Planet>& list) {
    // The list is cleared first, so a vector passed in with planets still starts the replay empty.
    list.clear();
    for (const AccretionEvent& e : events) {
        if (e.kind == Kind::insert) {
            // An index equal to the size is accepted as an append. Example: inserts at 0, 0 and 2
            // give the order B, A, C.
            if (e.index > list.size())
                return ::testing::AssertionFailure()
                       << "pass " << e.pass << ": insert at " << e.index << " of " << list.size();
            // Only orbit, mass and kind come from the event; the replay leaves every other field
            // of the new planet at its default.
            Planet p;
            p.distance = e.distance, p.eccentricity = e.eccentricity, p.mass = e.mass;
            p.is_gas_giant = e.is_gas_giant;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(e.index), p);
        } else if (e.kind == Kind::merge) {
            // A merge must name a planet that already exists. Events of any other kind (inject,
            // grow, bands, fail, skip) leave the list untouched.
            if (e.index >= list.size())
                return ::testing::AssertionFailure()
                       << "pass " << e.pass << ": merge into " << e.index << " of " << list.size();
            Planet& p = list[e.index];
            if (p.is_gas_giant != e.is_gas_giant)
                return ::testing::AssertionFailure() << "pass " << e.pass << ": a merge changed the planet's kind";
            p.distance = e.distance, p.eccentricity = e.eccentricity, p.mass = e.mass;
        }
    }
    return ::testing::AssertionSuccess();
}

// The list rebuilt from the events alone must equal the run's final planets, field by field and in
// order.
TEST(Formation, ReplayedInsertsAndMergesRebuildThePlanetList) {
    for (std::uint32_t seed : golden_and_more_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Told run(seed, false);
        std::vector<Planet> rebuilt;
        ASSERT_TRUE(replay(run.events(), rebuilt));
        ASSERT_EQ(run.g->planets.size(), rebuilt.size());
        for (std::size_t i = 0; i < rebuilt.size(); ++i) {
            const Planet& want = run.g->planets[i];
            ASSERT_TRUE(same_double(want.distance, rebuilt[i].distance)) << "planet " << i + 1;
            ASSERT_TRUE(same_double(want.eccentricity, rebuilt[i].eccentricity)) << "planet " << i + 1;
            ASSERT_TRUE(same_double(want.mass, rebuilt[i].mass)) << "planet " << i + 1;
            ASSERT_EQ(want.is_gas_giant, rebuilt[i].is_gas_giant) << "planet " << i + 1;
        }
    }
}

// Counts matches that do not overlap, because the search resumes after each match. Example: "aa"
// in "aaaa" counts 2, not 3.
std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(Formation, EventsCountWhatTheProgressLinesSay) {
    for (std::uint32_t seed : golden_and_more_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Told run(seed, false);
        // Each comparison adds 1 when it holds and 0 otherwise, so every event increments at most
        // one counter.
        std::size_t injected = 0, failed = 0, merged = 0, inserted = 0, skipped = 0;
        for (const AccretionEvent& e : run.events()) {
            injected += e.kind == Kind::inject;
            failed += e.kind == Kind::fail;
            merged += e.kind == Kind::merge;
            inserted += e.kind == Kind::insert;
            skipped += e.kind == Kind::skip;
        }
        ASSERT_EQ(count_of(run.progress, ".. Injecting protoplanet.\n"), injected);
        ASSERT_EQ(count_of(run.progress, ".. failed due to large neighbor.\n"), failed);
        ASSERT_EQ(count_of(run.progress, "Collision between two planetesimals!\n"), merged);
        // Every injected nucleus ends in exactly one outcome: it fails, merges or is inserted.
        ASSERT_EQ(injected, failed + merged + inserted);
        // Each pass begins with either a skip or an inject, never both, so the two together count
        // the passes.
        ASSERT_EQ(run.g->counts.accretion_passes, injected + skipped) << "one skip or one inject per pass";
    }
}

TEST(Formation, EveryPassTellsTheOrbitItDrew) {
    // The star's mass is the run's first draw; then each pass draws its
    // distance and its eccentricity.
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Draws are recorded here, because the events' orbits are compared with the draws'
        // results.
        Told run(seed, true);
        const double inj_lo = injection_inner_limit(run.g->star.mass_ratio);
        const double inj_hi = injection_outer_limit(run.g->star.mass_ratio);
        std::size_t passes = 0;
        for (const AccretionEvent& e : run.events()) {
            // Only skip and inject events open a pass. Grow, bands and outcome events belong to
            // the pass already open.
            if (e.kind != Kind::skip && e.kind != Kind::inject) continue;
            ++passes;
            // Passes are numbered from 1 with no gaps, matching the order in which their opening
            // events arrive.
            ASSERT_EQ(passes, e.pass);
            // Checks that index 2*pass exists before reading it. Example: pass 3 reads its
            // distance at 5 and its eccentricity at 6, so at least 7 results are needed.
            ASSERT_LT(2 * e.pass, run.draws.results.size());
            ASSERT_TRUE(same_double(run.draws.results[2 * e.pass - 1], e.distance)) << "pass " << e.pass;
            ASSERT_TRUE(same_double(run.draws.results[2 * e.pass], e.eccentricity)) << "pass " << e.pass;
            // The drawn distance must lie in the injection zone, bounds included.
            ASSERT_TRUE(e.distance >= inj_lo && e.distance <= inj_hi) << "pass " << e.pass;
        }
        EXPECT_EQ(run.g->counts.accretion_passes, passes);
    }
}

// Whether the bands cover [0, outer] without gap or overlap, with flags of 0
// or 1, and hold dust (gas) only where the disc before them did: what has
// been swept never comes back.
::testing::AssertionResult well_formed_disc(const std::vector<DiscBand>& now, const std::vector<DiscBand>& before,
                                            double outer) {
    // The bands must start exactly at 0 and end exactly at outer. An empty band list fails here.
    if (now.empty() || now.front().inner_edge != 0.0 || now.back().outer_edge != outer)
        return ::testing::AssertionFailure() << "the bands do not run from 0 to " << outer;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const DiscBand& b = now[i];
        // A band needs a positive width. Its outer edge must equal the next band's inner edge
        // exactly, which rules out both gaps and overlaps.
        if (!(b.inner_edge < b.outer_edge) || (i + 1 < now.size() && b.outer_edge != now[i + 1].inner_edge))
            return ::testing::AssertionFailure() << "band " << i << " is empty or not contiguous";
        // Or-ing the flags and masking off bit 0 leaves a nonzero value only if a flag is outside
        // 0 and 1. Example: has_dust 2 gives 2 & ~1 = 2.
        if ((b.has_dust | b.has_gas) & ~1)
            return ::testing::AssertionFailure() << "band " << i << ": a flag not 0 or 1";
        for (const DiscBand& old : before) {
            // The intervals overlap in the open sense, so bands that only touch at an edge are not
            // compared.
            bool overlaps = old.inner_edge < b.outer_edge && b.inner_edge < old.outer_edge;
            // Dust (or gas) in a band needs dust (or gas) in every earlier band it overlaps.
            if (overlaps && ((b.has_dust && !old.has_dust) || (b.has_gas && !old.has_gas)))
                return ::testing::AssertionFailure() << "band " << i << " holds what was swept before";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Formation, EachNucleusTellsItsGrowthTheDiscAndItsFateInOrder) {
    // inject, grow..., bands, then fail | insert | grow..., bands, merge.
    for (std::uint32_t seed : golden_and_more_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Told run(seed, false);
        const std::vector<AccretionEvent>& ev = run.events();
        const double star_mass = run.g->star.mass_ratio;
        const double outer = outer_dust_limit(star_mass);
        // The disc before the first pass is one band from 0 to the outer dust limit, holding both
        // dust and gas.
        std::vector<DiscBand> disc = {DiscBand{0.0, outer, 1, 1}};
        // Reads the sweeps of one growth and the disc it leaves; returns the
        // mass of the last sweep.
        auto growth = [&](std::size_t& i, std::uint64_t pass) -> double {
            double mass = 0;
            bool swept = false;
            // swept is set in the increment step, so it is true only if at least one grow event
            // was consumed. mass ends as the last sweep's mass.
            for (; i < ev.size() && ev[i].kind == Kind::grow; ++i, swept = true) {
                EXPECT_EQ(pass, ev[i].pass);
                EXPECT_TRUE(ev[i].inner_reach >= 0 && ev[i].inner_reach < ev[i].outer_reach) << "pass " << pass;
                EXPECT_GE(ev[i].mass, SEED_MASS) << "pass " << pass;
                mass = ev[i].mass;
            }
            EXPECT_TRUE(swept) << "pass " << pass << ": a growth without a sweep";
            EXPECT_TRUE(i < ev.size() && ev[i].kind == Kind::bands && ev[i].pass == pass)
                << "pass " << pass << ": no disc after the growth";
            // A missing bands event has already been reported above; the disc is checked and
            // replaced only when one is present.
            if (i < ev.size() && ev[i].kind == Kind::bands) {
                EXPECT_TRUE(well_formed_disc(ev[i].bands, disc, outer)) << "pass " << pass;
                disc = ev[i].bands;
                ++i;
            }
            return mass;
        };
        for (std::size_t i = 0; i < ev.size();) {
            const AccretionEvent& first = ev[i++];
            // A skipped pass has no events after its opening one.
            if (first.kind == Kind::skip) continue;
            ASSERT_EQ(Kind::inject, first.kind) << "pass " << first.pass << " starts with " << event_name(first.kind);
            EXPECT_GT(first.critical_mass, 0.0);
            EXPECT_GT(first.dust_density, 0.0);
            const double grown = growth(i, first.pass);
            ASSERT_LT(i, ev.size()) << "pass " << first.pass << " has no outcome";
            const AccretionEvent& fate = ev[i];
            EXPECT_EQ(first.pass, fate.pass);
            // A failed nucleus must have stayed at its seed mass; any growth before a fail is an
            // error.
            if (fate.kind == Kind::fail) {
                EXPECT_EQ(SEED_MASS, grown) << "pass " << first.pass << ": dropped though it grew";
                ++i;
            } else if (fate.kind == Kind::insert) {
                EXPECT_TRUE(same_double(grown, fate.mass)) << "pass " << first.pass;
                EXPECT_TRUE(same_double(first.distance, fate.distance)) << "pass " << first.pass;
                EXPECT_TRUE(same_double(first.eccentricity, fate.eccentricity)) << "pass " << first.pass;
                EXPECT_EQ(fate.is_gas_giant, grown >= first.critical_mass ? 1 : 0) << "pass " << first.pass;
                ++i;
            } else {
                // Any other outcome must be a second growth, immediately followed by the merge.
                // The merge's mass equals that growth's last sweep.
                ASSERT_EQ(Kind::grow, fate.kind) << "pass " << first.pass << ": " << event_name(fate.kind);
                const double merged = growth(i, first.pass);
                ASSERT_LT(i, ev.size());
                ASSERT_EQ(Kind::merge, ev[i].kind) << "pass " << first.pass;
                EXPECT_TRUE(same_double(merged, ev[i].mass)) << "pass " << first.pass;
                ++i;
            }
        }
        // The run ends once no dust touches the injection zone.
        for (const DiscBand& b : disc)
            EXPECT_FALSE(b.has_dust && b.outer_edge >= injection_inner_limit(star_mass) &&
                         b.inner_edge <= injection_outer_limit(star_mass));
        // Stops at the first seed that failed, so one broken rule does not repeat its failures
        // over all 300-odd seeds.
        if (::testing::Test::HasFailure()) return;
    }
}

// An observed run must still produce the reference report and progress lines byte for byte.
TEST(Formation, WatchingChangesNoByteOfTheReferenceRuns) {
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Told run(seed, false);
        EXPECT_EQ(golden_file(seed, "New.System"), run.report);
        EXPECT_EQ(golden_file(seed, "stdout.txt"), run.progress);
        EXPECT_FALSE(run.events().empty());
        // Once the run returns, the state must no longer point at the recorder.
        EXPECT_EQ(nullptr, run.g->accretion_observer) << "the observer outlived its run";
    }
}

TEST(Formation, RecordedFormationIsTheSystemOfTheSeed) {
    Generator plain;
    for (std::uint32_t seed : golden_seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // record_formation must give the same system as a plain generator, and the same sequence
        // of event kinds and band counts as a Told run.
        const Formation f = record_formation(seed);
        EXPECT_EQ(format_report(plain.generate(seed)), format_report(f.system));
        Told run(seed, false);
        ASSERT_EQ(run.events().size(), f.events.size());
        for (std::size_t i = 0; i < f.events.size(); ++i) {
            ASSERT_EQ(run.events()[i].kind, f.events[i].kind) << "event " << i;
            ASSERT_EQ(run.events()[i].bands.size(), f.events[i].bands.size()) << "event " << i;
        }
    }
    // A generator that has told one run tells nothing of the next.
    Generator gen;
    Recorder recorder;
    System s;
    gen.generate(42, s, nullptr, &recorder);
    const std::size_t told = recorder.events.size();
    gen.generate(43, s);
    EXPECT_EQ(told, recorder.events.size());
}

}  // namespace
}  // namespace orrery::testing
