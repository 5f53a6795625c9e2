// The diagram of one system: the star on the left, the planets along a
// logarithmic distance axis, each a disc whose size follows its radius and
// whose colour tells what kind of world it is.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <orrery/pictures.h>
#include <orrery/worlds.h>

#include "pictures/classroom.h"
#include "pictures/diagram.h"
#include "pictures/palette_and_bodies.h"
#include "pictures/plot.h"
#include "pictures/solar_system.h"
#include "pictures/worlds_pictures.h"
#include "pictures/xml.h"
#include "math/correctly_rounded.h"

namespace orrery {

PlanetLook planet_look(const Planet& p) {
    if (p.is_gas_giant) return PlanetLook::gas_giant;
    double celsius = p.surface_temp - 273.0;
    if (!std::isfinite(celsius) || p.surface_temp >= HUGE_VALUE) return PlanetLook::rocky_unknown;
    if (celsius < 0.0) return PlanetLook::rocky_cold;
    if (celsius <= 50.0) return PlanetLook::rocky_temperate;
    return PlanetLook::rocky_hot;
}

bool shows_water(const Planet& p) {
    return !p.is_gas_giant && p.hydrosphere >= 0.5 && p.hydrosphere <= 1.0;
}

bool spin_locked(const Planet& p) {
    // A locked spin keeps one face to the star: the day is the whole year, or
    // the resonant fraction of it on an eccentric orbit.
    return p.in_resonance != 0 || p.day_hours == p.year_days * 24.0;
}

void write_body_fills(XmlWriter& w, const char* giant_bands_id, const char* star_glow_id) {
    w.open("pattern", {{"id", giant_bands_id},
                       {"patternUnits", "objectBoundingBox"},
                       {"patternContentUnits", "objectBoundingBox"},
                       {"width", "1"},
                       {"height", "1"}});
    w.empty("rect", {{"width", "1"}, {"height", "1"}, {"fill", std::string(palette::ORANGE)}});
    w.empty("rect", {{"y", "0.22"}, {"width", "1"}, {"height", "0.12"}, {"fill", svg::GIANT_BAND}});
    w.empty("rect", {{"y", "0.52"}, {"width", "1"}, {"height", "0.09"}, {"fill", svg::GIANT_BAND}});
    w.empty("rect", {{"y", "0.74"}, {"width", "1"}, {"height", "0.07"}, {"fill", svg::GIANT_BAND}});
    w.close();
    w.open("radialGradient", {{"id", star_glow_id}, {"cx", "0.5"}, {"cy", "0.5"}, {"r", "0.5"}});
    w.empty("stop", {{"offset", "0"}, {"stop-color", "#FFFBE0"}});
    w.empty("stop", {{"offset", "0.55"}, {"stop-color", std::string(palette::YELLOW)}});
    w.empty("stop", {{"offset", "1"}, {"stop-color", std::string(palette::ORANGE)}});
    w.close();
}

namespace svg {

std::string_view look_colour(PlanetLook look) {
    switch (look) {
        case PlanetLook::gas_giant: return palette::ORANGE;
        case PlanetLook::rocky_hot: return palette::VERMILLION;
        case PlanetLook::rocky_temperate: return palette::BLUISH_GREEN;
        case PlanetLook::rocky_cold: return palette::SKY_BLUE;
        case PlanetLook::rocky_unknown: return UNKNOWN_GREY;
    }
    return UNKNOWN_GREY;
}

std::string look_fill(PlanetLook look, std::string_view ids) {
    // Gas giants carry cloud bands as well as their colour, so the kind
    // reads even without telling colours apart.
    if (look == PlanetLook::gas_giant) return "url(#" + std::string(ids) + "gas-giant-bands)";
    return std::string(look_colour(look));
}

double disc_radius(double radius_km) {
    // Area-true sizes would make a Moon-sized world invisible next to a
    // giant; the square root keeps both in view (1,700 km gives about 4 px,
    // 70,000 km about 27 px).
    if (!(radius_km > 0.0) || !std::isfinite(radius_km)) return 3.0;
    return std::clamp(3.2 * std::sqrt(radius_km / 1000.0), 3.0, 34.0);
}

void write_defs(XmlWriter& w) {
    w.open("defs");
    write_body_fills(w, "gas-giant-bands", "star-glow");
    w.close();
}

void planet_disc(XmlWriter& w, double cx, double cy, double r, PlanetLook look, bool water, std::string_view ids) {
    w.empty("circle", {{"cx", svg_num(cx)},
                       {"cy", svg_num(cy)},
                       {"r", svg_num(r)},
                       {"fill", look_fill(look, ids)},
                       {"stroke", std::string(OUTLINE)},
                       {"stroke-width", "1.2"}});
    if (water) {
        // An ocean ring inside the rim: the disc keeps its true size.
        double ring = std::max(2.5, r * 0.32);
        w.empty("circle", {{"cx", svg_num(cx)},
                           {"cy", svg_num(cy)},
                           {"r", svg_num(std::max(r - ring / 2, ring / 2))},
                           {"fill", "none"},
                           {"stroke", std::string(palette::BLUE)},
                           {"stroke-width", svg_num(ring)}});
    }
}

}  // namespace svg

namespace {

using namespace svg;

constexpr double ZONE_OUTER = ECOSPHERE_OUTER_EDGE;

struct Placed {
    std::size_t index = 0;  // in the report's order
    double x = 0, peri_x = 0, apo_x = 0, r = 0;
    int lane = 0;
};

bool usable(const Planet& p) {
    return std::isfinite(p.distance) && p.distance > 0.0 && std::isfinite(p.eccentricity);
}

// An orbit that grazes the star is drawn to a hundredth of its distance: the
// log axis has no zero.
double periapsis(const Planet& p) {
    return std::max(p.distance * (1.0 - std::clamp(p.eccentricity, 0.0, 1.0)), p.distance * 0.01);
}
double apoapsis(const Planet& p) { return p.distance * (1.0 + std::clamp(p.eccentricity, 0.0, 1.0)); }

// The distance axis covers 0.1 to 100 AU, where almost every planet lies, so
// that diagrams of different systems compare at a glance; it widens by whole
// decades for anything beyond.
AxisRange distance_range(const Star& star, const std::vector<Planet>& planets) {
    double lo = 0.1, hi = 100.0;
    auto widen = [&](double v) {
        if (std::isfinite(v) && v > 0.0) lo = std::min(lo, v), hi = std::max(hi, v);
    };
    for (const Planet& p : planets) {
        if (!usable(p)) continue;
        widen(p.distance);
        widen(periapsis(p));
        widen(apoapsis(p));
    }
    widen(star.greenhouse_radius);
    widen(star.ecosphere_radius * ZONE_OUTER);
    lo = std::max(math::cr_pow(10.0, std::floor(std::log10(lo))), 1e-4);
    hi = std::min(math::cr_pow(10.0, std::ceil(std::log10(hi))), 1e6);
    return {lo, hi};
}

std::string tooltip(std::size_t number, const Planet& p) {
    std::string s = "Planet " + std::to_string(number) + ": ";
    s += p.is_gas_giant ? "gas giant" : "rocky";
    s += ", " + fixed(p.distance, 3) + " AU, " + fixed(p.mass * EARTH_MASSES_PER_SOLAR_MASS, 3) +
         " Earth masses, radius " + fixed(p.radius, 0) + " km";
    if (!p.is_gas_giant) {
        s += ", " + fixed(p.surface_temp - 273.0, 1) + " \xC2\xB0" "C";
        if (p.hydrosphere > 0.01 && p.hydrosphere <= 1.0) s += ", water " + fixed(p.hydrosphere * 100.0, 0) + "%";
    }
    return s;
}

// The Solar System's row: its planets by distance, each name a line lower
// where it would touch the one before.
struct SolarPlaced {
    const SolarPlanet* planet;
    double x = 0, r = 0;
    int name_line = 0;
};

// On a short axis the inner planets' names need more lines: each takes the
// first where it touches none, or the last.
std::vector<SolarPlaced> place_solar_row(const LogAxis& axis, double font, double body_scale, int lines) {
    std::vector<SolarPlaced> row;
    std::vector<double> last_right(static_cast<std::size_t>(lines), -1e9);
    for (const SolarPlanet& p : SOLAR_SYSTEM) {
        SolarPlaced q{&p, axis.x(p.distance_au), disc_radius(p.radius_km) * body_scale, 0};
        const double half = text_width(p.name, font) / 2;
        while (q.name_line + 1 < lines && q.x - half < last_right[static_cast<std::size_t>(q.name_line)] + 6)
            ++q.name_line;
        last_right[static_cast<std::size_t>(q.name_line)] = q.x + half;
        row.push_back(q);
    }
    return row;
}

PlanetLook solar_look(const SolarPlanet& p) { return planet_look(solar_planet(p)); }

// What the legend explains, each with its little picture.
struct LegendEntry {
    enum Kind { disc, water, span, zone, eco, earth, moon, rings, belt } kind;
    PlanetLook look;
    std::string text;
};

std::vector<LegendEntry> legend_entries(const System& system, const Worlds& worlds) {
    const Star& star = system.star;
    bool any_unknown = false;
    for (const Planet& p : system.planets) any_unknown |= usable(p) && planet_look(p) == PlanetLook::rocky_unknown;
    std::vector<LegendEntry> items = {
        {LegendEntry::disc, PlanetLook::gas_giant, "gas giant"},
        {LegendEntry::disc, PlanetLook::rocky_hot, "rocky, hot: above 50 \xC2\xB0" "C"},
        {LegendEntry::disc, PlanetLook::rocky_temperate, "rocky, temperate: 0 to 50 \xC2\xB0" "C"},
        {LegendEntry::disc, PlanetLook::rocky_cold, "rocky, cold: below 0 \xC2\xB0" "C"},
    };
    if (any_unknown) items.push_back({LegendEntry::disc, PlanetLook::rocky_unknown, "rocky, temperature unknown"});
    items.push_back({LegendEntry::water, PlanetLook::rocky_cold, "water on half the surface or more"});
    items.push_back({LegendEntry::earth, PlanetLook::rocky_cold, "Earth's size"});
    items.push_back({LegendEntry::span, PlanetLook::rocky_cold, "periapsis to apoapsis"});
    bool moons = false, rings = false, belts = false;
    for (const World& world : worlds.planets) moons |= !world.moons.empty(), rings |= world.rings.present != 0;
    for (const Belt& b : worlds.belts) belts |= std::isfinite(b.inner_edge) && b.outer_edge > b.inner_edge;
    if (moons) items.push_back({LegendEntry::moon, PlanetLook::rocky_cold, "moons"});
    if (rings) items.push_back({LegendEntry::rings, PlanetLook::rocky_cold, "rings"});
    if (belts) items.push_back({LegendEntry::belt, PlanetLook::rocky_cold, "belt"});
    items.push_back({LegendEntry::eco, PlanetLook::rocky_cold, "ecosphere radius"});
    items.push_back({LegendEntry::zone, PlanetLook::rocky_cold,
                     "ecosphere " + fixed(star.greenhouse_radius, 2) + "\xE2\x80\x93" +
                         fixed(star.ecosphere_radius * ZONE_OUTER, 2) + " AU"});
    return items;
}

// An entry's picture in a box 32 wide, from x, centred on cy, drawn as the
// diagram draws the thing itself.
void legend_icon(XmlWriter& w, const LegendEntry& it, double x, double cy, std::string_view ids) {
    const double cx = x + 16;
    switch (it.kind) {
        case LegendEntry::disc: planet_disc(w, cx, cy, 11, it.look, false, ids); break;
        case LegendEntry::water: planet_disc(w, cx, cy, 11, PlanetLook::rocky_cold, true, ids); break;
        case LegendEntry::earth:
            w.empty("circle", {{"cx", svg_num(cx)},
                               {"cy", svg_num(cy)},
                               {"r", svg_num(disc_radius(6378.0))},
                               {"fill", "none"},
                               {"stroke", std::string(OUTLINE)},
                               {"stroke-width", "1.5"}});
            break;
        case LegendEntry::span: {
            std::string d;
            for (double end : {x + 2, x + 30}) {
                d += 'M';
                d += svg_num(end) + ' ' + svg_num(cy - 7) + "v14";
            }
            d += 'M';
            d += svg_num(x + 2) + ' ' + svg_num(cy) + 'H' + svg_num(x + 30);
            w.empty("path", {{"d", d}, {"stroke", SPAN_INK}, {"stroke-width", "2.5"}, {"fill", "none"}});
            break;
        }
        case LegendEntry::eco:
            w.empty("line", {{"x1", svg_num(cx)},
                             {"y1", svg_num(cy - 13)},
                             {"x2", svg_num(cx)},
                             {"y2", svg_num(cy + 13)},
                             {"stroke", std::string(palette::BLUISH_GREEN)},
                             {"stroke-width", "2.5"},
                             {"stroke-dasharray", "6 4"}});
            break;
        case LegendEntry::moon: write_worlds_legend_icon(w, WorldsLegendIcon::moon, x, cy); break;
        case LegendEntry::rings: write_worlds_legend_icon(w, WorldsLegendIcon::rings, x, cy); break;
        case LegendEntry::belt: write_worlds_legend_icon(w, WorldsLegendIcon::belt, x, cy); break;
        case LegendEntry::zone:
            w.empty("rect", {{"x", svg_num(x)},
                             {"y", svg_num(cy - 12)},
                             {"width", "32"},
                             {"height", "24"},
                             {"fill", ZONE_FILL}});
            break;
    }
}

// Words broken after their commas into lines no wider than room.
std::vector<std::string> wrap_at_commas(const std::string& text, double font, double room) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t comma = text.find(", ", from);
        std::string piece = comma == std::string::npos ? text.substr(from) : text.substr(from, comma + 1 - from);
        from = comma == std::string::npos ? text.size() : comma + 2;
        if (!line.empty() && text_width(line + " " + piece, font) > room) {
            lines.push_back(line);
            line = piece;
        } else {
            line = line.empty() ? piece : line + " " + piece;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The planets along the axis, each on its lane.
struct PlanetLanes {
    std::vector<Placed> placed;  // in order of distance
    double largest = 0;          // the largest disc's radius
    int lane_min = 0, lane_max = 0;
};

// Planets in order of distance, each on the first lane (the middle one
// first, then alternately above and below) where neither its disc, its
// number nor its span from periapsis to apoapsis touches another's.
PlanetLanes place_planets(const std::vector<Planet>& planets, const Worlds& worlds, const LogAxis& axis,
                          const DiagramLayout& layout) {
    PlanetLanes lanes;
    std::vector<Placed>& placed = lanes.placed;
    for (std::size_t i = 0; i < planets.size(); ++i) {
        const Planet& p = planets[i];
        if (!usable(p)) continue;
        Placed q;
        q.index = i;
        q.x = axis.x(p.distance);
        q.peri_x = axis.x(periapsis(p));
        q.apo_x = axis.x(apoapsis(p));
        q.r = disc_radius(p.radius) * layout.body_scale;
        lanes.largest = std::max(lanes.largest, q.r);
        placed.push_back(q);
    }
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
        return planets[a.index].distance < planets[b.index].distance;
    });
    // Lane k of the search order 0, -1, 1, -2, 2, ... (negative above).
    std::vector<std::vector<std::pair<double, double>>> lanes_taken;
    for (Placed& q : placed) {
        double half_label = text_width(std::to_string(q.index + 1), layout.number_font) / 2;
        // The rings and the row of moons reach past the disc.
        const double half = world_half_width(worlds.planets[q.index], planets[q.index], q.r);
        double from = std::min({q.peri_x, q.x - half, q.x - half_label}) - 10;
        double to = std::max({q.apo_x, q.x + half, q.x + half_label}) + 10;
        for (std::size_t k = 0;; ++k) {
            if (lanes_taken.size() <= k) lanes_taken.resize(k + 1);
            bool clear = true;
            for (auto [a, b] : lanes_taken[k])
                if (from < b && a < to) clear = false;
            if (!clear) continue;
            lanes_taken[k].emplace_back(from, to);
            int lane = (k % 2 == 1) ? -static_cast<int>((k + 1) / 2) : static_cast<int>(k / 2);
            q.lane = lane;
            lanes.lane_min = std::min(lanes.lane_min, lane);
            lanes.lane_max = std::max(lanes.lane_max, lane);
            break;
        }
    }
    return lanes;
}

// The words at the top: the headline and the star's line, each on as many
// lines as the width needs.
struct Headings {
    std::vector<std::string> headline_lines, star_lines;
    double headline_pitch = 0, star_line_pitch = 0;
    double more_lines = 0;  // how far the lines past the first push the picture down
};

Headings headings(const System& system, const DiagramOptions& options, const DiagramLayout& layout) {
    const Star& star = system.star;
    const std::vector<Planet>& planets = system.planets;
    Headings h;
    const std::string star_line = "Star of " + fixed(star.mass_ratio, 3) + " solar masses, luminosity " +
                                  fixed(star.luminosity_ratio, 3) + " (Sun = 1), " +
                                  fixed(star.age / 1e9, 2) + " billion years old";
    h.star_lines = layout.legend ? std::vector<std::string>{star_line}
                                 : wrap_at_commas(star_line, layout.star_font, layout.width - 80);
    h.star_line_pitch = std::round(layout.star_font * 1.3);
    std::size_t giants = 0;
    for (const Planet& p : planets) giants += p.is_gas_giant != 0;
    const std::string headline_text = system_title(system) + ": " + std::to_string(planets.size()) +
                                      (planets.size() == 1 ? " planet" : " planets") + ", " +
                                      std::to_string(giants) + (giants == 1 ? " gas giant" : " gas giants");
    h.headline_lines = layout.legend ? std::vector<std::string>{headline_text}
                                     : wrap_at_commas(headline_text, layout.headline_font, layout.width - 80);
    h.headline_pitch = std::round(layout.headline_font * 1.25);
    h.more_lines = static_cast<double>(h.star_lines.size() - 1) * h.star_line_pitch +
                   (options.headline ? static_cast<double>(h.headline_lines.size() - 1) * h.headline_pitch : 0.0);
    return h;
}

// Where the parts lie from top to bottom: the ecosphere's label, the Solar
// System's row when asked for, the system's lanes, the axis and its title.
struct VerticalLayout {
    double pitch = 0;  // from one lane to the next
    double zone_top = 0;
    double solar_top = 0, solar_height = 0, largest_solar = 0;
    std::vector<SolarPlaced> solar_row;
    int name_lines = 2;  // of the Solar System's names
    double lanes_top = 0;
    int lane_min = 0;
    double axis_y = 0;
    double title_bottom = 0;  // of the axis's title
    double legend_top = 0;

