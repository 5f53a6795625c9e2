// Two systems on one distance axis, one above the other, and what sets them
// apart side by side: the star that made each, its ecosphere, how many
// planets and giants formed. A class sees at a glance that a brighter star
// pushes its ecosphere out, and can ask why one disc made giants and the
// other none.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/pictures.h>
#include <orrery/system.h>

#include "pictures/classroom.h"
#include "pictures/diagram.h"
#include "pictures/xml.h"

namespace orrery {
namespace {

// The full style of the comparison's own page; when printed it hides the departures section and
// narrows the diagrams so the page fits one sheet.
constexpr char STYLE[] = R"(
:root { color-scheme: light; }
body { margin: 0; background: #FFFFFF; color: #1A1A1A;
  font: 16px/1.45 'DejaVu Sans', 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif; }
main { max-width: 1280px; margin: 0 auto; padding: 16px; }
h1 { font-size: 1.6em; margin: 0.3em 0 0.2em; }
footer { margin-top: 2em; color: #666666; font-size: 0.85em; }
h2 { font-size: 1.25em; margin: 1.4em 0 0.5em; }
/* On paper: one sheet, A4 or Letter, the footer with the rest. */
@page { margin: 12mm 10mm; }
@media print {
  section.differs { display: none; }
  body { font-size: 10pt; }
  main { max-width: none; padding: 0; }
  h1 { font-size: 15pt; margin-top: 0; }
  footer { margin-top: 0.8em; }
  section.comparison svg.diagram-view { width: 80%; }
  section.comparison ul.diagram-legend { font-size: 8pt; margin: 0.2em 0 0.3em; }
  table.comparison { font-size: 8pt; margin-top: 0.4em; }
  table.comparison td, table.comparison th { padding: 0.1em 0.6em; }
}
)";

// Shown on every page that holds a comparison, the browser page too.
constexpr char PARTS_STYLE[] = R"(section.comparison figure + figure { margin-top: 1em; }
table.comparison { width: auto; margin-top: 1em; }
table.comparison td, table.comparison th { text-align: right; padding: 0.3em 0.8em; }
table.comparison th[scope=row] { text-align: left; background: none; }
/* On a phone a value wraps before the table grows past the screen. */
table.comparison td { white-space: normal; }
)";

// Counts planets whose is_gas_giant is nonzero.
std::size_t giants_of(const System& s) {
    std::size_t n = 0;
    for (const Planet& p : s.planets) n += p.is_gas_giant != 0;
    return n;
}

// The ecosphere as the diagram shades it.
std::string ecosphere_of(const System& s) {
    // From greenhouse_radius to ecosphere_radius scaled by ECOSPHERE_OUTER_EDGE, both to two
    // decimals, the same band the diagram shades.
    return fixed(s.star.greenhouse_radius, 2) + "\xE2\x80\x93" +
           fixed(s.star.ecosphere_radius * ECOSPHERE_OUTER_EDGE, 2) + " AU";
}

// A system with no planets gets a mark instead of a distance; otherwise the largest distance,
// starting from 0, to two decimals.
std::string farthest_of(const System& s) {
    if (s.planets.empty()) return "\xE2\x80\x94";
    double far = 0;
    for (const Planet& p : s.planets) far = std::max(far, p.distance);
    return fixed(far, 2) + " AU";
}

// Masses are held in solar masses and shown in Earth masses; no planets gives the same mark as
// farthest_of.
std::string heaviest_of(const System& s) {
    if (s.planets.empty()) return "\xE2\x80\x94";
    double m = 0;
    for (const Planet& p : s.planets) m = std::max(m, p.mass);
    return fixed_significant(m * EARTH_MASSES_PER_SOLAR_MASS, 1, 3) + " Earth masses";
}

}  // namespace

