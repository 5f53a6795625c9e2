// The orbits seen from above: the markup, the values and the look of the
// view that orbits.js animates. The values are the system's own, written so
// that they read back to the same doubles; the script only places each
// planet along its ellipse by Kepler's equation.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/orbit_in_space.h>
#include <orrery/pictures.h>
#include <orrery/system.h>

#include "pictures/diagram.h"
#include "pictures/solar_system.h"
#include "pictures/palette_and_bodies.h"
#include "pictures/plot.h"
#include "pictures/svg_helpers.h"
#include "pictures/xml.h"
#include "text/decimal.h"

namespace orrery {
namespace {

// The orbit view's style sheet, returned by orbit_view_style and joined into system_parts_style.
// The controls, frame, notes and keys are written with the hidden attribute, and .orbit-controls
// sets display: flex, so the [hidden] rule needs !important to keep them out of sight until the
// script removes the attribute. Printing hides the controls and the key help.
constexpr char STYLE[] = R"(section.orbit-view { max-width: 46em; }
/* What the script has not shown stays hidden, whatever display the rules
   below give it. */
.orbit-view [hidden] { display: none !important; }
.orbit-controls { display: flex; flex-wrap: wrap; gap: 0.5em 1.2em; align-items: center; margin: 0.4em 0; }
.orbit-controls button { font: inherit; padding: 0.35em 0.9em; border: 1px solid #5A5A5A; border-radius: 6px;
  background: #FFFFFF; color: #1A1A1A; cursor: pointer; }
.orbit-controls button.orbit-play { background: #0072B2; border-color: #0072B2; color: #FFFFFF; min-width: 6em; }
.orbit-controls select { font: inherit; padding: 0.2em; }
.orbit-controls fieldset { border: none; margin: 0; padding: 0; display: flex; gap: 0.8em; align-items: center; }
.orbit-controls legend { float: left; margin-right: 0.6em; padding: 0; }
.orbit-controls label { display: inline-flex; align-items: center; gap: 0.3em; white-space: nowrap; }
.orbit-view input[type=radio], .orbit-view input[type=checkbox] { min-height: 0; width: auto; height: auto; margin: 0; padding: 0; }
.orbit-time { font-variant-numeric: tabular-nums; margin: 0; }
.orbit-view button:focus-visible, .orbit-view select:focus-visible, .orbit-view input:focus-visible,
.orbit-view svg:focus-visible { outline: 3px solid #D55E00; outline-offset: 2px; }
svg.orbit-stage { display: block; width: 100%; max-width: 40em; height: auto; border: 1px solid #CFCFCF;
  border-radius: 6px; background: #FFFFFF; }
.orbit-view .orbit-needs-script { color: #444444; }
.orbit-view .orbit-scale-note, .orbit-view .orbit-keys, .orbit-view .orbit-about { color: #444444; font-size: 0.9em;
  margin: 0.3em 0; max-width: 40em; }
@media print { .orbit-controls, .orbit-view .orbit-keys { display: none; }
  svg.orbit-stage { max-width: 14cm; } }
)";

// Where the reader can look from: degrees above the system's plane, with
// the words of the choice. From above the orbits show their shapes; from
// lower down, and most of all from the side, their tilts.
struct Elevation {
    // Kept as text because it goes straight into the option's value attribute; "90" is the entry
    // orbits_html marks as selected.
    const char* degrees;
    const char* words;
};
// The order here is the order of the select's options.
constexpr Elevation ELEVATIONS[] = {
    {"90", "Above"}, {"60", "60\xC2\xB0 above the plane"}, {"30", "30\xC2\xB0 above the plane"},
    {"10", "10\xC2\xB0 above the plane"}, {"0", "The side (edge-on)"}};
// How many times the heights above and below the plane are drawn when the
// reader asks to see the tilts better: a few degrees are hard to see at
// their true size.
constexpr int HEIGHTS_STRETCHED = 10;

// Days per second the reader can choose.
constexpr double SPEEDS[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};

// A value as the shortest decimal that reads back to the same double.
std::string exact(double v) {
    // JSON has no NaN or infinity, so a non-finite value is written as null, which the script can
    // still parse as JSON.
    if (!std::isfinite(v)) return "null";
    char buf[64];
    // shortest_decimal fills buf and returns where its text ends; the string takes the characters
    // from buf up to r.ptr.
    auto r = shortest_decimal(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Planets that can be drawn on an ellipse: a finite, positive distance, an
// eccentricity below 1 and a year to move by.
bool drawable(const Planet& p) {
    // Every loop in orbits_html skips planets that fail this test. The data, the two extents, the
    // list of planets beyond the linear view and the speed choice therefore agree on which planets
    // are shown. A positive year also keeps shortest_year above zero, and off_by divides by it.
    return std::isfinite(p.distance) && p.distance > 0.0 && std::isfinite(p.eccentricity) && p.eccentricity >= 0.0 &&
           p.eccentricity < 1.0 && std::isfinite(p.year_days) && p.year_days > 0.0;
}

double apoapsis(const Planet& p) { return p.distance * (1.0 + p.eccentricity); }

// Joins the numbers with commas and puts "and" before the last: {3, 5, 7} gives "3, 5 and 7", {4}
// gives "4", and an empty list gives "".
std::string numbers_text(const std::vector<std::size_t>& numbers) {
    std::string s;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i) s += (i + 1 == numbers.size()) ? " and " : ", ";
        s += std::to_string(numbers[i]);
    }
    return s;
}

}  // namespace

std::string orbit_view_style() { return STYLE; }

std::string orbits_html(const System& system) {
    const Star& star = system.star;
    // The same two edges that in_ecosphere tests and the diagram shades.
    const double zone_in = star.greenhouse_radius, zone_out = star.ecosphere_radius * ECOSPHERE_OUTER_EDGE;
    // Falls back to 1 AU when the outer edge is NaN, infinite or not positive, so the extents
    // below always start from a usable size.
    const double zone_edge = std::isfinite(zone_out) && zone_out > 0 ? zone_out : 1.0;

    // The compressed view fits every orbit; the linear one the inner system,
    // out to the farthest point of the planets within twice the ecosphere's
    // outer edge.
    double whole = zone_edge, inner = zone_edge, shortest_year = 0;
    for (const Planet& p : system.planets) {
        if (!drawable(p)) continue;
        whole = std::max(whole, apoapsis(p));
        // Only planets whose semi-major axis is within twice the edge count here. With an edge of
        // 1.37 AU, a planet at 2.5 AU with e = 0.1 raises inner to 2.75 AU, and a planet at 3 AU
        // is left out.
        if (p.distance <= 2 * zone_edge) inner = std::max(inner, apoapsis(p));
        if (shortest_year == 0 || p.year_days < shortest_year) shortest_year = p.year_days;
    }
    // Margins of 4% and 8% keep the outermost point off the frame's edge: an inner extent of 2.75
    // AU gives a linear view of 2.97 AU.
    const double compressed_extent = whole * 1.04, linear_extent = inner * 1.08;
    // Numbered from 1 (i + 1) as in the planets table, so the note can name them.
    std::vector<std::size_t> beyond;
    for (std::size_t i = 0; i < system.planets.size(); ++i)
        if (drawable(system.planets[i]) && apoapsis(system.planets[i]) > linear_extent) beyond.push_back(i + 1);
    // Chooses the scale the view starts in: linear when every drawable orbit fits, compressed
    // otherwise.
    const bool all_fit = beyond.empty();

    // The innermost year in about six seconds at first.
    // (the nearest choice by ratio: no logarithm needed).
    auto off_by = [&](double days_per_second) {
        // r is how many of the innermost years pass in six seconds. Inverting values below 1 makes
        // twice too fast and twice too slow count the same. For a year of 88 days, 10 days per
        // second gives 60/88 = 0.68, counted as 1.47, and 20 gives 1.36, so 20 is chosen.
        const double r = days_per_second * 6 / shortest_year;
        return r >= 1 ? r : 1 / r;
    };
    // Index 0 (1 day per second) stays chosen when there is no drawable planet. The strict < keeps
    // the slower speed on a tie.
    std::size_t speed = 0;
    if (shortest_year > 0)
        for (std::size_t i = 0; i < std::size(SPEEDS); ++i)
            if (off_by(SPEEDS[i]) < off_by(SPEEDS[speed])) speed = i;

    // The JSON the script reads from the script element written at the end of the section.
    std::string data = "{\"planets\":[";
    bool first = true;
    for (std::size_t i = 0; i < system.planets.size(); ++i) {
        const Planet& p = system.planets[i];
        if (!drawable(p)) continue;
        const PlanetLook look = planet_look(p);
        // Takes the planet's index in system.planets, not its place among the drawable planets.
        const OrbitInSpace o = orbit_to_draw(system, i);
        // The comma goes before each object except the first one written, because skipped planets
        // leave gaps in i.
        data += first ? "" : ",";
        first = false;
        // "n" is the table number, so the numbers can skip planets. The fill is asked for with the
        // prefix "orbit-", as are the ids given to write_body_fills below.
        data += "{\"n\":" + std::to_string(i + 1) + ",\"a\":" + exact(p.distance) +
                ",\"e\":" + exact(p.eccentricity) + ",\"year\":" + exact(p.year_days) +
                ",\"i\":" + exact(o.inclination) + ",\"node\":" + exact(o.ascending_node) +
                ",\"peri\":" + exact(o.argument_of_periapsis) + ",\"m0\":" + exact(o.mean_anomaly_at_epoch) +
                ",\"r\":" + svg_num(svg::disc_radius(p.radius)) + ",\"fill\":\"" + svg::look_fill(look, "orbit-") +
                "\",\"water\":" + (shows_water(p) ? "true" : "false") + "}";
    }
    // The outer edge is written as it is, so a non-finite one becomes null. The cube-root power is
    // the one the compressed-scale note describes. "scale" names the starting scale chosen by
    // all_fit.
    data += "],\"ecosphere\":[" + exact(zone_in) + "," + exact(zone_out) + "],\"zone\":\"" + svg::ZONE_FILL +
            "\",\"ocean\":\"" + palette::BLUE + "\",\"linear\":" + exact(linear_extent) +
            ",\"compressed\":" + exact(compressed_extent) + ",\"power\":" + exact(1.0 / 3.0) +
            ",\"heights\":" + std::to_string(HEIGHTS_STRETCHED) + ",\"scale\":\"" +
            (all_fit ? "linear" : "compressed") + "\"}";

    // Each open below is matched by a close in the same order, so the nesting follows the order of
    // these calls.
    XmlWriter w;
    const std::size_t n = system.planets.size();
    w.open("section", {{"class", "orbit-view"}, {"aria-label", "Orbits seen from above"}});
    w.element("p", {{"class", "orbit-needs-script"}},
              "The orbits move in a browser that runs the page's script; the table gives each planet's distance, "
              "eccentricity and year.");
    // The controls, frame, notes and keys all start hidden, so a reader without script sees only
    // the paragraph above.
    w.open("div", {{"class", "orbit-controls"}, {"hidden", "hidden"}});
    w.element("button", {{"type", "button"}, {"class", "orbit-play"}, {"aria-pressed", "false"}}, "Play");
    w.open("label");
    w.text("Speed ");
    w.open("select", {{"class", "orbit-speed"}});
    for (std::size_t i = 0; i < std::size(SPEEDS); ++i) {
        // The same whole-number text is the option's value and its words: 1 gives "1 day per
        // second", and 50 gives "50 days per second".
        const std::string value = fixed(SPEEDS[i], 0);
        const std::string words = value + (SPEEDS[i] == 1 ? " day" : " days") + " per second";
        if (i == speed)
            w.element("option", {{"value", value}, {"selected", "selected"}}, words);
        else
            w.element("option", {{"value", value}}, words);
    }
    // The first close ends the select and the second ends the label around it.
    w.close();
    w.close();
    w.open("fieldset", {{"class", "orbit-scale"}});
    w.element("legend", {}, "Scale");
    for (const char* scale : {"linear", "compressed"}) {
        w.open("label");
        // Exactly one radio is checked: linear when all_fit is true, compressed otherwise, the
        // same choice as the data's "scale".
        if ((scale == std::string_view("linear")) == all_fit)
            w.empty("input", {{"type", "radio"}, {"name", "orbit-scale"}, {"value", scale}, {"checked", "checked"}});
        else
            w.empty("input", {{"type", "radio"}, {"name", "orbit-scale"}, {"value", scale}});
        w.text(scale == std::string_view("linear") ? " Linear" : " Compressed");
        w.close();
    }
    w.close();
    w.open("label");
    w.text("Seen from ");
    w.open("select", {{"class", "orbit-tilt"}});
    for (const Elevation& e : ELEVATIONS) {
        // The view starts from above, as the section's aria-label says.
        if (e.degrees == std::string_view("90"))
            w.element("option", {{"value", e.degrees}, {"selected", "selected"}}, e.words);
        else
            w.element("option", {{"value", e.degrees}}, e.words);
    }
    w.close();
    w.close();
    w.open("label");
    // Left unchecked, so the heights start at their true size.
    w.empty("input", {{"type", "checkbox"}, {"class", "orbit-heights"}});
    w.text(" Tilts " + std::to_string(HEIGHTS_STRETCHED) + " times as large");
    w.close();
    w.element("button", {{"type", "button"}, {"class", "orbit-reset"}}, "Back to the start");
    w.open("p", {{"class", "orbit-time"}});
    w.text("Time: ");
    w.element("b", {{"class", "orbit-years"}}, "0.00");
    w.text(" years");
    w.close();
    // Ends the orbit-controls div.
    w.close();

    w.open("div", {{"class", "orbit-frame"}, {"hidden", "hidden"}});
    // An 800-unit square centred on the origin, where the star is drawn.
    w.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"class", "orbit-stage"},
                   {"viewBox", "-400 -400 800 800"},
                   {"role", "img"},
                   {"tabindex", "0"},
                   {"aria-label", "The star and the orbits of its " + std::to_string(n) +
                                      (n == 1 ? " planet" : " planets") + ", seen from above"}});
    w.open("defs");
    write_body_fills(w, "orbit-gas-giant-bands", "orbit-star-glow");
    w.close();
    // Document order is paint order in SVG: the white ground, then the zone, the orbit paths, the
    // star and the planets on top.
    w.empty("rect", {{"x", "-400"}, {"y", "-400"}, {"width", "800"}, {"height", "800"}, {"fill", "#FFFFFF"}});
    // These groups are left empty here.
    w.element("g", {{"class", "orbit-zone"}}, "");
    w.element("g", {{"class", "orbit-paths"}}, "");
    w.empty("circle", {{"r", "11"},
                       {"fill", "url(#orbit-star-glow)"},
                       {"stroke", std::string(palette::ORANGE)},
                       {"stroke-width", "1.5"}});
    w.element("g", {{"class", "orbit-planets"}}, "");
    // An empty text anchored at the bottom-right corner.
    w.element("text",
              {{"class", "orbit-edge"},
               {"x", "392"},
               {"y", "388"},
               {"text-anchor", "end"},
               {"font-size", "15"},
               {"fill", svg::SOFT_INK},
               {"font-family", std::string(svg::FONT_STACK)}},
              "");
    // The first close ends the svg and the second ends the orbit-frame div.
    w.close();
    w.close();

    // One note per scale, tied by data-scale to the radio values. If only planet 5 passes the
    // edge, it ends "Planet 5 goes beyond it: ...".
    w.element("p", {{"class", "orbit-scale-note"}, {"data-scale", "linear"}, {"hidden", "hidden"}},
              "Linear scale: true proportions, out to " + fixed_significant(linear_extent, 1, 3) +
                  " AU from the star at the edge of the view." +
                  (all_fit ? std::string(" Every orbit fits.")
                           : std::string(beyond.size() == 1 ? " Planet " : " Planets ") + numbers_text(beyond) +
                                 (beyond.size() == 1 ? " goes" : " go") +
                                 " beyond it: the compressed scale shows the whole system."));
    // The cube root matches the data's power of 1/3: a distance 8 times as large is drawn 2 times
    // as far.
    w.element("p", {{"class", "orbit-scale-note"}, {"data-scale", "compressed"}, {"hidden", "hidden"}},
              "Compressed scale: the whole system fits, out to " + fixed_significant(compressed_extent, 1, 3) +
                  " AU. Each point's distance from the star is drawn as its cube root: a planet 8 times as far "
                  "away is drawn 2 times as far. Directions are kept, so the orbits look rounder than they are.");
    w.element("p", {{"class", "orbit-about"}},
              "The pale green band is the ecosphere, from " + fixed(zone_in, 2) + " to " + fixed(zone_out, 2) +
                  " AU. Each planet keeps the distance (semi-major axis) and eccentricity of the table, with the "
                  "star at a "
                  "focus of its ellipse, and goes round once in its own year, faster near the star. Each orbit is "
                  "tilted a little to the others, a few degrees at most as in the multi-planet systems astronomers "
                  "have found. The view looks down on them from above the system's reference plane; seen from "
                  "lower down, or from the side, the tilts show, and they can be drawn ten times as large as they "
                  "are. Which way each "
                  "orbit points and where each planet starts come from the library's orbits in space, the same "
                  "positions it gives every program. Time is in Earth years of 365.25 days.");
    w.element("p", {{"class", "orbit-keys"}, {"hidden", "hidden"}},
              "Keys, on the view: Space plays or pauses, + and \xE2\x88\x92 change the speed, L and C choose the "
              "scale, V where it is seen from, Home goes back to the start.");
    // A script of type application/json holds data and is not run. The data goes in through raw.
    w.open("script", {{"type", "application/json"}, {"class", "orbit-data"}});
    w.raw(data);
    w.close();
    // Ends the orbit-view section.
    w.close();
    return w.finish();
}

// orbits.js beside this file, put here as a string when the library is
// built (cmake/embed_text.cmake), and the SVG helpers it shares with the
// story's player before it.
namespace {
constexpr char SCRIPT[] =
#include "pictures/orbits.js.inc"
    ;
// These static_asserts fail the build if the embedded script contains either text. system_page
// wraps the script in a CDATA section inside a script element, and "]]>" would end the CDATA
// section early while "</script" would end the element.
static_assert(std::string_view(SCRIPT).find("]]>") == std::string_view::npos);
static_assert(std::string_view(SCRIPT).find("</script") == std::string_view::npos);
}  // namespace

// with_svg_helpers returns the script with the shared SVG helpers placed before it.
std::string orbit_view_script() { return svg::with_svg_helpers(SCRIPT); }

}  // namespace orrery