    double lane_y(int lane) const { return lanes_top + (lane - lane_min) * pitch + pitch / 2 + 6; }
};

VerticalLayout vertical_layout(const DiagramOptions& options, const DiagramLayout& layout, const LogAxis& axis,
                               const PlanetLanes& lanes, const Headings& headings) {
    VerticalLayout v;
    v.pitch = std::max(64.0, 2 * lanes.largest + layout.number_font + 26);
    const double raised = (options.headline ? 0.0 : 48.0) - headings.more_lines;
    v.zone_top = 112 - raised;
    // The Solar System's row, when asked for, lies between the ecosphere's
    // label and the system's lanes: room for Jupiter's disc and the names.
    const double SOLAR_FONT = layout.solar_font;
    v.solar_top = v.zone_top + 38;
    if (options.solar_system) {
        v.solar_row = place_solar_row(axis, SOLAR_FONT, layout.body_scale, layout.solar_lines);
        for (const SolarPlaced& q : v.solar_row) {
            v.largest_solar = std::max(v.largest_solar, q.r);
            v.name_lines = std::max(v.name_lines, q.name_line + 1);
        }
        v.solar_height = 24 + 2 * v.largest_solar + v.name_lines * SOLAR_FONT + (v.name_lines - 2) * 2 + 16;
    }
    v.lanes_top = v.solar_top + v.solar_height;
    v.lane_min = lanes.lane_min;
    const int lane_count = lanes.lane_max - lanes.lane_min + 1;
    v.axis_y = v.lanes_top + lane_count * v.pitch + 8;
    v.legend_top = v.axis_y + 104;
    v.title_bottom = v.axis_y + 2 * layout.axis_font + 30 + (layout.two_line_axis ? 1.3 * layout.axis_font : 0);
    return v;
}

constexpr double LEGEND_FONT = 18;

struct LegendItem {
    LegendEntry entry;
    double x = 0, y = 0;
};

// The legend inside the picture, in rows under the axis.
struct PlacedLegend {
    std::vector<LegendItem> items;
    double bottom = 0;
};

PlacedLegend place_legend(const System& system, const Worlds& worlds, const DiagramLayout& layout,
                          const VerticalLayout& v) {
    PlacedLegend placed;
    LegendLayout legend(40, layout.width - 40, v.legend_top, LEGEND_FONT);
    for (LegendEntry& e : legend_entries(system, worlds)) {
        LegendItem it{std::move(e)};
        it.x = legend.place(32, it.entry.text);
        it.y = legend.row_y();
        placed.items.push_back(std::move(it));
    }
    placed.bottom = legend.bottom();
    return placed;
}

void open_picture(XmlWriter& w, const std::string& name, double width, double height, const std::string& id_prefix) {
    w.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    w.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"width", svg_num(width)},
                   {"height", svg_num(height)},
                   {"viewBox", "0 0 " + svg_num(width) + " " + svg_num(height)},
                   {"font-family", std::string(FONT_STACK)},
                   {"role", "img"},
                   {"aria-labelledby", id_prefix + "diagram-title"}});
    w.element("title", {{"id", id_prefix + "diagram-title"}}, "Planetary system of " + name);
    if (id_prefix.empty()) {
        write_defs(w);
    } else {
        w.open("defs");
        write_body_fills(w, (id_prefix + "gas-giant-bands").c_str(), (id_prefix + "star-glow").c_str());
        w.close();
    }
    w.open("defs");
    write_belt_pattern(w, id_prefix + "belt-dots");
    w.close();
    w.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "#FFFFFF"}});
}

