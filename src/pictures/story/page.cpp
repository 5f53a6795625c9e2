// The story page: how one system formed, played step by step over its disc,
// with every step also written out and the finished system drawn at the
// end. One file that opens anywhere, offline. Without script it still shows
// the finished system and every step as text.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <orrery/pictures.h>

#include "text/decimal.h"
#include "pictures/palette_and_bodies.h"
#include "pictures/plot.h"
#include "pictures/story/story.h"
#include "pictures/diagram.h"
#include "pictures/xml.h"
#include "math/correctly_rounded.h"

namespace orrery {
namespace {

using namespace svg;
using story::Story;
using Kind = AccretionEventKind;

// The stage: the planets' lane above the disc, the distance axis below it.
// It is drawn three times, in the picture's own units: wide for a desktop,
// medium for a tablet and narrow for a phone, where a wider one's words
// would shrink below a readable size. The player shows the widest whose
// words are at least READABLE pixels high on the screen. Heights are the
// same in all.
struct StageLayout {
    const char* name;
    double width;
    double axis_left, axis_right;
    double star_radius;
    double zone_font;    // the label over the injection zone
    double axis_font;    // the axis's numbers and title
    double number_font;  // the planets' numbers the player writes
    double name_font;    // the player's words by the growing body
    double body_scale;   // of the bodies' discs, which keep apart on a shorter axis
    bool two_lines;      // the axis title on two lines
};
constexpr StageLayout WIDE{"wide", 1200, 120, 1150, 86, 17, 19, 18, 16, 1, false};
constexpr StageLayout MEDIUM{"medium", 900, 100, 862, 72, 17, 19, 18, 16, 1, false};
// 520 units across: on a phone 360 pixels wide the stage's words are 12
// pixels high or more, and still 10.5 on one 320 pixels wide.
constexpr StageLayout NARROW{"narrow", 520, 62, 494, 50, 19, 19, 20, 18, 0.7, true};
constexpr double READABLE = 11;  // CSS pixels
constexpr double ZONE_Y = 44;
constexpr double LANE_Y = 150;
constexpr double STRIP_TOP = 212;
constexpr double STRIP_BOTTOM = 280;
constexpr double AXIS_Y = 294;

// How the disc's bands are shaded: gas as a blue wash, dust as brown grains,
// so that each of the four states reads by pattern as well as by colour.
constexpr char GAS_FILL[] = "#B9DDF4";
constexpr char DUST_ONLY_FILL[] = "#F4E6C8";
constexpr char CLEAN_FILL[] = "#FFFFFF";
constexpr char DUST_GRAIN[] = "#7A4E22";
constexpr char ROCK_FILL[] = "#9A9A9A";
constexpr char REACH_INK[] = "#CC79A7";  // reddish purple: used for nothing else

// Numbers for the player: four significant digits place anything on the
// stage to a fraction of a pixel; the words carry the exact values.
std::string compact(double v, int digits = 4) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    auto r = general_decimal(buf, buf + sizeof buf, v, digits);
    return std::string(buf, r.ptr);
}

double earth(double solar_masses) { return solar_masses * EARTH_MASSES_PER_SOLAR_MASS; }

// The distance axis: from 0.1 AU (or the decade below a zone reaching inside
// it) to just past the disc's outer edge, so that the whole strip is disc.
// The wide stage's axis; the narrow one spans the same distances.
LogAxis stage_axis(const Story& s) {
    double lo = 0.1, hi = s.disc_outer;
    auto widen = [&](double v) {
        if (std::isfinite(v) && v > 0.0) lo = std::min(lo, v), hi = std::max(hi, v);
    };
    widen(s.zone_inner);
    for (const story::Step& step : s.steps) {
        widen(step.distance);
        widen(step.result.distance);
    }
    lo = std::max(math::cr_pow(10.0, std::floor(std::log10(lo))), 1e-4);
    hi = std::min(hi * 1.15, 1e6);
    return LogAxis(lo, hi, WIDE.axis_left, WIDE.axis_right);
}

void append_sweeps(std::string& j, const story::Growth& g) {
    j += '[';
    for (std::size_t i = 0; i < g.sweeps.size(); ++i) {
        const story::Sweep& s = g.sweeps[i];
        if (i) j += ',';
        j += '[' + compact(earth(s.mass), 3) + ',' + compact(s.inner_reach) + ',' + compact(s.outer_reach) + ',' +
             (s.takes_gas ? "1" : "0") + ']';
    }
    j += ']';
}

// A disc as its edges and states in turn, [edge, state, edge, state, ...,
// outer edge], the state 1 for dust plus 2 for gas.
void append_disc(std::string& j, const std::vector<DiscBand>& bands) {
    j += '[';
    for (const DiscBand& b : bands)
        j += compact(b.inner_edge, 5) + ',' + std::to_string((b.has_dust ? 1 : 0) + (b.has_gas ? 2 : 0)) + ',';
    j += compact(bands.empty() ? 0.0 : bands.back().outer_edge, 5) + ']';
}

void append_body(std::string& j, const story::Body& b) {
    j += '[' + compact(b.distance) + ',' + compact(earth(b.mass), 3) + ',' + (b.gas_giant ? "1" : "0") + ',' +
         std::to_string(b.number) + ']';
}

// What the player needs to draw: the distances the axis spans, the disc at
// the start, and each step's tries, orbit, sweeps, discs and planets, and
// the shades the legend explains (where each stage puts them, it says
// itself). Only digits, colours and punctuation, so it sits safely inside
// the page.
std::string player_data(const Story& s, const LogAxis& axis) {
    std::string j = "{\"axis\":[" + compact(axis.lo()) + ',' + compact(axis.hi()) + "],\"passes\":" +
                    std::to_string(s.passes) + ",\"fills\":[\"" + CLEAN_FILL + "\",\"url(#story-dust-only)\",\"" +
                    GAS_FILL + "\",\"url(#story-dust-gas)\"],\"rock\":\"" + ROCK_FILL + "\",\"reach\":\"" + REACH_INK +
                    "\",\"disc\":";
    append_disc(j, {DiscBand{0.0, s.disc_outer, 1, 1}});
    j += ",\"steps\":[";
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        const story::Step& st = s.steps[i];
        if (i) j += ',';
        j += "{\"p\":" + std::to_string(st.pass) + ",\"t\":[";
        for (std::size_t k = 0; k < st.tries.size(); ++k) {
            if (k) j += ',';
            j += compact(st.tries[k], 3);
        }
        j += "],\"a\":" + compact(st.distance) + ",\"g\":";
        append_sweeps(j, st.growth);
        j += ",\"b\":";
        append_disc(j, st.growth.disc);
        j += ",\"f\":" + std::to_string(st.fate == Kind::fail ? 0 : st.fate == Kind::insert ? 1 : 2);
        if (st.fate != Kind::fail) {
            j += ",\"i\":" + std::to_string(st.index) + ",\"r\":";
            append_body(j, st.result);
        }
        if (st.fate == Kind::merge) {
            j += ",\"q\":";
            append_body(j, st.partner);
            j += ",\"h\":";
            append_sweeps(j, st.regrowth);
            j += ",\"d\":";
            append_disc(j, st.regrowth.disc);
        }
        j += '}';
    }
    j += "]}";
    return j;
}

