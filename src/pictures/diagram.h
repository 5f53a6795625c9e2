// The diagram drawn on an axis chosen by its caller, so that diagrams of
// several systems (the comparison) share one axis, and with ids of its own so
// that two of them can stand on one page.
#pragma once

#include <string>
#include <string_view>

#include <orrery/pictures.h>
#include <orrery/system.h>

#include "pictures/xml.h"

namespace orrery {

// The outer edge of the ecosphere as drawn, a multiple of its radius:
// beyond it even a thick carbon-dioxide atmosphere cannot keep water liquid.
// Its inner edge is the star's runaway-greenhouse radius, inside which
// water boils away.
inline constexpr double ECOSPHERE_OUTER_EDGE = 1.37;

// Whether a planet's distance lies in the ecosphere as the diagram shades it.
inline bool in_ecosphere(const Star& star, const Planet& p) {
    return p.distance >= star.greenhouse_radius && p.distance <= star.ecosphere_radius * ECOSPHERE_OUTER_EDGE;
}

// The style of the comparison and of the orbit view, part of
// system_parts_style().
std::string comparison_parts_style();
std::string orbit_view_style();

// The distance axis's ends in AU: 0.1 to 100, widened by whole decades for
// anything of the system beyond them.
struct AxisRange {
    double lo = 0.1;
    double hi = 100.0;
};

AxisRange distance_range(const System& system);

// The diagram on the axis from range.lo to range.hi AU; every id in it
// starts with ids (empty: the ids of system_svg).
std::string system_svg_on_axis(const System& system, const DiagramOptions& options, AxisRange range,
                               std::string_view ids);

// How wide the diagram is drawn and how large its words, in the picture's
// own units.
struct DiagramLayout {
    const char* name;
    double width;
    double axis_left, axis_right;
    double star_radius;
    double headline_font, star_font;
    double label_font;  // the ecosphere radius's label
    double number_font, solar_font, solar_title_font, axis_font, empty_font;
    double body_scale;   // of the planets' discs, which keep apart on a shorter axis
    int solar_lines;     // for the Solar System's names
    bool two_line_axis;  // the axis title on two lines
    bool legend;         // the legend inside the picture
};

std::string system_svg_on_axis(const System& system, const DiagramOptions& options, AxisRange range,
                               std::string_view ids, const DiagramLayout& layout);

// The diagram as a page shows it: drawn wide, medium and narrow, of which
// the page's style sheet shows the one that suits the width (the widest
// whose words are 11 pixels high or more), and its legend as the page's
// text, which wraps to the screen.
void write_diagram_views(XmlWriter& w, const System& system, const DiagramOptions& options, AxisRange range,
                         std::string_view ids);
// A link at the head of a page to its section on where the model differs
// from real planets (departures_html, id "differs").
void write_departures_link(XmlWriter& w);

// The legend alone; its pictures' ids start with ids.
std::string diagram_legend_html(const System& system, std::string_view ids);

}  // namespace orrery