void write_headings(XmlWriter& w, const Headings& h, const DiagramOptions& options, const DiagramLayout& layout) {
    double headline_more = 0;
    if (options.headline) {
        for (std::size_t i = 0; i < h.headline_lines.size(); ++i)
            label(w, 40, 48 + static_cast<double>(i) * h.headline_pitch, h.headline_lines[i], layout.headline_font,
                  "start", "bold", INK);
        headline_more = static_cast<double>(h.headline_lines.size() - 1) * h.headline_pitch;
    }
    for (std::size_t i = 0; i < h.star_lines.size(); ++i)
        label(w, 40, 84 - (options.headline ? 0.0 : 48.0) + headline_more + static_cast<double>(i) * h.star_line_pitch,
              h.star_lines[i], layout.star_font, "start", "normal", SOFT_INK);
}

// The band from the star's runaway-greenhouse radius to the ecosphere's
// outer edge.
void write_ecosphere_zone(XmlWriter& w, const Star& star, const LogAxis& axis, const DiagramLayout& layout,
                          const VerticalLayout& v) {
    double a = std::clamp(axis.x(star.greenhouse_radius), layout.axis_left, layout.axis_right);
    double b = std::clamp(axis.x(star.ecosphere_radius * ZONE_OUTER), layout.axis_left, layout.axis_right);
    if (b > a)
        w.empty("rect", {{"x", svg_num(a)},
                         {"y", svg_num(v.zone_top)},
                         {"width", svg_num(b - a)},
                         {"height", svg_num(v.axis_y - v.zone_top)},
                         {"fill", ZONE_FILL}});
}