void write_stage_defs(XmlWriter& w) {
    w.open("defs");
    for (const auto& [id, ground] : {std::pair{"story-dust-gas", GAS_FILL}, std::pair{"story-dust-only", DUST_ONLY_FILL}}) {
        w.open("pattern", {{"id", id}, {"patternUnits", "userSpaceOnUse"}, {"width", "12"}, {"height", "12"}});
        w.empty("rect", {{"width", "12"}, {"height", "12"}, {"fill", ground}});
        for (const auto& [x, y] : {std::pair{"3", "3"}, std::pair{"9", "8"}, std::pair{"5", "10.5"}})
            w.empty("circle", {{"cx", x}, {"cy", y}, {"r", "1.5"}, {"fill", DUST_GRAIN}});
        w.close();
    }
    write_body_fills(w, "story-giant-bands", "story-star-glow");
    w.close();
}

// What the legend explains, each with its little picture.
enum class LegendItem { dust_gas, dust_only, gas_only, clean, nucleus, rocky, giant, try_mark, number };

// An item's picture in a box 32 wide and 24 high, drawn as the player draws
// the thing on the stage; its fills are the stage's own.
void legend_icon(XmlWriter& w, LegendItem item) {
    constexpr double cx = 16, cy = 12;
    auto band = [&](const std::string& fill) {
        w.empty("rect", {{"width", "32"},
                         {"height", "24"},
                         {"fill", fill},
                         {"stroke", std::string(SPAN_INK)},
                         {"stroke-width", "1"}});
    };
    switch (item) {
        case LegendItem::dust_gas: band("url(#story-dust-gas)"); break;
        case LegendItem::dust_only: band("url(#story-dust-only)"); break;
        case LegendItem::gas_only: band(GAS_FILL); break;
        case LegendItem::clean: band(CLEAN_FILL); break;
        case LegendItem::nucleus:
            w.empty("rect", {{"y", svg_num(cy - 6)},
                             {"width", "32"},
                             {"height", "12"},
                             {"rx", "6"},
                             {"fill", REACH_INK},
                             {"fill-opacity", "0.35"},
                             {"stroke", REACH_INK},
                             {"stroke-width", "2"}});
            w.empty("circle", {{"cx", svg_num(cx)}, {"cy", svg_num(cy)}, {"r", "8"}, {"fill", "none"},
                               {"stroke", REACH_INK}, {"stroke-width", "3"}});
            w.empty("circle", {{"cx", svg_num(cx)}, {"cy", svg_num(cy)}, {"r", "6"}, {"fill", ROCK_FILL},
                               {"stroke", std::string(OUTLINE)}, {"stroke-width", "1.2"}});
            break;
        case LegendItem::rocky:
        case LegendItem::giant:
            w.empty("circle", {{"cx", svg_num(cx)},
                               {"cy", svg_num(cy)},
                               {"r", "11"},
                               {"fill", item == LegendItem::giant ? "url(#story-giant-bands)" : ROCK_FILL},
                               {"stroke", std::string(OUTLINE)},
                               {"stroke-width", "1.2"}});
            break;
        case LegendItem::try_mark:
            w.empty("path", {{"d", "M10 6l12 12m0-12l-12 12"},
                             {"stroke", std::string(SOFT_INK)},
                             {"stroke-width", "2.5"},
                             {"fill", "none"}});
            break;
        case LegendItem::number: haloed_label(w, cx, cy + 7, "12", 18, "middle", "bold"); break;
    }
}