// Writes a fixed set of rows in a fixed order, each a row heading then the first and second
// system's value, under column heads from system_title.
void write_comparison_table(XmlWriter& w, const System& first, const System& second, std::string_view caption) {
    w.open("table", {{"class", "comparison"}});
    w.element("caption", {}, std::string(caption));
    w.open("thead");
    w.open("tr");
    w.element("th", {{"scope", "col"}, {"class", "text"}}, "What");
    w.element("th", {{"scope", "col"}}, system_title(first));
    w.element("th", {{"scope", "col"}}, system_title(second));
    w.close();
    w.close();
    w.open("tbody");
    // Captures w by reference so every row goes into the table being written.
    auto row = [&](const char* what, const std::string& x, const std::string& y) {
        w.open("tr");
        w.element("th", {{"scope", "row"}}, what);
        w.element("td", {}, x);
        w.element("td", {}, y);
        w.close();
    };
    row("Star's mass", fixed(first.star.mass_ratio, 3) + " solar masses",
        fixed(second.star.mass_ratio, 3) + " solar masses");
    row("Luminosity (Sun = 1)", fixed(first.star.luminosity_ratio, 3), fixed(second.star.luminosity_ratio, 3));
    row("Ecosphere", ecosphere_of(first), ecosphere_of(second));
    row("Planets", std::to_string(first.planets.size()), std::to_string(second.planets.size()));
    row("Gas giants", std::to_string(giants_of(first)), std::to_string(giants_of(second)));
    row("Heaviest planet", heaviest_of(first), heaviest_of(second));
    row("Farthest planet", farthest_of(first), farthest_of(second));
    w.close();
    w.close();
}

std::string comparison_parts_style() { return PARTS_STYLE; }

// Both diagrams are drawn on the union of the two distance ranges: a=[0.1,30] and b=[0.05,5] give
// both=[0.05,30], so one distance falls at one place in each.
std::string comparison_html(const System& first, const System& second, const DiagramOptions& options) {
    const AxisRange a = distance_range(first), b = distance_range(second);
    const AxisRange both{std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
    XmlWriter w;
    w.open("section",
           {{"class", "comparison"}, {"aria-label", system_title(first) + " beside " + system_name(second)}});
    int k = 0;
    // Iterating over pointers visits the two systems without copying them.
    for (const System* s : {&first, &second}) {
        // Each diagram's ids of its own: both stand on one page.
        const std::string ids = "compare-" + std::to_string(++k) + "-";
        // The diagram's own title names the seed: no heading repeats it.
        w.open("figure", {{"class", "diagram"}, {"aria-label", system_title(*s)}});
        write_diagram_views(w, *s, options, both, ids);
        w.close();
    }
    w.element("p", {{"class", "notes"}},
              "Both diagrams share one logarithmic distance axis, from " + fixed_significant(both.lo, 0, 1) + " to " +
                  fixed_significant(both.hi, 0, 1) +
                  " AU, so a planet drawn above another is as far "
                  "from its star.");

    write_comparison_table(w, first, second, "The two systems side by side");
    // The source note appears only when one of the two is the Solar System.
    if (is_solar_system(first) || is_solar_system(second)) w.element("p", {{"class", "notes"}}, SOLAR_SYSTEM_SOURCE);
    w.close();
    return w.finish();
}

// The title uses system_title for the first name and system_name for the second, as in "Seed 42
// beside the Solar System".
std::string comparison_page(const System& first, const System& second) {
    const std::string title = system_title(first) + " beside " + system_name(second);
    XmlWriter w;
    open_html_page(w, title, std::string(STYLE) + system_parts_style());
    w.open("body");
    w.open("main");
    w.element("h1", {}, title);
    write_departures_link(w);
    w.raw(comparison_html(first, second, DiagramOptions{}));
    w.raw(departures_html(reference_departure_census()));
    // The Solar System is named "sol" after --compare; any other system by its seed number.
    const std::string other = is_solar_system(second) ? "sol" : std::to_string(second.seed);
    return close_html_page(w, "orrery-lab page " + lab_system_option(first) + " --compare " + other);
}

}  // namespace orrery