// The ecosphere's radius, a dashed line with its value above.
void write_ecosphere_radius(XmlWriter& w, const Star& star, const LogAxis& axis, const DiagramLayout& layout,
                            const VerticalLayout& v) {
    if (!(std::isfinite(star.ecosphere_radius) && star.ecosphere_radius > 0)) return;
    double x = axis.x(star.ecosphere_radius);
    // The line starts under its label, which sits at the top of the
    // zone: drawn through it, the dashes would cross the words.
    constexpr double LABEL_ROOM = 32;
    w.empty("line", {{"x1", svg_num(x)},
                     {"y1", svg_num(v.zone_top + LABEL_ROOM)},
                     {"x2", svg_num(x)},
                     {"y2", svg_num(v.axis_y)},
                     {"stroke", std::string(palette::BLUISH_GREEN)},
                     {"stroke-width", "2.5"},
                     {"stroke-dasharray", "9 6"}});
    const std::string words = "ecosphere radius " + fixed(star.ecosphere_radius, 2) + " AU";
    // On a page the label stays whole inside the picture, however near
    // an edge the line lies.
    double label_x = x;
    if (!layout.legend) {
        const double half = text_width(words, layout.label_font) / 2;
        label_x = std::clamp(x, 6 + half, std::max(6 + half, layout.width - 6 - half));
    }
    haloed_label(w, label_x, v.zone_top + 22, words, layout.label_font, "middle", "normal");
}

