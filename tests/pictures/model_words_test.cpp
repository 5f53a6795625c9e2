// The words of the glossary and the worksheet, held to what the model does
// over the systems of seeds 1..2000: each statement they make is checked on
// every planet (or every accretion event) of those systems, and the marks of
// values no real planet could have are checked planet by planet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <orrery/formation.h>
#include <orrery/generator.h>
#include <orrery/pictures.h>

#include "picture_tools.h"
#include "pictures/xml.h"
#include "text/fixed_decimals.h"

namespace orrery::testing::model_words {
namespace {

constexpr std::uint32_t FIRST = 1, LAST = 2000;

bool mentions(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A glossary entry's text, by its term.
std::string meaning_of(const std::string& term) {
    const std::string g = glossary_html();
    const std::size_t dt = g.find("<dt>" + term);
    EXPECT_NE(dt, std::string::npos) << term;
    if (dt == std::string::npos) return "";
    const std::size_t dd = g.find("<dd>", dt);
    return g.substr(dd, g.find("</dd>", dd) - dd);
}

struct Formed {
    Formation formation;
    // For each planet of the final list: whether another body ran into it.
    std::vector<bool> merged;
};

// The formations of seeds 1..2000, once for the suite.
const std::vector<Formed>& formations() {
    static const std::vector<Formed> all = [] {
        std::vector<Formed> out;
        for (std::uint32_t seed = FIRST; seed <= LAST; ++seed) {
            Formed f{record_formation(seed), {}};
            for (const AccretionEvent& e : f.formation.events) {
                if (e.kind == AccretionEventKind::insert)
                    f.merged.insert(f.merged.begin() + static_cast<std::ptrdiff_t>(e.index), false);
                if (e.kind == AccretionEventKind::merge) f.merged.at(e.index) = true;
            }
            out.push_back(std::move(f));
        }
        return out;
    }();
    return all;
}

// "Smaller farther from the star and around brighter stars; about four Earth
// masses on a circular orbit at 1 AU from a star like the Sun": the critical
// mass each nucleus is given when it is injected, in the model's own events.
TEST(ModelWords, CriticalMassFallsWithDistanceAndWithLuminosity) {
    const std::string words = meaning_of("Critical mass");
    EXPECT_TRUE(mentions(words, "smaller farther from the star and around brighter stars")) << words;
    EXPECT_FALSE(mentions(words, "less farther out and around fainter stars")) << words;

    // Per system: the critical mass times periapsis^(3/4) depends on the star
    // alone; it must fall as the luminosity rises.
    std::vector<std::pair<double, double>> by_luminosity;  // luminosity, Earth masses at a periapsis of 1 AU
    std::size_t injects = 0;
    for (const Formed& f : formations()) {
        const double luminosity = f.formation.system.star.luminosity_ratio;
        std::vector<std::pair<double, double>> by_periapsis;
        double at_one_au = -1;
        for (const AccretionEvent& e : f.formation.events) {
            if (e.kind != AccretionEventKind::inject) continue;
            ++injects;
            const double periapsis = e.distance * (1 - e.eccentricity);
            by_periapsis.emplace_back(periapsis, e.critical_mass);
            const double scaled = e.critical_mass * std::pow(periapsis, 0.75) * EARTH_MASSES_PER_SOLAR_MASS;
            if (at_one_au < 0) at_one_au = scaled;
            EXPECT_NEAR(scaled, at_one_au, at_one_au * 1e-9) << "seed " << f.formation.system.seed;
        }
        if (at_one_au > 0) by_luminosity.emplace_back(luminosity, at_one_au);
        std::sort(by_periapsis.begin(), by_periapsis.end());
        for (std::size_t i = 1; i < by_periapsis.size(); ++i)
            if (by_periapsis[i].first > by_periapsis[i - 1].first)
                EXPECT_LT(by_periapsis[i].second, by_periapsis[i - 1].second)
                    << "seed " << f.formation.system.seed << ": not smaller farther out";
    }
    EXPECT_GT(injects, 10000u);
    std::sort(by_luminosity.begin(), by_luminosity.end());
    ASSERT_GT(by_luminosity.size(), 1000u);
    for (std::size_t i = 1; i < by_luminosity.size(); ++i)
        if (by_luminosity[i].first > by_luminosity[i - 1].first)
            EXPECT_LT(by_luminosity[i].second, by_luminosity[i - 1].second)
                << "luminosity " << by_luminosity[i].first << ": not smaller around a brighter star";
    // The faintest star's is the largest.
    EXPECT_GT(by_luminosity.front().second, by_luminosity.back().second);
    for (const auto& [luminosity, at_one_au] : by_luminosity)
        if (std::fabs(luminosity - 1) < 0.05) EXPECT_NEAR(at_one_au, 4.0, 0.2) << "luminosity " << luminosity;
}

// "A planet that was heavier than the critical mass when it first formed":
// the kind is set by the insert and kept by every merge, so a rocky planet
// can end heavier than the critical mass at its orbit (and only after a
// collision).
TEST(ModelWords, KindIsSetWhenAPlanetFormsAndKeptThroughCollisions) {
    const std::string words = meaning_of("Gas giant");
    EXPECT_TRUE(mentions(words, "heavier than the critical mass when it first formed")) << words;
    EXPECT_TRUE(mentions(words, "keeps its kind")) << words;
    EXPECT_TRUE(mentions(words, "no surface gravity")) << words;
    std::size_t rocky_over = 0;
    for (const Formed& f : formations()) {
        const System& s = f.formation.system;
        double critical = 0;
        std::vector<int> kinds;
        for (const AccretionEvent& e : f.formation.events) {
            if (e.kind == AccretionEventKind::inject) critical = e.critical_mass;
            if (e.kind == AccretionEventKind::insert) {
                EXPECT_EQ(e.is_gas_giant, e.mass >= critical ? 1 : 0) << "seed " << s.seed << " pass " << e.pass;
                kinds.insert(kinds.begin() + static_cast<std::ptrdiff_t>(e.index), e.is_gas_giant);
            }
            if (e.kind == AccretionEventKind::merge)
                EXPECT_EQ(e.is_gas_giant, kinds.at(e.index)) << "seed " << s.seed << ": a merge changed a kind";
        }
        ASSERT_EQ(f.merged.size(), s.planets.size());
        for (std::size_t i = 0; i < s.planets.size(); ++i) {
            const Planet& p = s.planets[i];
            const bool over = p.mass > critical_mass_at_orbit(s.star, p);
            if (!p.is_gas_giant && over) {
                ++rocky_over;
                EXPECT_TRUE(f.merged[i]) << "seed " << s.seed << " planet " << i + 1
                                         << ": rocky above the critical mass without a collision";
            }
        }
    }
    EXPECT_GT(rocky_over, 0u);
}

// The star's words: luminosity from mass, the ecosphere at the square root
// of the luminosity (where the star warms a planet as the Sun warms the
// Earth), shaded from 0.93 times it; eccentricities from 0 up to 1.
TEST(ModelWords, StarEcosphereAndOrbitsAreAsTheGlossarySays) {
    EXPECT_TRUE(mentions(meaning_of("Luminosity"), "a heavier star is much brighter"));
    EXPECT_TRUE(mentions(meaning_of("Ecosphere"), "square root of the luminosity"));
    EXPECT_TRUE(mentions(meaning_of("Ecosphere"), "0.93 times"));
    std::vector<std::pair<double, double>> stars;
    for (const Formed& f : formations()) {
        const System& s = f.formation.system;
        stars.emplace_back(s.star.mass_ratio, s.star.luminosity_ratio);
        EXPECT_NEAR(s.star.ecosphere_radius, std::sqrt(s.star.luminosity_ratio), 1e-12 * s.star.ecosphere_radius);
        EXPECT_NEAR(s.star.greenhouse_radius, 0.93 * s.star.ecosphere_radius, 1e-12);
        for (const Planet& p : s.planets) {
            EXPECT_GE(p.eccentricity, 0.0);
            EXPECT_LT(p.eccentricity, 1.0);
        }
    }
    std::sort(stars.begin(), stars.end());
    for (std::size_t i = 1; i < stars.size(); ++i)
        if (stars[i].first > stars[i - 1].first) EXPECT_GT(stars[i].second, stars[i - 1].second);
}

// "Between 0 and 1 for a real planet; the model's draw can fall below 0,
// down to about -0.25"; and the runaway greenhouse as the model has it.
TEST(ModelWords, AlbedoAndRunawayGreenhouseAreAsTheGlossarySays) {
    const std::string albedo = meaning_of("Albedo");
    EXPECT_TRUE(mentions(albedo,
                         "can fall below 0 (down to about \xE2\x88\x92"
                         "0.25)"))
        << albedo;
    EXPECT_FALSE(mentions(albedo, "from 0 (none) to 1 (all)")) << "the old range, which the model leaves";
    const std::string runaway = meaning_of("Runaway greenhouse");
    EXPECT_TRUE(mentions(runaway, "boils the oceans away")) << runaway;
    double lowest = 1, highest = 0;
    std::vector<double> runaway_volatiles, other_volatiles, runaway_boiling, other_boiling;
    bool hot_and_wet = false;
    for (const Formed& f : formations()) {
        const System& s = f.formation.system;
        for (const Planet& p : s.planets) {
            lowest = std::min(lowest, p.albedo);
            highest = std::max(highest, p.albedo);
            if (p.is_gas_giant || !(p.surface_pressure > 1e-5)) continue;
            if (has_runaway_greenhouse(p)) {
                EXPECT_LT(p.distance, s.star.greenhouse_radius) << "seed " << s.seed;
                EXPECT_EQ(p.orbit_zone, 1) << "seed " << s.seed;
                runaway_volatiles.push_back(p.volatile_inventory);
                runaway_boiling.push_back(p.boiling_point);
                hot_and_wet = hot_and_wet || (p.surface_temp - 273.0 > 100 && p.hydrosphere > 0.5);
            } else {
                other_volatiles.push_back(p.volatile_inventory);
                other_boiling.push_back(p.boiling_point);
            }
        }
    }
    EXPECT_LT(lowest, 0.0);
    EXPECT_GT(lowest, -0.25) << "lower than the glossary says";
    EXPECT_LT(lowest, -0.2) << "not 'about -0.25' any more";
    EXPECT_LE(highest, 1.0);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    ASSERT_FALSE(runaway_volatiles.empty());
    EXPECT_GT(median(runaway_volatiles), 10 * median(other_volatiles))
        << "a hundred times more of its volatile gases";
    EXPECT_GT(median(runaway_boiling), median(other_boiling) + 50) << "a much higher boiling point";
    EXPECT_TRUE(hot_and_wet) << "no planet very hot and covered in water";
}

// The worksheet's answers on every system of seeds 1..2000: the gas giants
// named with the rule as the model has it, any rocky planet past the
// critical mass named and explained, and the year as Kepler's law gives it
// ("more slowly the farther from its star and the lighter the star").
TEST(ModelWords, WorksheetAnswersFollowTheModelsRules) {
    for (const Formed& f : formations()) {
        const System& s = f.formation.system;
        SCOPED_TRACE("seed " + std::to_string(s.seed));
        const std::vector<WorksheetItem> items = worksheet_items(s);
        const WorksheetItem* giants = nullptr;
        for (const WorksheetItem& it : items)
            if (mentions(it.question, "gas giants")) giants = &it;
        ASSERT_NE(giants, nullptr);
        EXPECT_FALSE(mentions(giants->answer, "fainter")) << giants->answer;
        EXPECT_TRUE(mentions(giants->answer, "when it first formed") || mentions(giants->answer, "when it formed"))
            << giants->answer;
        EXPECT_TRUE(mentions(giants->answer, "luminosity is " + fixed(s.star.luminosity_ratio, 3)));
        std::vector<int> rocky_over;
        for (std::size_t i = 0; i < s.planets.size(); ++i) {
            const Planet& p = s.planets[i];
            if (!p.is_gas_giant && p.mass > critical_mass_at_orbit(s.star, p))
                rocky_over.push_back(static_cast<int>(i + 1));
            // Kepler's third law: a year in Earth years is the square root
            // of the distance cubed over the star's mass (planet's mass
            // added).
            const double kepler = std::sqrt(p.distance * p.distance * p.distance / (s.star.mass_ratio + p.mass));
            EXPECT_NEAR(p.year_days / 365.25, kepler, kepler * 2e-3) << "planet " << i + 1;
        }
        EXPECT_EQ(mentions(giants->answer, "rocky but heavier than the critical mass"), !rocky_over.empty())
            << giants->answer;
        for (int n : rocky_over) {
            const std::string number = std::to_string(n);
            EXPECT_TRUE(mentions(giants->answer, " " + number + " ") ||
                        mentions(giants->answer, " " + number + ",") || mentions(giants->answer, "Planet " + number))
                << "planet " << n << ": " << giants->answer;
        }
    }
}

// Each departure found exactly where its condition holds, the table's mark
// and note on the planet's row, no airless planet called temperate, and the
// shares the pages give equal to a fresh count.
TEST(ModelWords, DeparturesAreMarkedWhereTheyHappenAndCountedRightly) {
    using K = PlanetDeparture::Kind;
    DepartureCensus counted;
    for (const Formed& f : formations()) {
        const System& s = f.formation.system;
        const std::string table = planets_html(s);
        std::vector<bool> seen(DEPARTURE_KINDS, false);
        std::size_t row_at = 0;
        for (std::size_t i = 0; i < s.planets.size(); ++i) {
            const Planet& p = s.planets[i];
            const double c = p.surface_temp - 273.0;
            const bool rocky = !p.is_gas_giant;
            std::vector<K> expected;
            if (rocky && p.mass > critical_mass_at_orbit(s.star, p) && p.mass * EARTH_MASSES_PER_SOLAR_MASS > 50)
                expected.push_back(K::rocky_above_critical_mass);
            if (p.albedo < 0) expected.push_back(K::negative_albedo);
            if (rocky && p.hydrosphere > 0 && c > 373.946) expected.push_back(K::liquid_above_critical_point);
            if (rocky && p.hydrosphere > 0.5 && has_runaway_greenhouse(p))
                expected.push_back(K::ocean_in_runaway_greenhouse);
            if (rocky && p.hydrosphere > 0 && c < 0) expected.push_back(K::liquid_below_freezing);
            if (rocky && p.hydrosphere + p.ice_cover > 1) expected.push_back(K::water_and_ice_over_whole_surface);
            std::vector<K> found;
            const std::vector<PlanetDeparture> departures = planet_departures(s.star, p);
            for (const PlanetDeparture& d : departures) found.push_back(d.kind);
            EXPECT_EQ(found, expected) << "seed " << s.seed << " planet " << i + 1;
            counted.planets += 1;
            for (K k : found) {
                counted.counts[static_cast<std::size_t>(k)].planets += 1;
                seen[static_cast<std::size_t>(k)] = true;
            }
            // The planet's row: a mark where it departs, and its notes.
            row_at = table.find("<th scope=\"row\">" + std::to_string(i + 1) + "</th>", row_at);
            ASSERT_NE(row_at, std::string::npos);
            const std::string row = table.substr(row_at, table.find("</tr>", row_at) - row_at);
            EXPECT_EQ(mentions(row, "class=\"departs\""), !departures.empty()) << "seed " << s.seed << ": " << row;
            for (const PlanetDeparture& d : departures) EXPECT_TRUE(mentions(row, xml_escape(d.note))) << row;
            const std::size_t kind = row.find("</span>", row.find("<td class=\"text kind\">"));
            const std::string kind_text = row.substr(kind, row.find("</td>", kind) - kind);
            if (rocky && !(p.surface_pressure > 1e-5)) EXPECT_FALSE(mentions(kind_text, "temperate")) << row;
        }
        counted.systems += 1;
        for (std::size_t k = 0; k < DEPARTURE_KINDS; ++k) counted.counts[k].systems += seen[k];
    }
    const DepartureCensus reference = reference_departure_census();
    EXPECT_EQ(reference.first_seed, FIRST);
    EXPECT_EQ(reference.last_seed, LAST);
    EXPECT_EQ(reference.systems, counted.systems);
    EXPECT_EQ(reference.planets, counted.planets);
    for (std::size_t k = 0; k < DEPARTURE_KINDS; ++k) {
        EXPECT_EQ(reference.counts[k].planets, counted.counts[k].planets)
            << departure_title(PlanetDeparture::Kind(k));
        EXPECT_EQ(reference.counts[k].systems, counted.counts[k].systems)
            << departure_title(PlanetDeparture::Kind(k));
        EXPECT_GT(counted.counts[k].planets, 0u) << "a kind that never happens";
    }
    const DepartureCensus fresh = count_departures(FIRST, LAST);
    EXPECT_EQ(fresh.planets, counted.planets);
    for (std::size_t k = 0; k < DEPARTURE_KINDS; ++k) EXPECT_EQ(fresh.counts[k].planets, counted.counts[k].planets);
}

// The notes the issue quotes, on the pages of their seeds, and the section
// that gives the shares, reachable from every page by its link.
TEST(ModelWords, PagesCarryTheNotesAndTheSectionOnDepartures) {
    const std::string hot = system_page(make_system(294));
    EXPECT_TRUE(mentions(hot,
                         "the model keeps this ocean liquid at 413 \xC2\xB0"
                         "C; real water cannot be liquid above 374 \xC2\xB0"
                         "C"));
    EXPECT_TRUE(mentions(system_page(make_system(711)),
                         "the model keeps this water liquid at \xE2\x88\x92"
                         "0.7 \xC2\xB0"
                         "C"));
    EXPECT_TRUE(mentions(system_page(make_system(1)),
                         "an albedo of \xE2\x88\x92"
                         "0.042"));
    const System a = make_system(42), b = make_system(7);
    for (const std::string& page :
         {system_page(a), comparison_page(a, b), worksheet_page(a), story_page(record_formation(42)), poster_page(a),
          class_set_page({a, b}), system_page(solar_system())}) {
        EXPECT_TRUE(mentions(page, "<a href=\"#differs\">Where this model differs from real planets</a>"));
        EXPECT_TRUE(mentions(page, "<section id=\"differs\""));
        EXPECT_TRUE(mentions(page, "5 of 24189 planets (0.02%)"));
        EXPECT_TRUE(mentions(page, "orrery-lab differs --seeds 1..2000"));
    }
    // The page of orrery-lab differs gives the shares of the seeds it counts.
    const std::string few = departures_page(count_departures(1, 20));
    EXPECT_TRUE(mentions(few, "seeds 1 to 20"));
    EXPECT_FALSE(mentions(few, "of 24189 planets"));
}

}  // namespace
}  // namespace orrery::testing::model_words
