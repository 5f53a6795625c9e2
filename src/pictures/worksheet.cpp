// A worksheet for a class: questions about one system, the values to answer
// them from, and the answers for the teacher on a page of their own, so that
// the sheet a pupil is given holds no answer. Every answer is read from the
// system, so every seed makes its own worksheet.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/pictures.h>
#include <orrery/system.h>

#include "pictures/classroom.h"
#include "pictures/departure_marks.h"
#include "pictures/diagram.h"
#include "pictures/xml.h"

namespace orrery {
namespace {

// Sheets that print on A4 and on Letter alike with a browser's default
// settings, and fit a phone 360 pixels wide without scrolling sideways.
constexpr char STYLE[] = R"(
:root { color-scheme: light; }
body { margin: 0; background: #FFFFFF; color: #1A1A1A;
  font: 15px/1.4 'DejaVu Sans', 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif; }
.sheet { max-width: 48em; margin: 0 auto; padding: 16px; }
.sheet + .sheet { border-top: 2px dashed #BBBBBB; margin-top: 2em; }
h1 { font-size: 1.45em; margin: 0.2em 0 0.3em; }
h2 { font-size: 1.1em; margin: 1em 0 0.3em; }
p.who { display: flex; gap: 2em; margin: 0.3em 0 0.6em; }
p.who span { flex: 1; border-bottom: 1px solid #1A1A1A; padding-bottom: 0.1em; }
.sheet dl.star { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: 0.1em 1em; margin: 0.3em 0; }
.sheet dl.star dt { font-weight: bold; }
.sheet dl.star dd { margin: 0; white-space: normal; }
.sheet figure.diagram { margin: 0.6em 0 0.2em; }
.sheet ul.diagram-legend { font-size: 0.85em; }
table.values { width: auto; border-collapse: collapse; font-variant-numeric: tabular-nums; font-size: 0.92em;
  margin: 0.3em 0; }
table.values th, table.values td { padding: 0.18em 0.6em; border-bottom: 1px solid #CCCCCC; text-align: right;
  white-space: nowrap; }
table.values th { background: #F2F2F2; vertical-align: bottom; white-space: normal; hyphens: auto; }
table.values th .unit { display: block; font-weight: normal; color: #555555; font-size: 0.9em; }
table.values td.none { color: #777777; text-align: center; }
.sheet dl.glossary { font-size: 0.9em; }
.sheet dl.glossary dt { font-weight: bold; margin-top: 0.4em; }
.sheet dl.glossary dd { margin: 0.05em 0 0 1.2em; }
ol.questions { padding-left: 1.6em; margin: 0.3em 0; }
ol.questions li { margin: 0.5em 0 0; }
/* Writing lines as rules, not a background: a browser prints rules with its
   default settings, where it leaves backgrounds out. */
ol.questions .lines { display: block; margin-top: 0.1em; }
ol.questions .line { display: block; height: 1.4em; border-bottom: 1px solid #999999; }
ol.answers li { margin: 0.6em 0 0; }
ol.answers .answer { display: block; margin-top: 0.15em; padding-left: 0.8em; border-left: 4px solid #009E73; }
p.print, main > p.differs-link { max-width: 48em; margin: 0.5em auto; padding: 0 16px; }
p.print button { font: inherit; padding: 0.35em 0.9em; }
footer { margin-top: 1em; color: #666666; font-size: 0.8em; }
sup.departs { color: #B3261E; font-weight: bold; }
p.departs { font-size: 0.85em; color: #444444; margin: 0.2em 0; }
section.differs { max-width: 48em; margin: 2em auto 0; padding: 16px; border-top: 2px dashed #BBBBBB; }
section.differs h2 { font-size: 1.2em; }
/* A phone: the values' table keeps to the screen's width. */
@media (max-width: 480px) {
  body { font-size: 14px; }
  .sheet { padding: 8px; }
  table.values { font-size: 0.76em; }
  table.values th, table.values td { padding: 0.15em 0.12em; }
  p.who { gap: 1em; }
}
@page { margin: 12mm; }
@media print {
  body { font-size: 10pt; line-height: 1.3; }
  h1 { font-size: 15pt; }
  h2 { margin-top: 0.6em; font-size: 11pt; }
  p.intro { display: none; }
  .sheet figure.diagram svg.diagram-view { width: 66%; }
  .sheet table.comparison { font-size: 8.5pt; margin-top: 0.3em; }
  .sheet table.comparison td, .sheet table.comparison th { padding: 0 0.6em; line-height: 1.2; }
  .sheet table.comparison caption { padding-bottom: 0.1em; }
  /* The values on one side of the paper, the key terms and the questions
     on the other. */
  .sheet h2.terms { break-before: page; page-break-before: always; margin-top: 0; }
  /* About 6 mm apart, as narrow-ruled paper. */
  ol.questions .line { height: 1.7em; }
  .sheet ul.diagram-legend { font-size: 7.5pt; margin: 0.1em 0 0.2em; }
  table.values { font-size: 8.5pt; line-height: 1.2; }
  table.values th, table.values td { padding: 0 0.5em; }
  .sheet dl.glossary { font-size: 7.5pt; line-height: 1.2; column-count: 2; column-gap: 1.5em; }
  .sheet dl.glossary dt { break-after: avoid; page-break-after: avoid; margin-top: 0; padding-top: 0.3em; }
  ol.questions li { margin-top: 0.35em; }
  .sheet { max-width: none; padding: 0; }
  .sheet + .sheet { border-top: none; margin-top: 0; break-before: page; page-break-before: always; }
  p.print, p.differs-link, section.differs { display: none; }
  ol.questions li, .sheet dl.glossary dd { break-inside: avoid; page-break-inside: avoid; }
  table { break-inside: avoid; page-break-inside: avoid; }
}
)";

// Marks a value in the table that no real planet could have, both in the cell (value_cell) and at
// the start of the note under the table.
constexpr char DAGGER[] = "\xE2\x80\xA0";
// Fills the temperature and water cells of a gas giant, whose cells carry the title "no solid
// surface".
constexpr char DASH[] = "\xE2\x80\x94";
// Unit that follows every Celsius figure. It is split into two literals so that the letter C is
// not read as one more hex digit of the escape before it.
constexpr char DEGREES_C[] =
    "\xC2\xB0"
    "C";

// Planet masses are held in solar masses. Every mass the sheet prints goes through this one
// conversion, so the table and the answers agree.
double earth_masses(const Planet& p) { return p.mass * EARTH_MASSES_PER_SOLAR_MASS; }

// The same text fills the table's mass column and the heaviest-planet answers, so a pupil can find
// the answer's number in the table.
std::string mass_text(const Planet& p) { return fixed_significant(earth_masses(p), 1, 3); }

// "Planet 3", "Planets 3 and 5", "Planets 2, 4 and 7".
std::string planets_text(const std::vector<int>& numbers) {
    // Only a single number takes the singular. An empty vector would leave "Planets " with nothing
    // after it, so each caller here checks its list is non-empty first.
    std::string s = numbers.size() == 1 ? "Planet " : "Planets ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // A separator goes before every number but the first: ", " between numbers and " and "
        // before the last. For {2, 4, 7}: "Planets 2", then ", 4", then " and 7".
        if (i) s += (i + 1 == numbers.size()) ? " and " : ", ";
        s += std::to_string(numbers[i]);
    }
    return s;
}

// Joins parts the same way as planets_text, but with no prefix. It is used for the ecosphere
// distances and the wet planets. An empty list gives an empty string.
std::string list_text(const std::vector<std::string>& parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) s += (i + 1 == parts.size()) ? " and " : ", ";
        s += parts[i];
    }
    return s;
}

std::string ecosphere_range(const Star& star) {
    // Inner edge is the greenhouse radius; outer edge is the ecosphere radius scaled by
    // ECOSPHERE_OUTER_EDGE; both to two decimals. The question, its fallback answer, the
    // comparison and the star's values all print this same text.
    return fixed(star.greenhouse_radius, 2) + " to " + fixed(star.ecosphere_radius * ECOSPHERE_OUTER_EDGE, 2) + " AU";
}

// Any nonzero is_gas_giant counts once.
std::size_t giants_in(const System& s) {
    std::size_t n = 0;
    for (const Planet& p : s.planets) n += p.is_gas_giant != 0;
    return n;
}

// Index from 0 of the first planet of greatest mass; the strict > keeps the earlier of two equal
// masses. On an empty list it returns 0, so it is only called for a system that has planets.
std::size_t heaviest_in(const System& s) {
    std::size_t heaviest = 0;
    for (std::size_t i = 1; i < s.planets.size(); ++i)
        if (s.planets[i].mass > s.planets[heaviest].mass) heaviest = i;
    return heaviest;
}

// The system beside ours, from the values of the table on the sheet.
WorksheetItem differs_from_ours(const System& system) {
    // Rebuilt on each call. Its star and planets are "ours" in every comparison below.
    const System sol = solar_system();
    const Star& star = system.star;
    WorksheetItem it;
    it.question =
        "How does this system differ from ours? Compare its star, its ecosphere, how many planets and giants it has "
        "with the Solar System's in the table.";
    // Picks the first word when x is greater than ours and the second when smaller; "the same as"
    // comes only on exact equality. A star of 0.8 solar masses against 1.0 reads "lighter than".
    auto than = [](double x, double ours, const char* more, const char* less) {
        return std::string(x > ours ? more : x < ours ? less : "the same as");
    };
    const std::size_t n = system.planets.size(), giants = giants_in(system);
    const std::size_t heavy = heaviest_in(system), sol_heavy = heaviest_in(sol);
    // Points the item at the heaviest planet, numbered from 1, which is the planet the answer
    // names.
    it.planets = {static_cast<int>(heavy + 1)};
    // Every clause prints a value the sheet shows: star mass and luminosity to three decimals,
    // both ecospheres as ecosphere_range prints them, and counts with singular forms for one. The
    // ecosphere's direction compares ecosphere_radius with 1.0.
    it.answer = "Its star has " + fixed(star.mass_ratio, 3) + " solar masses, " +
                than(star.mass_ratio, 1.0, "heavier than", "lighter than") + " the Sun, and shines " +
                fixed(star.luminosity_ratio, 3) + " times as brightly, so its ecosphere (" + ecosphere_range(star) +
                ") lies " + than(star.ecosphere_radius, 1.0, "farther out than", "nearer in than") +
                " the Sun's (" + ecosphere_range(sol.star) + "). It has " + std::to_string(n) +
                (n == 1 ? " planet" : " planets") + ", " + std::to_string(giants) +
                (giants == 1 ? " of them a gas giant" : " of them gas giants") + ", against our " +
                std::to_string(sol.planets.size()) + " planets and " + std::to_string(giants_in(sol)) +
                " gas giants. Its heaviest planet, planet " + std::to_string(heavy + 1) + ", has " +
                mass_text(system.planets[heavy]) + " Earth masses; ours, " + planet_label(sol, sol_heavy) + ", has " +
                mass_text(sol.planets[sol_heavy]) + ".";
    return it;
}

}  // namespace

// The pupil's sheet, the answers page and key_terms each build this list anew from the same
// system, so their questions match. Items come in a fixed order; the comparison with ours is last.
std::vector<WorksheetItem> worksheet_items(const System& system) {
    const Star& star = system.star;
    const std::vector<Planet>& planets = system.planets;
    std::vector<WorksheetItem> items;
    // With no planets there is only this one question. Returning here keeps the blocks below,
    // which index planets[0] or take seed % size, from running on an empty list.
    if (planets.empty()) {
        items.push_back({"How many planets formed around this star?",
                         "None: the disc's dust was swept up without leaving a planet.",
                         {}});
        return items;
    }

    {
        WorksheetItem it;
        it.question = "The ecosphere of this star reaches from " + ecosphere_range(star) +
                      ". Which planets lie in it?";
        std::vector<std::string> where;
        // Planets for which in_ecosphere holds are collected in list order. Each gets its number
        // from 1 and its distance to two decimals, so it.planets and where pair up index by index.
        for (std::size_t i = 0; i < planets.size(); ++i)
            if (in_ecosphere(star, planets[i])) {
                it.planets.push_back(static_cast<int>(i + 1));
                where.push_back(fixed(planets[i].distance, 2));
            }
        // When no planet lies inside, the answer names the planet nearest the middle of the
        // printed range, so "none" still comes with the closest planet.
        if (it.planets.empty()) {
            std::size_t nearest = 0;
            double gap = -1;
            // The middle of the two printed edges: for a range of 0.80 to 1.40 AU it is 1.10.
            const double middle = (star.greenhouse_radius + star.ecosphere_radius * ECOSPHERE_OUTER_EDGE) / 2;
            for (std::size_t i = 0; i < planets.size(); ++i) {
                // An absolute difference written with max and min: a distance of 2.0 against a
                // middle of 1.1 gives 0.9.
                const double d = std::max(planets[i].distance, middle) - std::min(planets[i].distance, middle);
                // gap starts at -1, meaning none yet, so the first planet always takes it. The
                // strict < keeps the earlier planet on a tie.
                if (gap < 0 || d < gap) gap = d, nearest = i;
            }
            it.answer = "None: no planet's distance lies between " + ecosphere_range(star) +
                        ". The nearest to it is planet " + std::to_string(nearest + 1) + ", at " +
                        fixed(planets[nearest].distance, 2) + " AU.";
        } else {
            // Planets 2 and 3 at 0.95 and 1.21 AU give "Planets 2 and 3, at 0.95 and 1.21 AU."
            it.answer = planets_text(it.planets) + ", at " + list_text(where) + " AU.";
        }
        items.push_back(it);
    }
    {
        // The same choice as heaviest_in: the first planet of greatest mass.
        std::size_t heaviest = 0;
        for (std::size_t i = 1; i < planets.size(); ++i)
            if (planets[i].mass > planets[heaviest].mass) heaviest = i;
        WorksheetItem it;
        it.question = "Which planet is the heaviest? How many Earths would it take to balance it?";
        it.planets = {static_cast<int>(heaviest + 1)};
        // The balance count formats the same Earth-mass value a second way, with
        // fixed_significant's 0 and 2 in place of mass_text's 1 and 3.
        it.answer = "Planet " + std::to_string(heaviest + 1) + ": " + mass_text(planets[heaviest]) +
                    " Earth masses, so about " + fixed_significant(earth_masses(planets[heaviest]), 0, 2) +
                    " Earths.";
        items.push_back(it);
    }
    {
        // A different planet from seed to seed.
        const std::size_t n = system.seed % planets.size();
        // The planet picked just above is the seed modulo the planet count: seed 17 with 5 planets
        // gives index 2, asked as planet 3. The list is non-empty here, so the modulo never
        // divides by zero.
        const Planet& p = planets[n];
        WorksheetItem it;
        it.question = "How long is a year on planet " + std::to_string(n + 1) +
                      ", in Earth days and in Earth years? Is it longer or shorter than ours, and why?";
        it.planets = {static_cast<int>(n + 1)};
        // Each comparison is strict and takes the second word on equality. Years compare with
        // 365.25 days, distance with 1 AU and star mass with 1 solar mass. A year of exactly
        // 365.25 days therefore reads "shorter".
        it.answer = fixed(p.year_days, 1) + " days, or " + fixed(p.year_days / 365.25, 2) + " Earth years (of " +
                    "365.25 days). It is " + (p.year_days > 365.25 ? "longer" : "shorter") + " than ours. Planet " +
                    std::to_string(n + 1) + " is " + fixed(p.distance, 2) + " AU from its star, " +
                    (p.distance > 1.0 ? "farther" : "nearer") + " than the Earth is from the Sun, and its star has " +
                    fixed(star.mass_ratio, 2) + " solar masses, " + (star.mass_ratio > 1.0 ? "heavier" : "lighter") +
                    " than the Sun. A planet goes round more slowly the farther it is from its star and the "
                    "lighter the star.";
        items.push_back(it);
    }
    {
        WorksheetItem it;
        it.question =
            "Which planets would be gas giants? Why did they become giants when the others did not? Think of the "
            "critical mass.";
        // Both start at -1, meaning none seen. lightest_giant takes the first giant's mass, and
        // heaviest_rock rises with any rocky mass. Either one stays -1 only when no planet is of
        // its kind.
        double lightest_giant = -1, heaviest_rock = -1;
        for (std::size_t i = 0; i < planets.size(); ++i) {
            const double m = earth_masses(planets[i]);
            if (planets[i].is_gas_giant) {
                it.planets.push_back(static_cast<int>(i + 1));
                if (lightest_giant < 0 || m < lightest_giant) lightest_giant = m;
            } else if (m > heaviest_rock) {
                heaviest_rock = m;
            }
        }
        // The same explanation ends both answers; only the luminosity figure changes with the
        // star.
        const std::string rule =
            "A planet that was heavier than the critical mass when it first formed held on to the disc's gas as well "
            "as its dust, and gathered a deep atmosphere of it. In this model the critical mass is smaller farther "
            "from the star and around a brighter star (this one's luminosity is " +
            fixed(star.luminosity_ratio, 3) + ", the Sun's 1).";
        // With no giants every planet is rocky, and the list is non-empty, so heaviest_rock holds
        // a real mass here.
        if (it.planets.empty()) {
            it.answer = "None. No planet was heavier than the critical mass when it formed; the heaviest now has " +
                        fixed_significant(heaviest_rock, 1, 3) + " Earth masses. " + rule;
        } else {
            // The contrast is the lightest giant against the heaviest rocky planet. When every
            // planet is a giant, heaviest_rock is still -1 and the answer says there is no rocky
            // planet.
            it.answer = planets_text(it.planets) + ". " + rule + " Here the lightest gas giant has " +
                        fixed_significant(lightest_giant, 1, 3) + " Earth masses" +
                        (heaviest_rock >= 0
                             ? ", the heaviest rocky planet " + fixed_significant(heaviest_rock, 1, 3) + "."
                             : std::string(", and there is no rocky planet."));
        }
        // A rocky planet past the critical mass at its orbit: the model keeps
        // a planet's kind through collisions, which the answer says rather
        // than leaving the rule contradicted.
        std::vector<int> rocky_over;
        // Tests each rocky planet's present mass, not its mass at formation, against the critical
        // mass at its orbit.
        for (std::size_t i = 0; i < planets.size(); ++i)
            if (!planets[i].is_gas_giant && planets[i].mass > critical_mass_at_orbit(star, planets[i]))
                rocky_over.push_back(static_cast<int>(i + 1));
        // Singular and plural forms follow the count together: one planet reads "is ... its orbit:
        // it was", more read "are ... their orbit: they were".
        if (!rocky_over.empty())
            it.answer += " " + planets_text(rocky_over) + (rocky_over.size() == 1 ? " is" : " are") +
                         " rocky but heavier than the critical mass at " +
                         (rocky_over.size() == 1 ? "its" : "their") +
                         " orbit: " + (rocky_over.size() == 1 ? "it was" : "they were") +
                         " lighter when first formed, and the model keeps a planet's kind when other bodies run "
                         "into it later.";
        items.push_back(it);
    }
    {
        // The temperature and water columns: which planets show water, and
        // whether real water could be liquid there, as the departures say.
        WorksheetItem it;
        it.question =
            "Which planets have water on their surface? How warm is each of them, and could real water be liquid "
            "there?";
        // wet holds one description per planet with water; notes holds the departure notes that
        // concern the water column.
        std::vector<std::string> wet, notes;
        for (std::size_t i = 0; i < planets.size(); ++i) {
            const Planet& p = planets[i];
            // Skips gas giants and any hydrosphere not above zero. The negated test also skips a
            // NaN hydrosphere.
            if (p.is_gas_giant || !(p.hydrosphere > 0.0)) continue;
            it.planets.push_back(static_cast<int>(i + 1));
            // Water is a percent of the surface and temperature is kelvins minus 273, both to one
            // decimal. A hydrosphere of 0.71 at 288 K reads "planet 3 (71.0% at 15.0" degrees C.
            wet.push_back("planet " + std::to_string(i + 1) + " (" + fixed(p.hydrosphere * 100.0, 1) + "% at " +
                          fixed(p.surface_temp - 273.0, 1) + " " + DEGREES_C + ")");
            // Each departure is passed to marked_columns alone, so only a note whose own marks
            // include the water column is kept.
            for (const PlanetDeparture& d : planet_departures(star, p))
                if (marked_columns({d}) & MARK_WATER) notes.push_back("planet " + std::to_string(i + 1) + ": " + d.note);
        }
        if (wet.empty()) {
            it.answer = "None: no rocky planet here has water on its surface.";
        } else {
            it.answer = list_text(wet) + ". " +
                        "At the Earth's air pressure water is liquid between 0 and 100 " + DEGREES_C +
                        "; under thicker air it boils hotter, but above 374 " + DEGREES_C +
                        " no water is liquid at any pressure.";
            // The text opens with the first wet entry's lower-case "planet". Its first byte is
            // raised to a capital so the answer starts as a sentence.
            it.answer[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(it.answer[0])));
            if (!notes.empty()) {
                it.answer += " Where the model departs from real water: ";
                // Notes are joined with semicolons and closed by one full stop.
                for (std::size_t k = 0; k < notes.size(); ++k) it.answer += (k ? "; " : "") + notes[k];
                it.answer += ".";
            }
        }
        items.push_back(it);
    }
    {
        // Smallest distance wins, the earlier planet on a tie.
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < planets.size(); ++i)
            if (planets[i].distance < planets[nearest].distance) nearest = i;
        WorksheetItem it;
        it.question =
            "Which planet is nearest to the star? How far is it from the star, in AU and in "
            "kilometres (1 AU is about 150 million km)?";
        it.planets = {static_cast<int>(nearest + 1)};
        // Kilometres are AU times 149.6, in millions: 0.387 AU times 149.6 is about 57.9 million
        // km.
        it.answer = "Planet " + std::to_string(nearest + 1) + ", at " + fixed(planets[nearest].distance, 3) +
                    " AU, about " + fixed_significant(planets[nearest].distance * 149.6, 0, 3) + " million km.";
        items.push_back(it);
    }
    // The comparison question is added only for a system other than the Solar System.
    if (!is_solar_system(system)) items.push_back(differs_from_ours(system));
    return items;
}

namespace {

// The glossary's terms a sheet may need, each with the word that shows the
// sheet uses it.
struct KeyTerm {
    // The glossary's name for the term, handed on to glossary_html.
    std::string_view term;
    // The word whose presence in the sheet's text brings the term in.
    std::string_view word;
};

// key_terms walks this table once, so its result keeps this order.
constexpr KeyTerm KEY_TERMS[] = {
    {"AU (astronomical unit)", "AU"}, {"Luminosity", "luminosity"}, {"Ecosphere", "ecosphere"},
    {"Eccentricity", "eccentricity"}, {"Critical mass", "critical mass"}, {"Gas giant", "gas giant"},
};

// Whether `word` stands in `text` as a word of its own (or its plural),
// letters compared without case.
bool uses_word(std::string_view text, std::string_view word) {
    // Bytes pass through unsigned char before the cctype calls, which need a value an unsigned
    // char can hold.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    // Tries every start position. The bound keeps at + k inside text, and a word longer than the
    // text gives no position at all.
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k) same = lower(text[at + k]) == lower(word[k]);
        if (!same) continue;
        const std::size_t end = at + word.size();
        // A match counts only as a whole word: no letter before it, and after it a non-letter, the
        // end, or a single lower-case s ending there. So "gas giants" matches "gas giant", but
        // "masses" does not match "mass".
        const bool starts = at == 0 || !letter(text[at - 1]);
        const bool ends = end == text.size() || !letter(text[end]) ||
                          (text[end] == 's' && (end + 1 == text.size() || !letter(text[end + 1])));
        if (starts && ends) return true;
    }
    return false;
}

// The words of the star's values and of the table's headings, which a pupil
// reads beside the questions.
constexpr char VALUES_WORDS[] = "The star: solar masses, luminosity. Ecosphere. Distance AU, eccentricity, mass.";

// A two-entry list: the star's mass and luminosity to three decimals, then its ecosphere range.
// These match the figures the questions quote.
void star_values(XmlWriter& w, const Star& star) {
    w.open("dl", {{"class", "star"}});
    w.element("dt", {}, "The star");
    w.element("dd", {},
              fixed(star.mass_ratio, 3) + " solar masses, luminosity " + fixed(star.luminosity_ratio, 3) +
                  " (Sun = 1)");
    w.element("dt", {}, "Ecosphere");
    w.element("dd", {},
              "from " + ecosphere_range(star) +
                  ", where the star warms a planet about as much as the Sun warms the Earth (often called the "
                  "habitable zone)");
    w.close();
}

// An unmarked value is a plain cell. A marked one adds a superscript DAGGER whose title sends the
// reader to the note values_table writes below the table.
void value_cell(XmlWriter& w, const std::string& text, bool marked) {
    if (!marked) {
        w.element("td", {}, text);
        return;
    }
    w.open("td");
    w.text(text);
    w.element("sup", {{"class", "departs"}, {"title", "no real planet could have this value: see the note below"}},
              DAGGER);
    w.close();
}

// One row per planet, labelled by planet_label. Each row's marks come from that planet's
// departures, and the same departures are gathered again below the table into one note.
void values_table(XmlWriter& w, const System& system) {
    w.open("table", {{"class", "values"}});
    unit_heading_row(w, {{"Planet"},
                         {"Distance", "AU"},
                         {"Eccen\xC2\xAD" "tricity"},
                         {"Mass", "Earth masses"},
                         {"Year", "days"},
                         {"Temper\xC2\xAD" "ature", DEGREES_C},
                         {"Water", "% of surface"}});
    w.open("tbody");
    for (std::size_t i = 0; i < system.planets.size(); ++i) {
        const Planet& p = system.planets[i];
        const unsigned marks = marked_columns(planet_departures(system.star, p));
        w.open("tr");
        w.element("th", {{"scope", "row"}}, planet_label(system, i));
        w.element("td", {}, fixed(p.distance, 3));
        w.element("td", {}, fixed(p.eccentricity, 3));
        value_cell(w, mass_text(p), marks & MARK_MASS);
        w.element("td", {}, fixed(p.year_days, 1));
        // A gas giant gets two DASH cells, so the row keeps one cell per heading.
        if (p.is_gas_giant) {
            for (int k = 0; k < 2; ++k) w.element("td", {{"class", "none"}, {"title", "no solid surface"}}, DASH);
        } else {
            value_cell(w, fixed(p.surface_temp - 273.0, 1), marks & MARK_TEMPERATURE);
            value_cell(w, fixed(p.hydrosphere * 100.0, 1), marks & MARK_WATER);
        }
        w.close();
    }
    // The two closes end tbody and then table, so the note paragraph stands outside the table.
    w.close();
    w.close();

    std::vector<std::string> notes;
    // Departures are computed again per planet. Any departure that marks some column adds one
    // note, with its planet numbered from 1.
    for (std::size_t i = 0; i < system.planets.size(); ++i) {
        const std::vector<PlanetDeparture> departures = planet_departures(system.star, system.planets[i]);
        for (const PlanetDeparture& d : departures)
            if (marked_columns({d})) notes.push_back("planet " + std::to_string(i + 1) + ": " + d.note);
    }
    if (!notes.empty()) {
        // One paragraph: DAGGER, a lead-in, the notes joined by semicolons and a full stop. No
        // paragraph is written when no departure marks a column.
        std::string text = std::string(DAGGER) + " No real planet could have this value: ";
        for (std::size_t i = 0; i < notes.size(); ++i) text += (i ? "; " : "") + notes[i];
        w.element("p", {{"class", "departs"}}, text + ".");
    }
}

}  // namespace

// The text a pupil reads is the values' words plus every question, and a term is offered when its
// word appears there. Answers are not scanned, since the pupil's sheet prints none.
std::vector<std::string_view> key_terms(const System& system) {
    std::string read = VALUES_WORDS;
    for (const WorksheetItem& it : worksheet_items(system)) read += " " + it.question;
    std::vector<std::string_view> terms;
    for (const KeyTerm& k : KEY_TERMS)
        if (uses_word(read, k.word)) terms.push_back(k.term);
    return terms;
}

// The pupil page puts system_parts_style() before this style; the answers page uses it alone.
std::string sheet_style() { return STYLE; }

// Writes one pupil section with id section_id. It holds the heading, name and date blanks, intro,
// star values, diagram, tables, key terms and numbered questions, and no answers. ids is passed on
// to write_diagram_views.
void write_pupil_sheet(XmlWriter& w, const System& system, std::string_view section_id, std::string_view ids) {
    const std::string name = system_name(system);
    const std::vector<WorksheetItem> items = worksheet_items(system);
    w.open("section", {{"class", "sheet pupil"}, {"id", std::string(section_id)}});
    w.element("h1", {}, "The planets of " + name);
    w.open("p", {{"class", "who"}});
    w.element("span", {}, "Name:");
    w.element("span", {}, "Date:");
    w.close();
    w.element("p", {{"class", "intro"}},
              "A star and its planets, grown out of a disc of dust and gas. Use the diagram, the values and the "
              "key terms below to answer the questions.");
    star_values(w, system.star);
    w.open("figure", {{"class", "diagram"}, {"aria-label", "The diagram of " + name}});
    DiagramOptions options;
    options.headline = false;
    // The diagram is drawn without its headline, over the distances distance_range gives for this
    // system.
    write_diagram_views(w, system, options, distance_range(system), ids);
    w.close();
    // The values table needs planets, and the comparison also needs a system other than ours. With
    // no planets the sheet keeps its diagram and single question.
    if (!system.planets.empty()) values_table(w, system);
    if (!system.planets.empty() && !is_solar_system(system))
        write_comparison_table(w, system, solar_system(), "This system beside ours");
    // This heading's class is the one the print rules break the page before.
    w.element("h2", {{"class", "terms"}}, "Key terms");
    w.raw(glossary_html(key_terms(system)));
    w.element("h2", {{"class", "questions"}}, "Questions");
    w.open("ol", {{"class", "questions"}});
    for (const WorksheetItem& it : items) {
        w.open("li");
        w.text(it.question);
        // Each question gets two empty ruled spans to write on, hidden from screen readers.
        w.open("span", {{"class", "lines"}, {"aria-hidden", "true"}});
        for (int line = 0; line < 2; ++line) w.element("span", {{"class", "line"}}, "");
        w.close();
        w.close();
    }
    w.close();
    w.close();
}

// The pupil's page: a print button, the departures link, the sheet under id "questions" with empty
// ids, and then the departures census. The answers are on a page of their own.
std::string worksheet_page(const System& system) {
    const std::string name = system_name(system);
    XmlWriter w;
    open_html_page(w, "Worksheet: the planets of " + name, system_parts_style() + STYLE);
    w.open("body");
    w.open("main");
    w.open("p", {{"class", "print"}});
    w.element("button", {{"type", "button"}, {"onclick", "window.print()"}}, "Print the worksheet");
    w.close();
    write_departures_link(w);
    write_pupil_sheet(w, system, "questions", "");
    w.raw(departures_html(reference_departure_census()));
    // The argument is the orrery-lab command line that makes this page for this system.
    return close_html_page(w, "orrery-lab page " + lab_system_option(system) + " --worksheet");
}

// The teacher's page: the same worksheet_items, each question followed by its answer in one
// section with id "answers". It uses STYLE alone, since it draws no diagram or table.
std::string worksheet_answers_page(const System& system) {
    const std::string name = system_name(system);
    const std::string lab = lab_system_option(system);
    XmlWriter w;
    open_html_page(w, "Answers: the planets of " + name, STYLE);
    w.open("body");
    w.open("main");
    w.open("section", {{"class", "sheet"}, {"id", "answers"}});
    w.element("h1", {}, "Answers: the planets of " + name);
    // Both commands in the note use the same lab option as the footer, so they name this same
    // system.
    w.element("p", {},
              "For the teacher. Every answer comes from the values of " + name + "; orrery-lab page " + lab +
                  " shows them all, and orrery-lab page " + lab + " --worksheet gives the pupil's sheet.");
    w.open("ol", {{"class", "answers"}});
    for (const WorksheetItem& it : worksheet_items(system)) {
        w.open("li");
        w.text(it.question);
        w.element("span", {{"class", "answer"}}, it.answer);
        w.close();
    }
    w.close();
    w.close();
    return close_html_page(w, "orrery-lab page " + lab + " --answers");
}

}  // namespace orrery