void write_distance_axis(XmlWriter& w, const LogAxis& axis, const DiagramLayout& layout, const VerticalLayout& v) {
    if (layout.two_line_axis) {
        axis.draw(w, v.axis_y, "Distance from the star (AU)", layout.axis_font);
        label(w, (layout.axis_left + layout.axis_right) / 2, v.title_bottom, "on a logarithmic scale",
              layout.axis_font, "middle", "bold", INK);
    } else {
        axis.draw(w, v.axis_y, "Distance from the star (AU, logarithmic scale)", layout.axis_font);
    }
}

// The star, half beyond the left edge, and the middle lane's line from it.
void write_star(XmlWriter& w, const Star& star, const DiagramLayout& layout, const VerticalLayout& v,
                const std::string& id_prefix) {
    w.open("g");
    w.element("title", {}, "Star: " + fixed(star.mass_ratio, 3) + " solar masses, luminosity " +
                               fixed(star.luminosity_ratio, 3));
    w.empty("circle", {{"cx", "0"},
                       {"cy", svg_num(v.lane_y(0))},
                       {"r", svg_num(layout.star_radius)},
                       {"fill", "url(#" + id_prefix + "star-glow)"},
                       {"stroke", std::string(palette::ORANGE)},
                       {"stroke-width", "2"}});
    w.close();
    w.empty("line", {{"x1", svg_num(layout.star_radius + 4)},
                     {"y1", svg_num(v.lane_y(0))},
                     {"x2", svg_num(layout.axis_right)},
                     {"y2", svg_num(v.lane_y(0))},
                     {"stroke", GRID_MAJOR},
                     {"stroke-width", "1.5"}});
}