// The legend, as text of the page beside the stage rather than inside its
// picture: it wraps to the screen and keeps the page's size of type.
std::string stage_legend() {
    static constexpr std::pair<LegendItem, const char*> items[] = {
        {LegendItem::dust_gas, "dust and gas"},
        {LegendItem::dust_only, "dust only"},
        {LegendItem::gas_only, "gas only"},
        {LegendItem::clean, "swept clean"},
        {LegendItem::nucleus, "growing body and its reach"},
        {LegendItem::rocky, "rocky planet"},
        {LegendItem::giant, "gas giant"},
        {LegendItem::try_mark, "a pass that found no dust"},
        {LegendItem::number, "its number in the finished system"},
    };
    XmlWriter w;
    w.open("ul", {{"class", "legend"}, {"id", "stage-legend"}, {"aria-label", "What the stage shows"}});
    for (const auto& [item, words] : items) {
        w.open("li");
        w.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                       {"viewBox", "-1 -1 34 26"},
                       {"width", "34"},
                       {"height", "26"},
                       {"aria-hidden", "true"}});
        legend_icon(w, item);
        w.close();
        w.text(words);
        w.close();
    }
    w.close();
    return w.finish();
}

// The stage's fixed parts: the star, the injection zone, the lane, the
// strip's frame and the axis; the player draws the rest into the empty
// layers, where the picture's data- attributes say.
std::string stage_svg(const Story& s, const LogAxis& range, const StageLayout& layout) {
    const LogAxis axis(range.lo(), range.hi(), layout.axis_left, layout.axis_right);
    // The axis title's baseline, as the axis draws it, and a second line
    // under it on the narrow stage.
    const double title_y = AXIS_Y + 2 * layout.axis_font + 30;
    const double bottom = layout.two_lines ? title_y + 1.3 * layout.axis_font : title_y;
    // The stage's width, in CSS pixels, from which its smallest words are
    // readable.
    const double smallest = std::min({layout.zone_font, layout.axis_font, layout.number_font, layout.name_font});
    const double readable_from = std::ceil(layout.width * READABLE / smallest);
    const double height = std::ceil(bottom + 0.3 * layout.axis_font + 8);

    XmlWriter w;
    w.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                   {"id", "disc-view"},
                   {"viewBox", "0 0 " + svg_num(layout.width) + " " + svg_num(height)},
                   {"font-family", std::string(FONT_STACK)},
                   {"role", "img"},
                   {"aria-labelledby", "stage-title"},
                   {"data-layout", layout.name},
                   {"data-from", svg_num(readable_from)},
                   {"data-axis", svg_num(layout.axis_left) + " " + svg_num(layout.axis_right)},
                   {"data-lane", svg_num(LANE_Y)},
                   {"data-strip", svg_num(STRIP_TOP) + " " + svg_num(STRIP_BOTTOM)},
                   {"data-fonts", svg_num(layout.number_font) + " " + svg_num(layout.name_font)},
                   {"data-body-scale", svg_num(layout.body_scale)}});
    w.element("title", {{"id", "stage-title"}}, "The disc and its planets at the current step");
    write_stage_defs(w);
    w.empty("rect", {{"width", "100%"}, {"height", "100%"}, {"fill", "#FFFFFF"}});
    draw_x_grid(w, axis, ZONE_Y + 18, STRIP_TOP);

    // Where nuclei are dropped: a bracket over the lane, its words over it,
    // kept inside the picture however near an edge the zone lies.
    const double z0 = axis.x(s.zone_inner), z1 = axis.x(s.zone_outer);
    std::string bracket = "M";
    bracket += svg_num(z0);
    bracket += ' ';
    bracket += svg_num(ZONE_Y + 8);
    bracket += "v-8H";
    bracket += svg_num(z1);
    bracket += "v8";
    w.empty("path", {{"d", bracket},
                     {"fill", "none"},
                     {"stroke", std::string(SOFT_INK)},
                     {"stroke-width", "2"}});
    const std::string zone_words = "nuclei are dropped from " + story::distance_words(s.zone_inner, s.zone_outer);
    constexpr double MARGIN = 6;
    const double room = layout.width - 2 * MARGIN;
    const double zone_font = std::min(layout.zone_font, layout.zone_font * room / text_width(zone_words, layout.zone_font));
    const double half = text_width(zone_words, zone_font) / 2;
    const double zone_x = std::clamp((z0 + z1) / 2, MARGIN + half, layout.width - MARGIN - half);
    haloed_label(w, zone_x, ZONE_Y - 10, zone_words, zone_font, "middle", "normal");
    w.empty("line", {{"x1", svg_num(layout.axis_left)},
                     {"y1", svg_num(LANE_Y)},
                     {"x2", svg_num(layout.axis_right)},
                     {"y2", svg_num(LANE_Y)},
                     {"stroke", GRID_MAJOR},
                     {"stroke-width", "1.5"}});

    w.element("g", {{"id", "layer-bands"}}, "");
    w.empty("rect", {{"x", svg_num(layout.axis_left)},
                     {"y", svg_num(STRIP_TOP)},
                     {"width", svg_num(axis.x(s.disc_outer) - layout.axis_left)},
                     {"height", svg_num(STRIP_BOTTOM - STRIP_TOP)},
                     {"fill", "none"},
                     {"stroke", std::string(SOFT_INK)},
                     {"stroke-width", "1.5"}});
    w.element("g", {{"id", "layer-tries"}}, "");
    w.element("g", {{"id", "layer-planets"}}, "");
    w.element("g", {{"id", "layer-body"}}, "");
    if (layout.two_lines) {
        axis.draw(w, AXIS_Y, "Distance from the star (AU)", layout.axis_font);
        label(w, (layout.axis_left + layout.axis_right) / 2, bottom, "on a logarithmic scale", layout.axis_font,
              "middle", "normal", INK);
    } else {
        axis.draw(w, AXIS_Y, "Distance from the star (AU, logarithmic scale)", layout.axis_font);
    }

    // The star, half beyond the left edge, in front of the disc's inner end.
    w.empty("circle", {{"cx", "0"},
                       {"cy", svg_num((LANE_Y + STRIP_BOTTOM) / 2)},
                       {"r", svg_num(layout.star_radius)},
                       {"fill", "url(#story-star-glow)"},
                       {"stroke", std::string(palette::ORANGE)},
                       {"stroke-width", "2"}});
    w.close();
    return w.finish();
}

