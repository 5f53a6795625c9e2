// The page about one system: the diagram, the star and a table of the
// planets. One file that opens anywhere, offline, with no script: it can be
// mailed, archived or put on a web site as it is.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/pictures.h>
#include <orrery/system.h>

#include "pictures/classroom.h"
#include "pictures/departure_marks.h"
#include "pictures/diagram.h"
#include "pictures/palette_and_bodies.h"
#include "pictures/plot.h"
#include "pictures/worlds_pictures.h"
#include "pictures/xml.h"

namespace orrery {
namespace {

// Split into two literals because a hex escape takes every hex digit that follows it, and C is a
// hex digit.
constexpr char DEGREES_C[] =
    "\xC2\xB0"
    "C";
// The text of none_cell's cells.
constexpr char DASH[] = "\xE2\x80\x94";  // em dash: no value

// Written to read the same in any browser, and well formed as XML too, so
// that a checker can parse it strictly. The page's frame: its body, headings
// and footer.
constexpr char FRAME_STYLE[] = R"(
:root { color-scheme: light; }
body { margin: 0; background: #FFFFFF; color: #1A1A1A;
  font: 16px/1.45 'DejaVu Sans', 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif; }
main { max-width: 1280px; margin: 0 auto; padding: 16px; }
h1 { font-size: 1.6em; margin: 0.3em 0 0.2em; }
h2 { font-size: 1.25em; margin: 1.4em 0 0.5em; }
)";

// The parts inside it, which other pages show too.
constexpr char PARTS_STYLE[] = R"(.scroll { overflow-x: auto; -webkit-overflow-scrolling: touch; }
figure { margin: 0; }
/* The diagram drawn for the width it has: the widest whose words stay 11
   pixels high or more (without container queries, the wide one). */
.diagram-views { container-type: inline-size; }
svg.diagram-view { display: block; width: 100%; height: auto; }
svg.diagram-view.medium, svg.diagram-view.narrow { display: none; }
@container (max-width: 959px) {
  svg.diagram-view.wide { display: none; }
  svg.diagram-view.medium { display: block; }
}
@container (max-width: 599px) {
  svg.diagram-view.medium { display: none; }
  svg.diagram-view.narrow { display: block; }
}
/* The legend is the page's text, so that it wraps to the screen. */
ul.diagram-legend { list-style: none; display: flex; flex-wrap: wrap; gap: 0.2em 1.6em; margin: 0.5em 0 0.6em;
  padding: 0; }
ul.diagram-legend li { display: flex; align-items: center; gap: 0.45em; }
/* The icons on the diagram's own white ground, on a dark page too. */
ul.diagram-legend svg { flex: none; background: #FFFFFF; border-radius: 4px; }
figcaption { color: #444444; font-size: 0.9em; margin-top: 0.4em; }
dl.star { display: grid; grid-template-columns: max-content auto; gap: 0.25em 1.2em; margin: 0; }
dl.star dt { font-weight: bold; }
dl.star dd { margin: 0; font-variant-numeric: tabular-nums; white-space: nowrap; }
@media (max-width: 480px) {
  dl.star { grid-template-columns: minmax(0, 1fr); gap: 0; }
  dl.star dd { margin: 0 0 0.45em; }
}
table { width: 100%; border-collapse: collapse; font-variant-numeric: tabular-nums; font-size: 0.94em; }
caption { text-align: left; color: #444444; padding-bottom: 0.4em; }
th, td { padding: 0.35em 0.4em; border-bottom: 1px solid #D8D8D8; }
tbody th, td { vertical-align: middle; }
td { white-space: nowrap; }
td.kind { white-space: normal; min-width: 6.5em; }
td.notes { white-space: normal; min-width: 9em; color: #444444; }
th { text-align: right; vertical-align: bottom; background: #F2F2F2; hyphens: auto; }
th .unit { display: block; font-weight: normal; color: #555555; font-size: 0.9em; }
th.text, td.text { text-align: left; }
td { text-align: right; }
tr.gas-giant td { background: #FDF6E7; }
td.none { color: #777777; text-align: center; }
.swatch { display: inline-block; width: 0.85em; height: 0.85em; border-radius: 50%;
  border: 1px solid #1A1A1A; vertical-align: -0.1em; margin-right: 0.4em; }
.swatch.gas-giant { background: repeating-linear-gradient(180deg, #E69F00 0 22%, #B77E00 22% 32%); }
.swatch.hot { background: #D55E00; }
.swatch.temperate { background: #009E73; }
.swatch.cold { background: #56B4E9; }
.swatch.unknown { background: #999999; }
.notes { color: #444444; font-size: 0.92em; }
td.notes span.departs { display: block; }
sup.departs { color: #B3261E; font-weight: bold; }
dl.glossary { margin: 0; max-width: 56em; }
dl.differs { margin: 0; max-width: 56em; }
dl.differs dt { font-weight: bold; margin-top: 0.6em; }
dl.differs dd { margin: 0.1em 0 0 1.5em; }
dl.differs span { display: block; }
@media print { p.differs-link { display: none; } }
dl.glossary dt { font-weight: bold; margin-top: 0.6em; }
dl.glossary dd { margin: 0.1em 0 0 1.5em; }
@media print {
  .scroll { overflow: visible; }
  svg.diagram-view.wide { display: block !important; }
  svg.diagram-view.medium, svg.diagram-view.narrow { display: none !important; }
  figure, tr, dl.glossary dd { break-inside: avoid; }
  dl.glossary dt { break-after: avoid; }
  table { font-size: 8pt; }
  th, td { padding: 0.2em 0.25em; }
  td.kind { min-width: 0; }
  td.notes { min-width: 0; }
  tr.gas-giant td, .swatch, th { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
)";

// Joined after the parts' style in system_page. The ~ rules only work because solar_system_switch
// writes the check box before the two diagram divs, as siblings: checked hides the plain diagram,
// and unchecked hides the one with the Solar System.
constexpr char FRAME_END_STYLE[] = R"(input.solar-switch { margin: 0.8em 0.3em 0.6em 0; }
input.solar-switch:checked ~ .diagram-plain, input.solar-switch:not(:checked) ~ .diagram-solar { display: none; }
@media print { .solar-switch { display: none; } }
footer { margin-top: 2em; color: #666666; font-size: 0.85em; }
@media (max-width: 600px) { body { font-size: 15px; } main { padding: 10px; } }
@media print {
  @page { margin: 12mm 10mm; }
  body { font-size: 10pt; }
  main { max-width: none; padding: 0; }
  h2 { break-after: avoid; }
}
)";

// A swatch's CSS class (joined after "swatch ") and the words of the Kind column.
struct Kind {
    const char* css;
    const char* text;
};

// Written as !(pressure > 1e-5) so that a NaN pressure counts as airless. It is the same threshold
// planet_row uses to print a pressure or a dash.
bool airless(const Planet& p) { return !p.is_gas_giant && !(p.surface_pressure > 1e-5); }

// A planet without air has no climate to call temperate, whatever its
// temperature: the kind says it is airless instead.
Kind kind_of(const Planet& p) {
    const bool bare = airless(p);
    // rocky_unknown leaves the switch and gets the plain "Rocky", with no airless word even when
    // the planet has no air.
    switch (planet_look(p)) {
        case PlanetLook::gas_giant: return {"gas-giant", "Gas giant"};
        case PlanetLook::rocky_hot: return {"hot", bare ? "Rocky, hot, airless" : "Rocky, hot"};
        case PlanetLook::rocky_temperate: return {"temperate", bare ? "Rocky, airless" : "Rocky, temperate"};
        case PlanetLook::rocky_cold: return {"cold", bare ? "Rocky, cold, airless" : "Rocky, cold"};
        case PlanetLook::rocky_unknown: break;
    }
    return {"unknown", "Rocky"};
}

// Marks marked cells and leads each departure note in the Notes column.
constexpr char DAGGER[] = "\xE2\x80\xA0";

// A value no real planet could have: the value, then its mark.
void marked_cell(XmlWriter& w, const std::string& text, bool marked) {
    // An unmarked value gets a plain cell. A marked one also gets class "departs" and a
    // superscript dagger whose title points to the notes.
    if (!marked) {
        w.element("td", {}, text);
        return;
    }
    w.open("td", {{"class", "departs"}});
    w.text(text);
    w.element("sup", {{"class", "departs"}, {"title", "no real planet could have this value: see the notes"}},
              DAGGER);
    w.close();
}

std::string notes_of(const Planet& p) {
    std::vector<std::string> notes;
    // Only where the report prints it: the model flags airless planets too,
    // where a greenhouse has nothing to act on.
    if (has_runaway_greenhouse(p)) notes.push_back("runaway greenhouse");
    // A resonance is noted in place of spin locking, never alongside it.
    if (p.in_resonance)
        notes.push_back("spin in resonance with the orbit");
    else if (spin_locked(p))
        notes.push_back("spin locked: one day per year");
    // Ice and clouds are noted only for rocky planets, only above 1%, and not past 100%. A share
    // of 0.456 prints "ice 46%".
    if (!p.is_gas_giant && p.ice_cover > 0.01 && p.ice_cover <= 1.0)
        notes.push_back("ice " + fixed(p.ice_cover * 100.0, 0) + "%");
    if (!p.is_gas_giant && p.cloud_cover > 0.01 && p.cloud_cover <= 1.0)
        notes.push_back("clouds " + fixed(p.cloud_cover * 100.0, 0) + "%");
    std::string s;
    // Joined with "; ": "runaway greenhouse; ice 12%".
    for (const std::string& n : notes) s += (s.empty() ? "" : "; ") + n;
    return s;
}

void number_cell(XmlWriter& w, const std::string& text) { w.element("td", {}, text); }

// Centred by the td.none rule; the title says why there is no value.
void none_cell(XmlWriter& w, const char* why) { w.element("td", {{"class", "none"}, {"title", why}}, DASH); }

// The cells must follow the heading row in planets_html: 13 columns, with the four surface columns
// (gravity to water) written as dashes for a gas giant.
void planet_row(XmlWriter& w, const std::string& name, const Star& star, const Planet& p) {
    const Kind kind = kind_of(p);
    const std::vector<PlanetDeparture> departures = planet_departures(star, p);
    // A bit mask of marked columns; each marks & MARK_... becomes a bool for marked_cell.
    const unsigned marks = marked_columns(departures);
    const bool giant = p.is_gas_giant != 0;
    w.open("tr", {{"class", giant ? "gas-giant" : "rocky"}});
    w.element("th", {{"scope", "row"}}, name);
    w.open("td", {{"class", "text kind"}});
    w.element("span", {{"class", std::string("swatch ") + kind.css}, {"aria-hidden", "true"}}, "");
    w.text(kind.text);
    w.close();
    number_cell(w, fixed(p.distance, 3));
    number_cell(w, fixed(p.eccentricity, 3));
    // Mass is held in solar masses and shown in Earth masses, to 3 significant figures.
    marked_cell(w, fixed_significant(p.mass * EARTH_MASSES_PER_SOLAR_MASS, 3, 3), marks & MARK_MASS);
    number_cell(w, fixed(p.radius, 0));
    if (giant) {
        // A gas giant has no solid surface to stand on: no gravity,
        // temperature, pressure or ocean to give.
        for (int i = 0; i < 4; ++i) none_cell(w, "no solid surface");
    } else {
        number_cell(w, fixed(p.surface_gravity, 2));
        // Kelvin less 273, as the table's note says: 288 K prints 15.0.
        marked_cell(w, fixed(p.surface_temp - 273.0, 1), marks & MARK_TEMPERATURE);
        // Millibars divided by 1000 give the atm column: 1013 prints 1.01.
        if (p.surface_pressure > 1e-5)
            number_cell(w, fixed_significant(p.surface_pressure / 1000.0, 3, 3));
        else
            none_cell(w, "no atmosphere");
        // The water fraction as a percentage: 0.7 prints 70.0.
        marked_cell(w, fixed(p.hydrosphere * 100.0, 1), marks & MARK_WATER);
    }
    number_cell(w, fixed(p.day_hours, 1));
    // Days to Earth years of 365.25 days: 687 days prints 1.88.
    number_cell(w, fixed(p.year_days / 365.25, 2));
    w.open("td", {{"class", "text notes"}});
    w.text(notes_of(p));
    // Each departure note follows the ordinary notes on its own line (span.departs is display:
    // block).
    for (const PlanetDeparture& d : departures)
        w.element("span", {{"class", "departs"}}, std::string(DAGGER) + " " + d.note);
    w.close();
    w.close();
}

void star_entry(XmlWriter& w, const std::string& term, const std::string& value) {
    w.element("dt", {}, term);
    w.element("dd", {}, value);
}

// The words of the diagram and the table that a newcomer may not know, said
// as this model uses them, in the order a reader meets them on the page.
struct GlossaryEntry {
    const char* term;
    const char* meaning;
};

// Kept in the order a reader meets the words on the page; glossary_html(terms) matches these terms
// exactly, parenthesis included.
const GlossaryEntry GLOSSARY[] = {
    {"AU (astronomical unit)",
     "The mean distance from the Earth to the Sun, about 150 million km. Distances from the star are given in AU: "
     "a planet at 5 AU is five times as far from its star as the Earth is from the Sun."},
    {"Logarithmic scale",
     "The diagram's distance axis: each step of the same length multiplies the distance by ten, so 0.1, 1, 10 and "
     "100 AU are evenly spaced. The crowded inner planets and the far outer ones fit in one picture, but the gaps "
     "between outer planets are much wider than they look."},
    {"Luminosity",
     "How much light the star gives off, compared with the Sun (Sun = 1). Here it follows from the star's mass: "
     "a heavier star is much brighter, and its ecosphere lies farther out."},
    {"Ecosphere",
     "What is often called the habitable zone: the band of distances where a planet could keep liquid water on "
     "its surface. Its radius, in AU, is the square root of the luminosity: there the star warms a planet as much "
     "as the Sun warms the Earth. The diagram shades the band from the runaway-greenhouse radius (0.93 times the "
     "ecosphere radius) out to 1.37 times the ecosphere radius."},
    {"Eccentricity",
     "How far an orbit is stretched from a circle: 0 is a circle, and the nearer to 1, the longer the ellipse. A "
     "planet of eccentricity 0.2 swings between 0.8 and 1.2 times its distance from the star."},
    {"Periapsis and apoapsis",
     "The closest and the farthest points of an orbit from the star: the distance times (1 \xE2\x88\x92 "
     "eccentricity) and times (1 + eccentricity). The bar through each planet in the diagram runs between them."},
    {"Critical mass",
     "The mass at which a growing planet's gravity starts to hold the disc's gas as well as its dust. About four "
     "Earth masses for a body on a circular orbit at 1 AU from a star like the Sun. In this model it is smaller "
     "farther from the star and around brighter stars, and larger around fainter ones: it goes with the distance of "
     "closest approach times the square root of the luminosity, to the power \xE2\x88\x92"
     "3/4."},
    {"Gas giant",
     "A planet that was heavier than the critical mass when it first formed, and so gathered the disc's gas as well "
     "as its dust: a deep atmosphere with no solid surface, so the table gives it no surface gravity, temperature, "
     "pressure or water. In this model a planet keeps its kind when other bodies run into it later, so a rocky "
     "planet can end up heavier than the critical mass at its orbit."},
    {"Albedo",
     "The share of the starlight a planet reflects back into space; the rest warms it. For a real planet it lies "
     "between 0 (none) and 1 (all). This model draws each planet's albedo at random around the albedos of cloud, "
     "rock, water and ice, weighted by how much of each covers it, and the draw can fall below 0 (down to about "
     "\xE2\x88\x92"
     "0.25). The report gives each planet's albedo."},
    {"Runaway greenhouse",
     "Said of a rocky planet of the inner orbits that lies closer to its star than the runaway-greenhouse radius. "
     "In this model the planet keeps a hundred times more of its volatile gases, so its air is far thicker and "
     "traps far more heat. Under that weight water boils only at a much higher temperature, so in this model such a "
     "planet can be "
     "very hot and still be covered in liquid water. On a real planet a runaway greenhouse boils the oceans away. "
     "The notes say so where the report does: on planets with an atmosphere."},
};

}  // namespace

std::string glossary_html() {
    XmlWriter w;
    w.open("dl", {{"class", "glossary"}});
    for (const GlossaryEntry& e : GLOSSARY) {
        w.element("dt", {}, e.term);
        w.element("dd", {}, e.meaning);
    }
    w.close();
    return w.finish();
}

// The outer loop runs over GLOSSARY, so the entries follow the glossary's order, not the order of
// terms. A term given twice is written twice, and an unknown term writes nothing. With no match,
// the list is left empty.
std::string glossary_html(const std::vector<std::string_view>& terms) {
    XmlWriter w;
    w.open("dl", {{"class", "glossary"}});
    for (const GlossaryEntry& e : GLOSSARY)
        for (std::string_view term : terms)
            if (term == e.term) {
                w.element("dt", {}, e.term);
                w.element("dd", {}, e.meaning);
            }
    w.close();
    return w.finish();
}

namespace {

// The diagram in its figure, drawn for the width of the screen, with its
// legend and the caption that reads it.
std::string diagram_figure(const System& system, const DiagramOptions& options, std::string_view ids) {
    XmlWriter w;
    w.open("figure", {{"class", "diagram"}});
    // The axis is distance_range of this system alone.
    write_diagram_views(w, system, options, distance_range(system), ids);
    // The sentence on the faint row is added only when the options ask for the Solar System's row.
    w.element("figcaption", {},
              std::string("Distances on a logarithmic scale. Disc size follows the planet's radius; the line through "
                          "each planet runs from its closest to its farthest point from the star.") +
                  (options.solar_system ? " The faint row shows the Solar System's eight planets at their own "
                                          "distances, from NASA's planetary fact sheet."
                                        : ""));
    w.close();
    return w.finish();
}

// The diagram, and the same diagram with the Solar System's row, one shown
// at a time by a check box that works without script: the box comes first,
// and the style sheet hides the diagram it does not choose.
void solar_system_switch(XmlWriter& w, const System& system) {
    // The check box, then its label, then the two divs: the order the ~ selectors in
    // FRAME_END_STYLE need. The id is fixed, so a page can hold only one switch.
    w.empty("input", {{"type", "checkbox"}, {"id", "solar-switch"}, {"class", "solar-switch"}});
    w.open("label", {{"for", "solar-switch"}, {"class", "solar-switch"}});
    w.text(" Show the Solar System's planets for comparison");
    w.close();
    w.open("div", {{"class", "diagram-plain"}});
    // The plain diagram keeps the default ids and the other one starts its ids with "solar-", so
    // the two can stand on one page.
    w.raw(system_diagram_html(system));
    w.close();
    w.open("div", {{"class", "diagram-solar"}});
    w.raw(diagram_figure(system, DiagramOptions{true, false}, "solar-"));
    w.close();
}

}  // namespace

// Points to the section departures_html writes with id "differs"; printing hides it
// (p.differs-link).
void write_departures_link(XmlWriter& w) {
    w.open("p", {{"class", "differs-link"}});
    w.element("a", {{"href", "#differs"}}, "Where this model differs from real planets");
    w.close();
}

// The parts' own rules come first, then those of the comparison, the orbit view and the worlds.
std::string system_parts_style() {
    return PARTS_STYLE + comparison_parts_style() + orbit_view_style() + worlds_part_style();
}

std::string system_diagram_html(const System& system) { return system_diagram_html(system, DiagramOptions{}); }

std::string system_diagram_html(const System& system, const DiagramOptions& options) {
    // Under the page's heading, which names the system already.
    DiagramOptions under_heading = options;
    // The headline is turned off on a copy, so the caller's options are left as they are.
    under_heading.headline = false;
    return diagram_figure(system, under_heading, "");
}

std::string star_html(const System& system) {
    const Star& star = system.star;
    XmlWriter w;
    w.open("dl", {{"class", "star"}});
    star_entry(w, "Mass", fixed(star.mass_ratio, 3) + " solar masses");
    star_entry(w, "Luminosity", fixed(star.luminosity_ratio, 3) + " (Sun = 1)");
    // Age and lifetime are held in years and shown in millions.
    star_entry(w, "Age", fixed(star.age / 1e6, 0) + " million years");
    star_entry(w, "Main-sequence lifetime", fixed(star.main_sequence_life / 1e6, 0) + " million years");
    star_entry(w, "Ecosphere radius", fixed(star.ecosphere_radius, 3) + " AU");
    star_entry(w, "Runaway greenhouse inside", fixed(star.greenhouse_radius, 3) + " AU");
    w.close();
    return w.finish();
}

std::string planets_html(const System& system) {
    const std::vector<Planet>& planets = system.planets;
    XmlWriter w;
    // With no planet there is only this sentence: no table, footnote or worlds_html.
    if (planets.empty()) {
        w.element("p", {}, "No planet formed around this star.");
        return w.finish();
    }
    // tabindex and role let a keyboard reader scroll the wide table inside its region.
    w.open("div", {{"class", "scroll"}, {"tabindex", "0"}, {"role", "region"}, {"aria-label", "Planets table"}});
    w.open("table", {{"id", "planets"}});
    w.element("caption", {},
              std::string(is_solar_system(system) ? SOLAR_SYSTEM_SOURCE : "Numbered as in the report.") +
                  " Gas giants have no solid surface, so they have no surface values.");
    // The order must match the cells planet_row writes.
    unit_heading_row(w, {{"#"},
                         {"Kind", "", true},
                         {"Distance", "AU"},
                         {"Eccentricity"},
                         {"Mass", "Earth masses"},
                         {"Radius", "km"},
                         {"Gravity", "Earth g"},
                         {"Temperature", DEGREES_C},
                         {"Pressure", "atm"},
                         {"Water", "% of surface"},
                         {"Day", "hours"},
                         {"Year", "Earth years"},
                         {"Notes", "", true}});
    w.open("tbody");
    // planet_label gives each row's name.
    for (std::size_t i = 0; i < planets.size(); ++i) planet_row(w, planet_label(system, i), system.star, planets[i]);
    w.close();
    w.close();
    w.close();
    w.element("p", {{"class", "notes"}},
              std::string("Temperatures in ") + DEGREES_C +
                  " are the kelvin value less 273; pressure in atmospheres is millibars / 1000, as in the "
                  "report.");
    bool any_marked = false;
    // planet_departures is called again for each planet. The dagger footnote appears only when at
    // least one planet has a departure.
    for (const Planet& p : planets) any_marked = any_marked || !planet_departures(system.star, p).empty();
    if (any_marked) {
        w.open("p", {{"class", "notes"}});
        w.text(std::string(DAGGER) +
               " marks a value that no real planet could have; the planet's notes say why, "
               "and ");
        w.element("a", {{"href", "#differs"}}, "where this model differs from real planets");
        w.text(" says how often it happens.");
        w.close();
    }
    w.raw(worlds_html(system));
    return w.finish();
}

std::string system_page(const System& system) {
    const std::string name = system_name(system);

    XmlWriter w;
    // The page's style is the frame, then the parts, then the frame's end.
    open_html_page(w, "Planetary system of " + name,
                   std::string(FRAME_STYLE) + system_parts_style() + FRAME_END_STYLE);

    w.open("body");
    w.open("main");
    w.element("h1", {}, "Planetary system of " + name);
    write_departures_link(w);
    solar_system_switch(w, system);
    w.element("h2", {}, "The star");
    w.raw(star_html(system));
    w.element("h2", {}, "The planets");
    w.raw(planets_html(system));
    w.element("h2", {}, "The orbits, seen from above");
    // orbits_html is the section that orbit_view_script, written at the end of the body, works on.
    w.raw(orbits_html(system));
    w.element("h2", {}, "Glossary");
    w.raw(glossary_html());
    w.raw(departures_html(reference_departure_census()));
    // The footer names the lab_system_option for this system.
    w.element("footer", {}, "Made by orrery-lab page " + lab_system_option(system) + ".");
    w.close();
    // The script comes after main, so the orbit view's markup is parsed before it runs.
    w.open("script");
    // Character data inside the page's markup, so that it stays well formed
    // to a strict XML reader as well.
    w.raw("//<![CDATA[\n");
    w.raw(orbit_view_script());
    w.raw("\n//]]>");
    w.close();
    // Ends the body.
    w.close();
    w.close();
    return w.finish();
}

}  // namespace orrery