void write_solar_row(XmlWriter& w, const DiagramLayout& layout, const VerticalLayout& v,
                     const std::string& id_prefix) {
    const double SOLAR_FONT = layout.solar_font;
    // Faint, so that the eye goes to the system itself first.
    w.open("g", {{"class", "solar-system"}, {"opacity", "0.55"}});
    w.element("title", {}, "The Solar System's eight planets, for comparison");
    const double y =
        v.solar_top + 24 + (v.solar_height - 24 - v.name_lines * SOLAR_FONT - (v.name_lines - 2) * 2 - 16) / 2;
    // Haloed, as the ecosphere's dashed line may pass behind it.
    haloed_label(w, layout.axis_left + 4, v.solar_top + 16, "The Solar System, for comparison",
                 layout.solar_title_font, "start", "bold");
    w.empty("line", {{"x1", svg_num(layout.axis_left)},
                     {"y1", svg_num(y)},
                     {"x2", svg_num(layout.axis_right)},
                     {"y2", svg_num(y)},
                     {"stroke", GRID_MAJOR},
                     {"stroke-width", "1"},
                     {"stroke-dasharray", "3 5"}});
    for (const SolarPlaced& q : v.solar_row) {
        const SolarPlanet& p = *q.planet;
        w.open("g", {{"class", "solar-planet"}});
        w.element("title", {}, std::string(p.name) + ": " + fixed(p.distance_au, 3) + " AU, " +
                                   fixed_significant(p.mass_earths, 2, 3) + " Earth masses, radius " +
                                   fixed(p.radius_km, 0) + " km");
        planet_disc(w, q.x, y, q.r, solar_look(p), shows_water(solar_planet(p)), id_prefix);
        label(w, q.x, y + v.largest_solar + SOLAR_FONT + 2 + q.name_line * (SOLAR_FONT + 2), p.name, SOLAR_FONT,
              "middle", "normal", INK);
        w.close();
    }
    w.close();
}

