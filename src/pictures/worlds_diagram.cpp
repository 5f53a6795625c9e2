// The worlds in the system diagram: each planet's rings, seen a little from
// above, and its moons, a row of small discs under it; the belts of small
// bodies as stippled bands across the lanes at their distances.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <orrery/worlds.h>

#include "pictures/worlds_pictures.h"

#include "pictures/classroom.h"
#include "pictures/solar_system.h"

namespace orrery::svg {
namespace {

// Draws the planets' rings, moon rows and belts as SVG through an XmlWriter, and gives the sizes
// the layout needs to keep each world in its lane. A ringed planet takes three steps in order, as
// the legend icon below shows: write_rings_behind, then the disc, then write_rings_in_front, so
// the disc hides the far half of the ellipse and the near half crosses the disc. world_half_width
// and write_moons both use moon_dot and moons_row_width, so the room kept for a row matches the
// row drawn. write_belts fills its bands with a pattern that write_belt_pattern must define under
// the same id.
constexpr char ICY_RING[] = "#B59A63";
constexpr char DUSTY_RING[] = "#6E5E4E";
constexpr char ICY_MOON[] = "#DCE8F3";
constexpr char ROCKY_MOON[] = "#9A8F84";
constexpr char BELT_DOTS[] = "#7D7263";

// The rings seen from about 17 degrees above their plane: the ellipse 0.3
// times as high as it is wide.
constexpr double RING_FLATTENING = 0.3;
// However wide they are in truth, rings are drawn between these multiples of
// the disc's radius, so that they read as rings and keep to their lane.
constexpr double RING_DRAWN_MIN = 1.45, RING_DRAWN_MAX = 2.3;

double ring_drawn_radius(const World& world, const Planet& planet, double r) {
    double k = RING_DRAWN_MIN;
    if (planet.radius > 0 && std::isfinite(world.rings.outer / planet.radius))
        k = std::clamp(world.rings.outer / planet.radius, RING_DRAWN_MIN, RING_DRAWN_MAX);
    return r * k;
}

// Bright rings get a stroke of 0.28 of the disc radius, never under 2.5; faint ones get a fixed
// 1.4. For r 7, 0.28 * 7 = 1.96, so the stroke is 2.5.
double ring_width(const World& world, const Planet& planet, double r) {
    return bright_rings(world, planet) ? std::max(2.5, r * 0.28) : 1.4;
}

// A moon's disc: 1.8 to 3.6 units, larger for a larger moon.
double moon_dot(const Moon& m) {
    // Zero, negative, NaN and infinite radii all take the smallest disc; the negated test catches
    // NaN, which fails every comparison.
    if (!(m.radius > 0) || !std::isfinite(m.radius)) return 1.8;
    // Grows with the square root of the radius: 1000 gives 1 + 1.6 = 2.6 and 2500 about 3.53.
    // Below 250 the result is clamped to 1.8, and above about 2640 it is clamped to 3.6.
    return std::clamp(1.0 + 1.6 * std::sqrt(m.radius / 1000.0), 1.8, 3.6);
}

constexpr double MOON_GAP = 2.5;
constexpr double MOON_DROP = 5;  // from the disc's edge to the row's top

// Adds each moon's diameter plus one gap, then takes off the trailing gap. Two moons of 1.8 give
// 3.6 + 2.5 + 3.6 = 9.7. An empty list gives 0 rather than -2.5.
double moons_row_width(const World& world) {
    double width = 0;
    for (const Moon& m : world.moons) width += 2 * moon_dot(m) + MOON_GAP;
    return world.moons.empty() ? 0 : width - MOON_GAP;
}

// Draws half the ring ellipse as one SVG arc from its left end to its right end at the centre's
// height. Sweep flag 0 (front) takes the lower half, which is nearer the viewer in a view from
// above; sweep flag 1 takes the upper half.
void ring_arc(XmlWriter& w, const World& world, const Planet& planet, double cx, double cy, double r, bool front) {
    // Ringless worlds draw nothing here, so both ring writers can be called for every planet.
    if (!world.rings.present) return;
    const double rx = ring_drawn_radius(world, planet, r), ry = rx * RING_FLATTENING;
    std::string d = "M" + svg_num(cx - rx, 2) + " " + svg_num(cy, 2) + "A" + svg_num(rx, 2) + " " + svg_num(ry, 2) +
                    " 0 0 " + (front ? "0 " : "1 ") + svg_num(cx + rx, 2) + " " + svg_num(cy, 2);
    w.empty("path", {{"class", front ? "rings-front" : "rings-behind"},
                     {"d", d},
                     {"fill", "none"},
                     {"stroke", world.rings.icy ? ICY_RING : DUSTY_RING},
                     {"stroke-width", svg_num(ring_width(world, planet, r), 2)},
                     {"stroke-linecap", "round"}});
}

}  // namespace

// Bright rings (Saturn's) are a million times heavier for their planet than
// faint ones (Jupiter's): a share between the two tells them apart.
bool bright_rings(const World& world, const Planet& planet) {
    // Ringless worlds are never bright, whatever their mass field holds.
    return world.rings.present && world.rings.mass > planet.mass * 1e-10;
}

// Takes the largest of three extents: the disc radius, the rings' outer reach (drawn radius plus
// half the stroke) and half the moon row. For r 7 with bright rings at ratio 2.0, the rings reach
// 14 + 2.5 / 2 = 15.25.
double world_half_width(const World& world, const Planet& planet, double r) {
    double half = r;
    if (world.rings.present)
        half = std::max(half, ring_drawn_radius(world, planet, r) + ring_width(world, planet, r) / 2);
    half = std::max(half, moons_row_width(world) / 2);
    return half;
}

// Defines a 14 by 14 tile of four dots in user-space units, so the stipple keeps its scale however
// big the band it fills.
void write_belt_pattern(XmlWriter& w, const std::string& id) {
    w.open("pattern", {{"id", id}, {"patternUnits", "userSpaceOnUse"}, {"width", "14"}, {"height", "14"}});
    w.empty("circle", {{"cx", "3"}, {"cy", "4"}, {"r", "1.3"}, {"fill", BELT_DOTS}});
    w.empty("circle", {{"cx", "10"}, {"cy", "2"}, {"r", "0.9"}, {"fill", BELT_DOTS}});
    w.empty("circle", {{"cx", "9"}, {"cy", "10"}, {"r", "1.5"}, {"fill", BELT_DOTS}});
    w.empty("circle", {{"cx", "2"}, {"cy", "12"}, {"r", "0.8"}, {"fill", BELT_DOTS}});
    w.close();
}

void write_belts(XmlWriter& w, const Worlds& worlds, const LogAxis& axis, double axis_left, double axis_right,
                 double top, double axis_y, const std::string& pattern_id) {
    for (const Belt& b : worlds.belts) {
        // Skips a belt whose edges are not finite, whose inner edge is not positive, or whose
        // edges are out of order; axis.x is never called for such a belt.
        if (!(std::isfinite(b.inner_edge) && std::isfinite(b.outer_edge) && b.inner_edge > 0 &&
              b.outer_edge > b.inner_edge))
            continue;
        // Each edge is clamped into the axis span, so a belt partly off the chart is cut at the
        // border, and one wholly off it collapses to zero width.
        const double x0 = std::clamp(axis.x(b.inner_edge), axis_left, axis_right);
        const double x1 = std::clamp(axis.x(b.outer_edge), axis_left, axis_right);
        // Skips bands narrower than one unit, including collapsed and NaN widths.
        if (!(x1 - x0 >= 1)) continue;
        w.open("g", {{"class", b.outer ? "belt outer-belt" : "belt asteroid-belt"}});
        // The title gives the belt's hover text: its edges in AU and its mass, converted from
        // solar to Earth masses.
        w.element("title", {},
                  std::string(b.outer ? "Outer belt" : "Asteroid belt") + ": " +
                      fixed_significant(b.inner_edge, 2, 3) + " to " + fixed_significant(b.outer_edge, 2, 3) +
                      " AU, " + fixed_significant(b.mass * EARTH_MASSES_PER_SOLAR_MASS, 0, 2) + " Earth masses");
        // The band runs from top down to the axis line and is filled with the stipple tile named
        // by pattern_id.
        w.empty("rect", {{"x", svg_num(x0)},
                         {"y", svg_num(top)},
                         {"width", svg_num(x1 - x0)},
                         {"height", svg_num(axis_y - top)},
                         {"fill", "url(#" + pattern_id + ")"}});
        w.close();
    }
}

void write_rings_behind(XmlWriter& w, const World& world, const Planet& planet, double cx, double cy, double r) {
    ring_arc(w, world, planet, cx, cy, r, false);
}

void write_rings_in_front(XmlWriter& w, const World& world, const Planet& planet, double cx, double cy, double r) {
    ring_arc(w, world, planet, cx, cy, r, true);
}

void write_moons(XmlWriter& w, const World& world, double cx, double cy, double r) {
    if (world.moons.empty()) return;
    double biggest = 0;
    for (const Moon& m : world.moons) biggest = std::max(biggest, moon_dot(m));
    // All moon centres sit on one line, one largest radius below the row's top, which is MOON_DROP
    // below the disc. For two 1.8 moons under r 10 at cy 0: y = 10 + 5 + 1.8 = 16.8, and x starts
    // at -9.7 / 2 = -4.85.
    const double y = cy + r + MOON_DROP + biggest;
    double x = cx - moons_row_width(world) / 2;
    w.open("g", {{"class", "moons"}});
    for (const Moon& m : world.moons) {
        const double dot = moon_dot(m);
        w.empty("circle", {{"cx", svg_num(x + dot, 2)},
                           {"cy", svg_num(y, 2)},
                           {"r", svg_num(dot, 2)},
                           {"fill", m.icy ? ICY_MOON : ROCKY_MOON},
                           {"stroke", std::string(OUTLINE)},
                           {"stroke-width", "0.8"}});
        // Advances by the diameter and the gap, as moons_row_width sums them, so the last disc
        // ends half a row right of cx.
        x += 2 * dot + MOON_GAP;
    }
    w.close();
}

// Starts with a semicolon so it can follow other title text. A planet named X with two moons and
// icy rings gives "; X, 2 moons, icy rings".
std::string world_title_words(const World& world) {
    std::string s = "; " + world.name;
    if (!world.moons.empty())
        s += ", " + std::to_string(world.moons.size()) + (world.moons.size() == 1 ? " moon" : " moons");
    if (world.rings.present) s += world.rings.icy ? ", icy rings" : ", dusty rings";
    return s;
}

void write_worlds_legend_icon(XmlWriter& w, WorldsLegendIcon icon, double x, double cy) {
    // The moon and ring icons are centred 16 units right of x; the belt dots spread from x across
    // about 30 units.
    const double cx = x + 16;
    switch (icon) {
        case WorldsLegendIcon::moon:
            w.empty("circle", {{"cx", svg_num(cx)},
                               {"cy", svg_num(cy)},
                               {"r", "3.2"},
                               {"fill", ICY_MOON},
                               {"stroke", std::string(OUTLINE)},
                               {"stroke-width", "0.8"}});
            w.empty("circle", {{"cx", svg_num(cx + 9)},
                               {"cy", svg_num(cy)},
                               {"r", "2.4"},
                               {"fill", ROCKY_MOON},
                               {"stroke", std::string(OUTLINE)},
                               {"stroke-width", "0.8"}});
            break;
        case WorldsLegendIcon::rings: {
            // A made-up icy world with mass-1 rings reaching twice a radius-1, mass-1 planet,
            // which passes bright_rings. The icon therefore shows an arc of radius 14, 4.2 high,
            // with a 2.5 stroke around the 7-unit disc.
            World ringed;
            ringed.rings.present = 1;
            ringed.rings.icy = 1;
            ringed.rings.mass = 1;
            ringed.rings.outer = 2.0;
            Planet giant;
            giant.radius = 1.0;
            giant.mass = 1.0;
            // The far arc goes first so the disc covers it; the near arc goes last so it crosses
            // the disc.
            ring_arc(w, ringed, giant, cx, cy, 7, false);
            w.empty("circle", {{"cx", svg_num(cx)},
                               {"cy", svg_num(cy)},
                               {"r", "7"},
                               {"fill", std::string(palette::ORANGE)},
                               {"stroke", std::string(OUTLINE)},
                               {"stroke-width", "1.2"}});
            ring_arc(w, ringed, giant, cx, cy, 7, true);
            break;
        }
        case WorldsLegendIcon::belt:
            // Eight fixed dots, each given as an offset from x and cy and a radius.
            for (auto [dx, dy, r] : {std::array<double, 3>{3, -8, 1.3},
                                     {12, -3, 1.0},
                                     {22, -9, 1.5},
                                     {29, 1, 1.1},
                                     {6, 4, 1.5},
                                     {17, 7, 1.2},
                                     {26, 10, 0.9},
                                     {10, 11, 1.0}})
                w.empty("circle",
                        {{"cx", svg_num(x + dx)}, {"cy", svg_num(cy + dy)}, {"r", svg_num(r)}, {"fill", BELT_DOTS}});
            break;
    }
}

}  // namespace orrery::svg

namespace orrery {

// For the Solar System, replaces each planet's name with SOLAR_SYSTEM's entry at the same index.
// It also drops moons, rings and belts and names the star the Sun; all other fields stay as
// make_worlds set them. Any other system is returned as made.
Worlds worlds_to_draw(const System& system) {
    Worlds worlds = make_worlds(system);
    if (!is_solar_system(system)) return worlds;
    // k indexes both worlds.planets and SOLAR_SYSTEM, so the two lists must line up.
    for (std::size_t k = 0; k < worlds.planets.size(); ++k) {
        World& world = worlds.planets[k];
        world.moons.clear();
        world.rings = Rings{};
        world.name = SOLAR_SYSTEM[k].name;
    }
    worlds.star_name = "the Sun";
    worlds.belts.clear();
    return worlds;
}

}  // namespace orrery
