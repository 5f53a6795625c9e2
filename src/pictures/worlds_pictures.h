// The worlds on the pictures: the diagram's moons, rings and belts and the
// page's part that names each world and gives its class, moons and air.
// Everything drawn or written here comes from make_worlds, the same values
// every other output gives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <orrery/system.h>
#include <orrery/worlds.h>

#include "pictures/plot.h"
#include "pictures/xml.h"

namespace orrery::svg {

// Whether a planet's rings are bright (as heavy for their planet as
// Saturn's) rather than faint (as Jupiter's).
bool bright_rings(const World& world, const Planet& planet);

// How far each side of a planet's centre its rings and moons reach in the
// diagram, for the planet's disc of radius r: at least r.
double world_half_width(const World& world, const Planet& planet, double r);

// The stipple a belt is drawn with, under the picture's <defs>.
void write_belt_pattern(XmlWriter& w, const std::string& id);

// The belts as stippled bands across the lanes, from top to axis_y, each
// titled with its kind, edges and mass. Belts outside the axis are clipped
// to it; one whose edges are not numbers is left out.
void write_belts(XmlWriter& w, const Worlds& worlds, const LogAxis& axis, double axis_left, double axis_right,
                 double top, double axis_y, const std::string& pattern_id);

// A planet's rings, seen a little from above: the half behind the disc
// before it is drawn, the half in front after.
// The rings' edges are drawn in proportion to the planet's radius, bright
// rings (as heavy for their planet as Saturn's) broad, faint ones thin.
void write_rings_behind(XmlWriter& w, const World& world, const Planet& planet, double cx, double cy, double r);
void write_rings_in_front(XmlWriter& w, const World& world, const Planet& planet, double cx, double cy, double r);

// A planet's moons, a row of small discs under its own.
void write_moons(XmlWriter& w, const World& world, double cx, double cy, double r);

// The words a planet's title adds about its name, moons and rings:
// " (Avelo f), 3 moons, rings".
std::string world_title_words(const World& world);

// The legend's pictures of a moon, rings and a belt, in a box 32 wide from
// x, centred on cy.
enum class WorldsLegendIcon { moon, rings, belt };
void write_worlds_legend_icon(XmlWriter& w, WorldsLegendIcon icon, double x, double cy);

}  // namespace orrery::svg

namespace orrery {

// The style of the worlds' part of the page, part of system_parts_style().
std::string worlds_part_style();

// The worlds a picture draws of a system: make_worlds's, but for our Solar
// System none made up. Its moons, rings, belts and airs are not the model's
// to invent, so it is drawn and listed with its planets alone, under their
// own names.
Worlds worlds_to_draw(const System& system);

}  // namespace orrery