// Each planet's span from periapsis to apoapsis, then its disc and number:
// the spans first, so that no line crosses a disc.
void write_planets(XmlWriter& w, const std::vector<Planet>& planets, const Worlds& worlds,
                   const std::vector<Placed>& placed, const DiagramLayout& layout, const VerticalLayout& v,
                   const std::string& id_prefix) {
    for (const Placed& q : placed) {
        double y = v.lane_y(q.lane);
        double a = std::max(q.peri_x, layout.axis_left - 20), b = std::min(q.apo_x, layout.axis_right);
        if (b - a < 1) continue;
        w.empty("line", {{"x1", svg_num(a)},
                         {"y1", svg_num(y)},
                         {"x2", svg_num(b)},
                         {"y2", svg_num(y)},
                         {"stroke", SPAN_INK},
                         {"stroke-width", "2.5"}});
        for (double end : {a, b})
            w.empty("line", {{"x1", svg_num(end)},
                             {"y1", svg_num(y - 7)},
                             {"x2", svg_num(end)},
                             {"y2", svg_num(y + 7)},
                             {"stroke", SPAN_INK},
                             {"stroke-width", "2.5"}});
    }
    for (const Placed& q : placed) {
        const Planet& p = planets[q.index];
        double y = v.lane_y(q.lane);
        w.open("g", {{"id", id_prefix + "planet-" + std::to_string(q.index + 1)}, {"class", "planet"}});
        const World& world = worlds.planets[q.index];
        w.element("title", {}, tooltip(q.index + 1, p) + world_title_words(world));
        write_rings_behind(w, world, p, q.x, y, q.r);
        planet_disc(w, q.x, y, q.r, planet_look(p), shows_water(p), id_prefix);
        write_rings_in_front(w, world, p, q.x, y, q.r);
        write_moons(w, world, q.x, y, q.r);
        haloed_label(w, q.x, y - q.r - 7, std::to_string(q.index + 1), layout.number_font, "middle", "bold");
        w.close();
    }
    if (placed.empty())
        label(w, (layout.axis_left + layout.axis_right) / 2, v.lane_y(0) + 8, "No planet formed around this star.",
              layout.empty_font, "middle", "normal", SOFT_INK);
}

void write_legend(XmlWriter& w, const PlacedLegend& legend, const std::string& id_prefix) {
    w.open("g", {{"class", "legend"}});
    for (const LegendItem& it : legend.items) {
        legend_icon(w, it.entry, it.x, it.y, id_prefix);
        legend_text(w, it.x + 40, it.y, it.entry.text, LEGEND_FONT);
    }
    w.close();
}

}  // namespace

// The picture's own layout, which `orrery-lab draw` and system_svg give:
// 1200 units across, with its legend inside.
constexpr DiagramLayout STANDALONE{"wide", 1200, 150, 1140, 78, 30, 21, 18, 19, 14, 16, 20, 22, 1, 2, false, true};
// On a page the legend is the page's own text, and the picture is drawn
// three times: wide for a desktop, medium for a tablet and narrow for a
// phone, each with words at least 11 pixels high on the screen from the
// width at which the page shows it (diagram_views).
constexpr DiagramLayout WIDE_ON_PAGE{"wide", 1200, 150, 1140, 78, 30, 21, 18, 19, 14, 16, 20, 22, 1, 2, false, false};
constexpr DiagramLayout MEDIUM_ON_PAGE{"medium", 900, 120, 860, 70, 28, 19, 18, 19, 17, 17, 19, 20, 0.85, 3, false, false};
constexpr DiagramLayout NARROW_ON_PAGE{"narrow", 520, 66, 490, 50, 24, 18, 18, 19, 18, 18, 18, 18, 0.6, 4, true, false};

