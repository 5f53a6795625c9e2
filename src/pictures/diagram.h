// The diagram drawn on an axis chosen by its caller, so that diagrams of
// several systems (the comparison) share one axis, and with ids of its own so
// that two of them can stand on one page.
#pragma once

#include <string>
#include <string_view>

#include <orrery/pictures.h>
#include <orrery/system.h>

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

}  // namespace orrery
