// A worksheet for a class: questions about one system, the values to answer
// them from, and the answers for the teacher on a sheet of their own. Every
// answer is read from the system, so every seed makes its own worksheet.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <orrery/pictures.h>
#include <orrery/system.h>

#include "pictures/diagram.h"
#include "pictures/xml.h"

namespace orrery {
namespace {

// Two sheets that print on A4 and on Letter alike: the page's margins, a
// width both papers hold, and the answers on a page of their own.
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
dl.star { display: grid; grid-template-columns: max-content auto; gap: 0.1em 1em; margin: 0.3em 0; }
dl.star dt { font-weight: bold; }
dl.star dd { margin: 0; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; font-size: 0.92em; margin: 0.3em 0; }
th, td { padding: 0.18em 0.6em; border-bottom: 1px solid #CCCCCC; text-align: right; }
th { background: #F2F2F2; vertical-align: bottom; }
th .unit { display: block; font-weight: normal; color: #555555; font-size: 0.9em; }
ol.questions { padding-left: 1.6em; margin: 0.3em 0; }
ol.questions li { margin: 0.5em 0 0; }
/* Writing lines as rules, not a background: a browser prints rules with its
   default settings, where it leaves backgrounds out. */
ol.questions .lines { display: block; margin-top: 0.1em; }
ol.questions .line { display: block; height: 1.4em; border-bottom: 1px solid #999999; }
ol.answers li { margin: 0.6em 0 0; }
ol.answers .answer { display: block; margin-top: 0.15em; padding-left: 0.8em; border-left: 4px solid #009E73; }
p.print { margin: 0.5em 0; }
p.print button { font: inherit; padding: 0.35em 0.9em; }
footer { margin-top: 1em; color: #666666; font-size: 0.8em; }
sup.departs { color: #B3261E; font-weight: bold; }
p.departs { font-size: 0.85em; color: #444444; margin: 0.2em 0; }
section.differs { max-width: 48em; margin: 2em auto 0; padding: 16px; border-top: 2px dashed #BBBBBB; }
section.differs h2 { font-size: 1.2em; }
dl.differs dt { font-weight: bold; margin-top: 0.6em; }
dl.differs dd { margin: 0.1em 0 0 1.2em; }
dl.differs span { display: block; }
@page { margin: 14mm; }
@media print {
  body { font-size: 10.5pt; line-height: 1.3; }
  h1 { font-size: 15pt; }
  h2 { margin-top: 0.7em; }
  p.intro { display: none; }
  table { font-size: 8.5pt; line-height: 1.2; }
  th, td { padding: 0.04em 0.5em; }
  ol.questions li { margin-top: 0.35em; }
  .sheet { max-width: none; padding: 0; }
  .sheet + .sheet { border-top: none; margin-top: 0; break-before: page; page-break-before: always; }
  p.print, p.differs-link, section.differs { display: none; }
  ol.questions li { break-inside: avoid; page-break-inside: avoid; }
  table { break-inside: avoid; page-break-inside: avoid; }
}
)";

constexpr char DAGGER[] = "\xE2\x80\xA0";

// A mass no real rocky planet could have: the table marks it.
bool departs_in_mass(const Star& star, const Planet& p) {
    for (const PlanetDeparture& d : planet_departures(star, p))
        if (d.kind == PlanetDeparture::Kind::rocky_above_critical_mass) return true;
    return false;
}

double earth_masses(const Planet& p) { return p.mass * EARTH_MASSES_PER_SOLAR_MASS; }

std::string mass_text(const Planet& p) { return fixed_significant(earth_masses(p), 1, 3); }

// "Planet 3", "Planets 3 and 5", "Planets 2, 4 and 7".
std::string planets_text(const std::vector<int>& numbers) {
    std::string s = numbers.size() == 1 ? "Planet " : "Planets ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i) s += (i + 1 == numbers.size()) ? " and " : ", ";
        s += std::to_string(numbers[i]);
    }
    return s;
}

std::string list_text(const std::vector<std::string>& parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) s += (i + 1 == parts.size()) ? " and " : ", ";
        s += parts[i];
    }
    return s;
}

std::string ecosphere_range(const Star& star) {
    return fixed(star.greenhouse_radius, 2) + " to " + fixed(star.ecosphere_radius * ECOSPHERE_OUTER_EDGE, 2) + " AU";
}

}  // namespace

std::vector<WorksheetItem> worksheet_items(const System& system) {
    const Star& star = system.star;
    const std::vector<Planet>& planets = system.planets;
    std::vector<WorksheetItem> items;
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
        for (std::size_t i = 0; i < planets.size(); ++i)
            if (in_ecosphere(star, planets[i])) {
                it.planets.push_back(static_cast<int>(i + 1));
                where.push_back(fixed(planets[i].distance, 2));
            }
        if (it.planets.empty()) {
            std::size_t nearest = 0;
            double gap = -1;
            const double middle = (star.greenhouse_radius + star.ecosphere_radius * ECOSPHERE_OUTER_EDGE) / 2;
            for (std::size_t i = 0; i < planets.size(); ++i) {
                const double d = std::max(planets[i].distance, middle) - std::min(planets[i].distance, middle);
                if (gap < 0 || d < gap) gap = d, nearest = i;
            }
            it.answer = "None: no planet's distance lies between " + ecosphere_range(star) +
                        ". The nearest to it is planet " + std::to_string(nearest + 1) + ", at " +
                        fixed(planets[nearest].distance, 2) + " AU.";
        } else {
            it.answer = planets_text(it.planets) + ", at " + list_text(where) + " AU.";
        }
        items.push_back(it);
    }
    {
        std::size_t heaviest = 0;
        for (std::size_t i = 1; i < planets.size(); ++i)
            if (planets[i].mass > planets[heaviest].mass) heaviest = i;
        WorksheetItem it;
        it.question = "Which planet is the heaviest? How many Earths would it take to balance it?";
        it.planets = {static_cast<int>(heaviest + 1)};
        it.answer = "Planet " + std::to_string(heaviest + 1) + ": " + mass_text(planets[heaviest]) +
                    " Earth masses, so about " + fixed_significant(earth_masses(planets[heaviest]), 0, 2) +
                    " Earths.";
        items.push_back(it);
    }
    {
        // A different planet from seed to seed.
        const std::size_t n = system.seed % planets.size();
        const Planet& p = planets[n];
        WorksheetItem it;
        it.question = "How long is a year on planet " + std::to_string(n + 1) +
                      ", in Earth days and in Earth years? Is it longer or shorter than ours, and why?";
        it.planets = {static_cast<int>(n + 1)};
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
        it.question = "Which planets would be gas giants? Why did they become giants when the others did not?";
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
        const std::string rule =
            "A planet that was heavier than the critical mass when it first formed held on to the disc's gas as well "
            "as its dust, and gathered a deep atmosphere of it. In this model the critical mass is smaller farther "
            "from the star and around a brighter star (this one's luminosity is " +
            fixed(star.luminosity_ratio, 3) + ", the Sun's 1).";
        if (it.planets.empty()) {
            it.answer = "None. No planet was heavier than the critical mass when it formed; the heaviest now has " +
                        fixed_significant(heaviest_rock, 1, 3) + " Earth masses. " + rule;
        } else {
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
        for (std::size_t i = 0; i < planets.size(); ++i)
            if (!planets[i].is_gas_giant && planets[i].mass > critical_mass_at_orbit(star, planets[i]))
                rocky_over.push_back(static_cast<int>(i + 1));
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
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < planets.size(); ++i)
            if (planets[i].distance < planets[nearest].distance) nearest = i;
        WorksheetItem it;
        it.question =
            "Which planet is nearest to the star? How far is it from the star, in AU and in "
            "kilometres (1 AU is about 150 million km)?";
        it.planets = {static_cast<int>(nearest + 1)};
        it.answer = "Planet " + std::to_string(nearest + 1) + ", at " + fixed(planets[nearest].distance, 3) +
                    " AU, about " + fixed_significant(planets[nearest].distance * 149.6, 0, 3) + " million km.";
        items.push_back(it);
    }
    return items;
}

std::string worksheet_page(const System& system) {
    const std::string seed_text = std::to_string(system.seed);
    const std::vector<WorksheetItem> items = worksheet_items(system);
    const Star& star = system.star;

    XmlWriter w;
    open_html_page(w, "Worksheet: the planets of seed " + seed_text, STYLE);
    w.open("body");
    w.open("main");

    w.open("section", {{"class", "sheet"}, {"id", "questions"}});
    w.element("h1", {}, "The planets of seed " + seed_text);
    write_departures_link(w);
    w.open("p", {{"class", "print"}});
    w.element("button", {{"type", "button"}, {"onclick", "window.print()"}}, "Print the worksheet");
    w.close();
    w.open("p", {{"class", "who"}});
    w.element("span", {}, "Name:");
    w.element("span", {}, "Date:");
    w.close();
    w.element("p", {{"class", "intro"}},
              "A star and its planets, grown out of a disc of dust and gas. Use the values below to answer the "
              "questions.");
    w.open("dl", {{"class", "star"}});
    w.element("dt", {}, "The star");
    w.element("dd", {},
              fixed(star.mass_ratio, 3) + " solar masses, luminosity " + fixed(star.luminosity_ratio, 3) +
                  " (Sun = 1)");
    w.element("dt", {}, "Ecosphere");
    w.element("dd", {},
              "from " + ecosphere_range(star) +
                  ", where the star warms a planet about as much as the Sun warms the Earth (often called the "
                  "habitable "
                  "zone)");
    w.close();
    if (!system.planets.empty()) {
        w.open("table", {{"class", "values"}});
        unit_heading_row(w, {{"Planet"},
                             {"Distance", "AU"},
                             {"Eccentricity"},
                             {"Mass", "Earth masses"},
                             {"Radius", "km"},
                             {"Year", "days"}});
        w.open("tbody");
        for (std::size_t i = 0; i < system.planets.size(); ++i) {
            const Planet& p = system.planets[i];
            w.open("tr");
            w.element("th", {{"scope", "row"}}, std::to_string(i + 1));
            w.element("td", {}, fixed(p.distance, 3));
            w.element("td", {}, fixed(p.eccentricity, 3));
            if (departs_in_mass(star, p)) {
                w.open("td");
                w.text(mass_text(p));
                w.element("sup", {{"class", "departs"}, {"title", "heavier than any real rocky planet"}}, DAGGER);
                w.close();
            } else {
                w.element("td", {}, mass_text(p));
            }
            w.element("td", {}, fixed(p.radius, 0));
            w.element("td", {}, fixed(p.year_days, 1));
            w.close();
        }
        w.close();
        w.close();
    }
    {
        std::vector<std::string> notes;
        for (std::size_t i = 0; i < system.planets.size(); ++i)
            for (const PlanetDeparture& d : planet_departures(star, system.planets[i]))
                if (d.kind == PlanetDeparture::Kind::rocky_above_critical_mass)
                    notes.push_back("planet " + std::to_string(i + 1) + ": " + d.note);
        if (!notes.empty()) {
            std::string text = std::string(DAGGER) + " ";
            for (std::size_t i = 0; i < notes.size(); ++i) text += (i ? "; " : "") + notes[i];
            w.element("p", {{"class", "departs"}}, text + ".");
        }
    }
    w.element("h2", {}, "Questions");
    w.open("ol", {{"class", "questions"}});
    for (const WorksheetItem& it : items) {
        w.open("li");
        w.text(it.question);
        w.open("span", {{"class", "lines"}, {"aria-hidden", "true"}});
        for (int line = 0; line < 2; ++line) w.element("span", {{"class", "line"}}, "");
        w.close();
        w.close();
    }
    w.close();
    w.close();

    w.open("section", {{"class", "sheet"}, {"id", "answers"}});
    w.element("h1", {}, "Answers: the planets of seed " + seed_text);
    w.element("p", {},
              "For the teacher. Every answer comes from the values of seed " + seed_text +
                  "; orrery-lab page --seed " + seed_text + " shows them all.");
    w.open("ol", {{"class", "answers"}});
    for (const WorksheetItem& it : items) {
        w.open("li");
        w.text(it.question);
        w.element("span", {{"class", "answer"}}, it.answer);
        w.close();
    }
    w.close();
    w.close();
    w.raw(departures_html(reference_departure_census()));
    return close_html_page(w, "orrery-lab page --worksheet --seed " + seed_text);
}

}  // namespace orrery