AxisRange distance_range(const System& system) { return distance_range(system.star, system.planets); }

std::string system_svg(const System& system) { return system_svg(system, DiagramOptions{}); }

std::string system_svg(const System& system, const DiagramOptions& options) {
    return system_svg_on_axis(system, options, distance_range(system), "");
}

std::string system_svg_on_axis(const System& system, const DiagramOptions& options, AxisRange range,
                               std::string_view ids) {
    return system_svg_on_axis(system, options, range, ids, STANDALONE);
}

std::string system_svg_on_axis(const System& system, const DiagramOptions& options, AxisRange range,
                               std::string_view ids, const DiagramLayout& layout) {
    const LogAxis axis(range.lo, range.hi, layout.axis_left, layout.axis_right);
    const std::string id_prefix(ids);

    // Laid out first: the lanes, the lines at the top and the legend's rows
    // decide the picture's height.
    const Worlds worlds = worlds_to_draw(system);
    const PlanetLanes lanes = place_planets(system.planets, worlds, axis, layout);
    const Headings heads = headings(system, options, layout);
    const VerticalLayout v = vertical_layout(options, layout, axis, lanes, heads);
    PlacedLegend legend;
    if (layout.legend) legend = place_legend(system, worlds, layout, v);
    // Without its legend the picture ends under the axis's title.
    const double height =
        layout.legend ? std::ceil(legend.bottom + 14) : std::ceil(v.title_bottom + 0.3 * layout.axis_font + 12);

    // Then drawn from the back to the front.
    XmlWriter w;
    open_picture(w, system_name(system), layout.width, height, id_prefix);
    write_headings(w, heads, options, layout);
    write_ecosphere_zone(w, system.star, axis, layout, v);
    draw_x_grid(w, axis, v.zone_top, v.axis_y);
    write_belts(w, worlds, axis, layout.axis_left, layout.axis_right, v.zone_top, v.axis_y, id_prefix + "belt-dots");
    write_ecosphere_radius(w, system.star, axis, layout, v);
    write_distance_axis(w, axis, layout, v);
    write_star(w, system.star, layout, v, id_prefix);
    if (options.solar_system) write_solar_row(w, layout, v, id_prefix);
    write_planets(w, system.planets, worlds, lanes.placed, layout, v, id_prefix);
    if (layout.legend) write_legend(w, legend, id_prefix);
    w.close();
    return w.finish();
}

std::string diagram_legend_html(const System& system, std::string_view ids) {
    const std::string fills = std::string(ids) + "legend-";
    XmlWriter w;
    w.open("ul", {{"class", "diagram-legend"}, {"aria-label", "What the diagram shows"}});
    bool defined = false;
    for (const LegendEntry& e : legend_entries(system, worlds_to_draw(system))) {
        w.open("li");
        w.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                       {"viewBox", "-1 -14 34 28"},
                       {"width", "34"},
                       {"height", "28"},
                       {"aria-hidden", "true"}});
        // The legend's own fills: the picture that holds the diagram's may
        // be the one the screen does not show.
        if (!defined) {
            w.open("defs");
            write_body_fills(w, (fills + "gas-giant-bands").c_str(), (fills + "star-glow").c_str());
            w.close();
            defined = true;
        }
        legend_icon(w, e, 0, 0, fills);
        w.close();
        w.text(e.text);
        w.close();
    }
    w.close();
    return w.finish();
}

void write_diagram_views(XmlWriter& w, const System& system, const DiagramOptions& options, AxisRange range,
                         std::string_view ids) {
    w.open("div", {{"class", "diagram-views"}});
    for (const DiagramLayout* layout : {&WIDE_ON_PAGE, &MEDIUM_ON_PAGE, &NARROW_ON_PAGE}) {
        // Inline, the picture is part of the page: it needs no XML
        // declaration. Each keeps ids of its own.
        const std::string view_ids = layout == &WIDE_ON_PAGE ? std::string(ids) : std::string(ids) + layout->name + "-";
        std::string svg = system_svg_on_axis(system, options, range, view_ids, *layout);
        if (svg.rfind("<?xml", 0) == 0) svg.erase(0, svg.find('\n') + 1);
        // Named by its layout, which the page's style sheet shows or hides.
        svg.insert(svg.find("<svg") + 4, std::string(" class=\"diagram-view ") + layout->name + "\"");
        w.raw(svg);
    }
    w.close();
    w.raw(diagram_legend_html(system, ids));
}

}  // namespace orrery