// A button of the player: an icon that needs no font, and its words.
void control(XmlWriter& w, const char* id, const char* words, const char* key, const char* icon_path) {
    w.open("button", {{"type", "button"}, {"id", id}, {"aria-label", words}, {"title", std::string(words) + " (" + key + ")"}});
    w.open("svg", {{"viewBox", "0 0 16 16"}, {"width", "16"}, {"height", "16"}, {"aria-hidden", "true"}});
    w.empty("path", {{"d", icon_path}, {"fill", "currentColor"}});
    w.close();
    w.element("span", {{"class", "words"}}, words);
    w.close();
}

}  // namespace

std::string story_page(const Formation& formation) {
    const Story s = story::read_story(formation);
    const System& system = formation.system;
    const std::string seed_text = std::to_string(system.seed);
    const LogAxis axis = stage_axis(s);
    const std::size_t last = s.steps.size() + 1;  // the finished system

    std::string diagram = system_svg(system);
    if (diagram.rfind("<?xml", 0) == 0) diagram.erase(0, diagram.find('\n') + 1);

    XmlWriter w;
    open_html_page(w, "How the planets of seed " + seed_text + " formed", story::player_style());
    w.open("body");
    // Marks the page as played before anything is drawn, so that the player
    // shows only where a script runs it.
    w.open("script");
    w.raw("document.documentElement.classList.add(\"js\");");
    w.close();
    w.open("main");
    w.element("h1", {}, "How the planets of seed " + seed_text + " formed");
    write_departures_link(w);
    w.element("p", {{"class", "lead"}}, story::model_summary());
    w.open("noscript");
    w.element("p", {{"class", "note"}},
              "The animation needs JavaScript. Every step is written out below, after the finished system.");
    w.close();

    w.open("section", {{"class", "player"}, {"aria-label", "The formation, step by step"}});
    w.open("div", {{"class", "hud"}});
    for (const auto& [id, words, of] :
         {std::tuple{"hud-step", "Step", std::to_string(last)}, std::tuple{"hud-pass", "Pass", std::to_string(s.passes)},
          std::tuple{"hud-planets", "Planets", std::string()}}) {
        w.open("span");
        w.text(std::string(words) + " ");
        w.element("b", {{"id", id}}, "0");
        if (!of.empty()) w.text(" of " + of);
        w.close();
    }
    w.close();
    w.open("div", {{"class", "stage"}, {"id", "stage"}, {"role", "region"}, {"aria-label", "The disc at the current step"}});
    w.raw(stage_svg(s, axis, WIDE));
    // The narrower stages wait in templates, so that the page holds one stage
    // at a time and each of its ids once.
    for (const StageLayout* layout : {&MEDIUM, &NARROW}) {
        w.open("template", {{"class", "stage-layout"}});
        w.raw(stage_svg(s, axis, *layout));
        w.close();
    }
    w.raw(stage_legend());
    w.close();
    w.element("p", {{"class", "caption"}, {"id", "caption"}, {"aria-live", "polite"}}, story::opening_caption(s, system.star));
    // Where a link names a step the story does not have.
    w.element("p", {{"class", "step-note"}, {"id", "step-note"}, {"role", "status"}, {"hidden", "hidden"}}, "");
    w.open("div", {{"class", "controls"}, {"role", "group"}, {"aria-label", "Player controls"}});
    control(w, "to-start", "Start", "Home", "M2 2h2v12H2zM14 2v12L5 8z");
    control(w, "back", "Back", "Left arrow", "M13 2v12L4 8zM2 2h2v12H2z");
    control(w, "play", "Play", "Space", "M3 2v12l11-6z");
    control(w, "forward", "Next", "Right arrow", "M3 2v12l9-6zM12 2h2v12h-2z");
    control(w, "to-end", "End", "End", "M2 2v12l9-6zM12 2h2v12h-2z");
    w.open("label", {{"class", "speed"}});
    w.text("Speed ");
    w.open("select", {{"id", "speed"}});
    for (const auto& [value, words] : {std::pair{"0.5", "slow"}, std::pair{"1", "normal"}, std::pair{"2", "fast"},
                                       std::pair{"5", "faster"}, std::pair{"12", "fastest"}}) {
        if (std::string(value) == "1")
            w.element("option", {{"value", value}, {"selected", "selected"}}, words);
        else
            w.element("option", {{"value", value}}, words);
    }
    w.close();
    w.close();
    w.close();
    w.open("label", {{"class", "timeline"}});
    w.element("span", {{"class", "words"}}, "Timeline");
    w.empty("input", {{"type", "range"}, {"id", "timeline"}, {"min", "0"}, {"max", std::to_string(last)},
                      {"step", "1"}, {"value", "0"}});
    w.close();
    w.element("p", {{"class", "keys"}},
              "Keys: Space plays and pauses, the left and right arrows step back and on, Home and End go to "
              "the start and the end, + and \xE2\x88\x92 change the speed.");
    w.close();

    w.open("section", {{"id", "finished"}});
    w.element("h2", {}, "The finished system");
    w.open("figure", {{"class", "diagram"}, {"id", "finished-diagram"}});
    w.open("div", {{"class", "scroll"}, {"tabindex", "0"}, {"role", "region"}, {"aria-label", "The finished system"}});
    w.raw(diagram);
    w.close();
    w.element("figcaption", {}, "The system as orrery-lab draw shows it: the planets after accretion, with the "
                                "sizes and climates the model then works out.");
    w.close();
    if (system.planets.empty()) {
        w.element("p", {}, "No planet formed around this star.");
    } else {
        w.open("ul", {{"class", "planets"}, {"id", "planet-list"}});
        for (std::size_t i = 0; i < system.planets.size(); ++i)
            w.element("li", {}, story::planet_line(system.planets[i], i + 1));
        w.close();
    }
    w.close();

    w.open("section", {{"id", "every-step"}});
    w.element("h2", {}, "Every step");
    w.open("ol", {{"id", "steps"}, {"start", "0"}});
    w.element("li", {{"data-step", "0"}}, story::opening_caption(s, system.star));
    for (std::size_t i = 0; i < s.steps.size(); ++i)
        w.element("li", {{"data-step", std::to_string(i + 1)}}, story::step_caption(s, i));
    w.element("li", {{"data-step", std::to_string(last)}}, story::closing_caption(s, system));
    w.close();
    w.close();

    // The planets' values that no real planet could have, as every page
    // that shows a system says.
    w.raw(departures_html(reference_departure_census()));
    w.element("footer", {}, "Made by orrery-lab story --seed " + seed_text + ".");
    w.close();
    w.open("script", {{"type", "application/json"}, {"id", "story-data"}});
    w.raw(player_data(s, axis));
    w.close();
    w.open("script");
    // Inside the page's markup the script is character data, so that the
    // page stays well formed to a strict XML reader as well.
    w.raw("//<![CDATA[\n");
    w.raw(story::player_script());
    w.raw("\n//]]>");
    w.close();
    w.close();
    w.close();
    return w.finish();
}

}  // namespace orrery
