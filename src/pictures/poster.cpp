// A poster of one system for a classroom wall: its name, its key numbers in
// large type, and its diagram above the Solar System's on one distance
// axis, laid out for a sheet of A3 turned sideways (and larger sheets,
// which scale it).
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <orrery/pictures.h>
#include <orrery/system.h>

#include "pictures/classroom.h"
#include "pictures/diagram.h"
#include "pictures/xml.h"

namespace orrery {
namespace {

// Comes after system_parts_style() in the page's style, so where both give a rule of equal weight
// this one wins. In print it hides the button and the elements of class differs-link and differs,
// lays the key numbers out in eight columns (key_numbers gives at most eight), and puts the
// comparison's diagrams in the left column with its table on the right across rows 1 to 3 and the
// table's notes in row 4. Each figure that follows another figure loses its diagram legend.
constexpr char STYLE[] = R"(
:root { color-scheme: light; }
body { margin: 0; background: #FFFFFF; color: #1A1A1A;
  font: 16px/1.4 'DejaVu Sans', 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif; }
main.poster { max-width: 1500px; margin: 0 auto; padding: 16px; }
main.poster h1 { font-size: 2.6em; margin: 0.1em 0 0.3em; }
ul.key-numbers { list-style: none; margin: 0 0 0.8em; padding: 0; display: grid;
  grid-template-columns: repeat(auto-fit, minmax(11em, 1fr)); gap: 0.6em; }
ul.key-numbers li { border: 2px solid #1A1A1A; border-radius: 8px; padding: 0.4em 0.7em; }
ul.key-numbers .number { display: block; font-size: 1.9em; font-weight: bold; font-variant-numeric: tabular-nums; }
ul.key-numbers .what { display: block; color: #444444; }
p.print { margin: 0.3em 0; }
p.print button { font: inherit; padding: 0.35em 0.9em; }
footer { margin-top: 1em; color: #666666; font-size: 0.85em; }
section.differs { margin-top: 2em; }
/* A3 turned sideways: one sheet, every part on it. */
@page { size: A3 landscape; margin: 10mm; }
@media print {
  body { font-size: 12pt; }
  main.poster { max-width: none; padding: 0; }
  main.poster h1 { font-size: 30pt; margin-top: 0; }
  p.print, p.differs-link, section.differs { display: none; }
  ul.key-numbers { grid-template-columns: repeat(8, 1fr); gap: 0.4em; margin-bottom: 0.4em; }
  ul.key-numbers li { padding: 0.2em 0.5em; }
  ul.key-numbers .number { font-size: 20pt; }
  /* The two diagrams on the left, the table beside them. */
  section.comparison { display: grid; grid-template-columns: minmax(0, 700px) minmax(0, 1fr); column-gap: 1.5em;
    align-items: start; }
  section.comparison > * { grid-column: 1; }
  section.comparison > table.comparison { grid-column: 2; grid-row: 1 / span 3; margin-top: 2em; }
  section.comparison > table.comparison + p.notes { grid-column: 2; grid-row: 4; }
  section.comparison svg.diagram-view { width: 100%; }
  section.comparison figure + figure ul.diagram-legend { display: none; }
  section.comparison ul.diagram-legend { font-size: 9pt; margin: 0.2em 0; }
  table.comparison { font-size: 10pt; }
  table.comparison td, table.comparison th { padding: 0.1em 0.6em; }
  footer { margin-top: 0.3em; font-size: 8pt; }
}
)";

// Both fields are finished text: number is already formatted for large type, and what is the
// caption shown beneath it.
struct KeyNumber {
    std::string number, what;
};

// Always gives three star figures and three counts, then two more only when there are planets:
// eight entries, or six for a system with none. The star's age is stored in years, so 4.6e9 shows
// as "4.6" billion.
std::vector<KeyNumber> key_numbers(const System& system) {
    const Star& star = system.star;
    std::vector<KeyNumber> out;
    out.push_back({fixed(star.mass_ratio, 2), "solar masses: the star"});
    out.push_back({fixed(star.luminosity_ratio, 2), "times the Sun's light"});
    out.push_back({fixed(star.age / 1e9, 1), "billion years old"});
    std::size_t giants = 0, in_zone = 0, heaviest = 0;
    for (std::size_t i = 0; i < system.planets.size(); ++i) {
        const Planet& p = system.planets[i];
        giants += p.is_gas_giant != 0;
        in_zone += in_ecosphere(star, p);
        // heaviest starts at 0 and moves only on a strictly greater mass, so of two equally heavy
        // planets the earlier one is named.
        if (p.mass > system.planets[heaviest].mass) heaviest = i;
    }
    // Only a count of exactly one is singular: 0 reads "0 planets".
    out.push_back({std::to_string(system.planets.size()), system.planets.size() == 1 ? "planet" : "planets"});
    out.push_back({std::to_string(giants), giants == 1 ? "gas giant" : "gas giants"});
    out.push_back({std::to_string(in_zone), in_zone == 1 ? "planet in the ecosphere" : "planets in the ecosphere"});
    // Needed because planets[heaviest] below would index an empty vector.
    if (!system.planets.empty()) {
        // Masses are held in solar masses, so they are multiplied out to Earth masses for the
        // caption.
        out.push_back({fixed_significant(system.planets[heaviest].mass * EARTH_MASSES_PER_SOLAR_MASS, 1, 3),
                       "Earth masses: the heaviest, planet " + planet_label(system, heaviest)});
        // Starts from 0, so the farthest planet's distance is the largest value seen.
        double far = 0;
        for (const Planet& p : system.planets) far = std::max(far, p.distance);
        out.push_back({fixed(far, 1), "AU to the farthest planet"});
    }
    return out;
}

}  // namespace

// Writes the print button, the departures link, the title and the key-number list, then adds the
// comparison and departures HTML verbatim through raw, so that HTML is not escaped again. The
// footer text names the lab command's option for this system, for example "--seed 42", or
// "--solar-system" for the Solar System.
std::string poster_page(const System& system) {
    const std::string name = system_name(system);
    XmlWriter w;
    open_html_page(w, "Poster: the planets of " + name, system_parts_style() + STYLE);
    w.open("body");
    w.open("main", {{"class", "poster"}});
    w.open("p", {{"class", "print"}});
    // The button only calls the browser's print dialog. The @page rule in STYLE sets the sheet
    // size and orientation.
    w.element("button", {{"type", "button"}, {"onclick", "window.print()"}}, "Print the poster (A3, landscape)");
    w.close();
    write_departures_link(w);
    w.element("h1", {}, "The planets of " + name);
    w.open("ul", {{"class", "key-numbers"}, {"aria-label", "Key numbers"}});
    // key_numbers runs once; each entry becomes one list item holding two spans.
    for (const KeyNumber& k : key_numbers(system)) {
        w.open("li");
        w.element("span", {{"class", "number"}}, k.number);
        w.element("span", {{"class", "what"}}, k.what);
        w.close();
    }
    w.close();
    // Draws this system beside solar_system() on one distance axis. The section.comparison print
    // rules in STYLE arrange what this writes.
    w.raw(comparison_html(system, solar_system()));
    w.raw(departures_html(reference_departure_census()));
    return close_html_page(w, "orrery-lab poster " + lab_system_option(system));
}

}  // namespace orrery
