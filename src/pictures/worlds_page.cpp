// The worlds' part of the page: each planet's name and class, its moons and
// rings, its air gas by gas with what it means for a person who breathes
// it, and the system's belts. Text and tables, so that it reads aloud,
// wraps on a phone and prints.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <orrery/pictures.h>
#include <orrery/system.h>
#include <orrery/worlds.h>

#include "pictures/palette_and_bodies.h"
#include "pictures/classroom.h"
#include "pictures/worlds_pictures.h"
#include "pictures/xml.h"

namespace orrery {
namespace {

// Builds the worlds section of the report as HTML from make_worlds. In order it writes a lead
// naming the star, an overview table with one row per planet, an air card per planet with air, a
// moons table per planet with moons, a list of belts and a closing note. worlds_part_style
// supplies the CSS for the classes these use. Everything goes through one XmlWriter whose open and
// close calls must pair. The same i indexes system.planets and worlds.planets, so the two lists
// must line up. The Solar System gets an empty string.
constexpr char STYLE[] = R"(.worlds { max-width: 60em; }
.worlds p.worlds-lead { margin: 1em 0 0.5em; }
.worlds table { margin-bottom: 0.6em; }
.worlds td.name, .worlds th.name { white-space: nowrap; }
.worlds .world-swatch { display: inline-block; width: 0.85em; height: 0.85em; border-radius: 50%;
  border: 1px solid #1A1A1A; vertical-align: -0.1em; margin-right: 0.4em; }
.worlds .verdict { font-weight: bold; }
.worlds .verdict.breathable { color: #00664A; }
.worlds .verdict.unbreathable { color: #6B4A00; }
.worlds .verdict.toxic { color: #B3261E; }
.worlds .verdict.no-air { color: #555555; font-weight: normal; }
.worlds .air-list { display: grid; grid-template-columns: repeat(auto-fill, minmax(17em, 1fr)); gap: 0.8em 1.6em; }
.worlds .air { border: 1px solid #D8D8D8; border-radius: 6px; padding: 0.5em 0.7em; break-inside: avoid; }
.worlds .air table { width: 100%; }
.worlds .air caption { color: #1A1A1A; font-weight: bold; }
.worlds .air p { margin: 0.3em 0; }
.worlds .air ul.reasons { margin: 0.2em 0 0.2em 1.2em; padding: 0; }
.worlds ul.belts { margin: 0.3em 0 0.6em 1.2em; padding: 0; }
.worlds p.worlds-note { color: #444444; font-size: 0.92em; }
@media (max-width: 480px) {
  .worlds .air-list { grid-template-columns: minmax(0, 1fr); }
}
/* On paper the diagram's legend, with its moons, rings and belt, takes a row
   more: the comparison's two legends keep to one sheet with smaller icons. */
@media print {
  section.comparison ul.diagram-legend { gap: 0 1.2em; }
  section.comparison ul.diagram-legend svg { width: 24px; height: 20px; }
}
@media print {
  .worlds .air-list { display: block; columns: 2; column-gap: 1.2em; }
  .worlds .air { display: inline-block; width: 100%; box-sizing: border-box; margin-bottom: 0.5em; }
  .worlds .world-swatch, .worlds .verdict { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
}
)";

// A class in a reader's words, with what sets it apart.
struct ClassWords {
    // Both fields point at string literals, so a ClassWords can be copied and kept freely.
    const char* name;
    const char* meaning;
};

ClassWords class_words(WorldClass c) {
    switch (c) {
        case WorldClass::rocky: return {"rocky", "bare rock, little or no air"};
        case WorldClass::desert: return {"desert", "air, but little or no water"};
        case WorldClass::ocean: return {"ocean", "water over more than half the surface"};
        case WorldClass::ice: return {"ice", "ice over half the surface or more"};
        case WorldClass::lava: return {"lava", "a surface hot enough to melt rock"};
        case WorldClass::greenhouse: return {"greenhouse", "a runaway greenhouse under thick cloud"};
        case WorldClass::ammonia_giant: return {"ammonia giant", "ammonia clouds, below 150 K"};
        case WorldClass::water_giant: return {"water giant", "water clouds, 150 to 300 K"};
        case WorldClass::cloudless_giant: return {"cloudless giant", "too warm for clouds, 300 to 850 K"};
        case WorldClass::alkali_giant: return {"alkali giant", "sodium and potassium, 850 to 1500 K"};
        case WorldClass::silicate_giant: return {"silicate giant", "clouds of rock, 1500 K and hotter"};
    }
    // A value outside the listed enumerators falls out of the switch to "?" with an empty meaning.
    return {"?", ""};
}

// Writes two uppercase hex digits per channel, high nibble first, after "#". A channel of 200
// gives 200 >> 4 = 12, 'C', then 200 & 15 = 8, '8'.
std::string hex_colour(Colour c) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string s = "#";
    for (std::uint8_t v : {c.r, c.g, c.b}) {
        s += DIGITS[v >> 4];
        s += DIGITS[v & 15];
    }
    return s;
}

// Each string starts with "verdict", which the stylesheet makes bold, plus a second class that
// picks its colour; an unknown value gets only the first.
const char* verdict_class(Breath b) {
    switch (b) {
        case Breath::no_air: return "verdict no-air";
        case Breath::breathable: return "verdict breathable";
        case Breath::unbreathable: return "verdict unbreathable";
        case Breath::toxic: return "verdict toxic";
    }
    return "verdict";
}

std::string capitalised(std::string s) {
    // Uppercases only an ASCII lower-case first letter. An empty string, a digit or an uppercase
    // first letter comes back unchanged.
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// A null or an empty mixture both mean no air; air cards are written only for worlds that pass
// this test.
bool has_air(const World& w) { return w.air.mixture != nullptr && w.air.mixture[0] != '\0'; }

// Where the air's mixture comes from, in words.
std::string mixture_words(const char* mixture) {
    // Only reached through air_card, so mixture is a non-empty string. An unknown key is printed
    // as it stands.
    const std::string m = mixture;
    if (m == "solar") return "the star's own gas, hydrogen and helium, held by a planet heavy and cold enough";
    if (m == "venus") return "a hot world's carbon dioxide, as on Venus";
    if (m == "earth") return "air like the Earth's, oxygen from life on a world with water old enough for it";
    if (m == "archean") return "air like the young Earth's, before life filled it with oxygen";
    if (m == "mars") return "a cold dry world's carbon dioxide, as on Mars";
    if (m == "titan") return "nitrogen and methane, as on Saturn's moon Titan";
    return m;
}

// "2 moons", "1 moon", "none".
std::string moon_count(std::size_t n) {
    if (n == 0) return "none";
    return std::to_string(n) + (n == 1 ? " moon" : " moons");
}

std::string rings_words(const World& w, const Planet& planet) {
    // Gives "none" without rings; otherwise brightness from bright_rings and matter from icy, such
    // as "bright, ice" or "faint, dust".
    if (!w.rings.present) return "none";
    const bool bright = svg::bright_rings(w, planet);
    return std::string(bright ? "bright" : "faint") + ", " + (w.rings.icy ? "ice" : "dust");
}

void overview_table(XmlWriter& w, const System& system, const Worlds& worlds) {
    // A focusable, labelled region, so a keyboard can reach the table and scroll it sideways on a
    // narrow screen. The three closes at the end match tbody, table and this div.
    w.open("div", {{"class", "scroll"}, {"tabindex", "0"}, {"role", "region"}, {"aria-label", "Worlds table"}});
    w.open("table", {{"id", "worlds"}});
    w.element("caption", {},
              "Each planet as a world, numbered as in the report: its name, its class, whether a person could "
              "breathe its air, and its moons and rings.");
    unit_heading_row(w, {{"#"},
                         {"Name", "", true},
                         {"Class", "", true},
                         {"Air for a person", "", true},
                         {"Moons", "", true},
                         {"Rings", "", true}});
    w.open("tbody");
    // i + 1 is the planet's number, and i also indexes system.planets for the rings' mass test.
    for (std::size_t i = 0; i < worlds.planets.size(); ++i) {
        const World& world = worlds.planets[i];
        const ClassWords words = class_words(world.world_class);
        w.open("tr");
        // The name heads the row: the planets' table's rows are headed by
        // their numbers.
        w.element("td", {}, std::to_string(i + 1));
        w.element("th", {{"scope", "row"}, {"class", "text name"}}, world.name);
        // The class cell holds a swatch in the world's colour, hidden from screen readers,
        // followed by the class in words.
        w.open("td", {{"class", "text kind"}});
        w.element("span",
                  {{"class", "world-swatch"},
                   {"aria-hidden", "true"},
                   {"style", "background: " + hex_colour(world.colour)}},
                  "");
        // Gives, for example, "Ocean: water over more than half the surface".
        w.text(capitalised(words.name) + ": " + words.meaning);
        w.close();
        // The verdict before the moons and rings, so that a phone shows it
        // without scrolling the table.
        w.element("td", {{"class", std::string("text ") + verdict_class(world.air.verdict)}},
                  capitalised(breath_name(world.air.verdict)));
        w.element("td", {{"class", "text"}}, moon_count(world.moons.size()));
        w.element("td", {{"class", "text"}}, rings_words(world, system.planets[i]));
        w.close();
    }
    w.close();
    w.close();
    w.close();
}

// One planet's air: its gases by partial pressure, largest first, and the
// verdict with each limit it passes.
void air_card(XmlWriter& w, const Planet& planet, const World& world, std::size_t number) {
    w.open("div", {{"class", "air"}});
    w.open("table");
    w.element("caption", {},
              "The air of " + world.name + " (planet " + std::to_string(number) + "), " +
                  fixed_significant(planet.surface_pressure, 0, 3) + "\xC2\xA0mb");
    unit_heading_row(w, {{"Gas", "", true}, {"Partial pressure", "mb"}, {"Share", "%"}});
    w.open("tbody");
    // Sorts gas indices by partial pressure, highest first. stable_sort keeps equal pressures in
    // index order, so ties print the same way each time. Pressures {0, 780, 210} give the order 1,
    // 2, 0.
    std::array<int, GAS_COUNT> order{};
    for (int g = 0; g < GAS_COUNT; ++g) order[static_cast<std::size_t>(g)] = g;
    const auto& pp = world.air.partial_pressure;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return pp[static_cast<std::size_t>(a)] > pp[static_cast<std::size_t>(b)]; });
    for (int g : order) {
        const double part = pp[static_cast<std::size_t>(g)];
        // Skips zero, negative and NaN pressures; the negated test catches NaN.
        if (!(part > 0.0)) continue;
        w.open("tr");
        w.element("th", {{"scope", "row"}, {"class", "text"}}, gas_formula(static_cast<Gas>(g)));
        w.element("td", {}, fixed_significant(part, 0, 3));
        // The gas's share of the surface pressure in percent: 210 of 1000 mb gives 21.
        w.element("td", {}, fixed_significant(part / planet.surface_pressure * 100.0, 0, 3));
        w.close();
    }
    w.close();
    w.close();
    // One line, with no break between the verdict and its punctuation.
    w.raw(std::string("<p>For a person: <span class=\"") + verdict_class(world.air.verdict) + "\">" +
          xml_escape(breath_name(world.air.verdict)) + "</span>" + (world.air.reasons.empty() ? "." : ", because:") +
          "</p>\n");
    if (!world.air.reasons.empty()) {
        w.open("ul", {{"class", "reasons"}});
        for (const AirReason& r : world.air.reasons) w.element("li", {}, reason_text(r));
        w.close();
    }
    // The mixture's key becomes words through mixture_words.
    w.element("p", {{"class", "worlds-note"}},
              "Started from " + mixture_words(world.air.mixture) +
                  ", less the gases too light for the planet to hold or frozen at its surface.");
    w.close();
}

void moons_table(XmlWriter& w, const World& world, std::size_t number) {
    w.open("table", {{"class", "moons"}});
    // The caption numbers the planet as the overview table does.
    w.element("caption", {},
              "The moons of " + world.name + " (planet " + std::to_string(number) + "), nearest first");
    unit_heading_row(w, {{"Name", "", true},
                         {"Radius", "km"},
                         {"Distance", "1000 km"},
                         {"Year", "days"},
                         {"Temperature", "K"},
                         {"Made of", "", true},
                         {"Face to planet", "", true}});
    w.open("tbody");
    for (const Moon& m : world.moons) {
        w.open("tr");
        w.element("th", {{"scope", "row"}, {"class", "text name"}}, m.name);
        w.element("td", {}, fixed(m.radius, 0));
        // Distance is divided by 1000 to match the column's 1000 km unit, so 384400 becomes 384.4
        // before rounding.
        w.element("td", {}, fixed_significant(m.distance / 1000.0, 0, 3));
        w.element("td", {}, fixed_significant(m.period, 1, 3));
        w.element("td", {}, fixed(m.equilibrium_temp, 0));
        w.element("td", {{"class", "text"}},
                  std::string(m.icy ? "ice and rock" : "rock") + (m.impact ? ", from a giant impact" : ""));
        w.element("td", {{"class", "text"}}, m.tidally_locked ? "always the same" : "turning");
        w.close();
    }
    w.close();
    w.close();
}

std::string belt_words(const Belt& b) {
    // An outer belt names only the planet inside it; any other belt names the planets on both
    // sides, as in "An asteroid belt between planets 4 and 5".
    std::string s = b.outer ? "The outer belt, beyond planet " + std::to_string(b.inner_planet)
                            : "An asteroid belt between planets " + std::to_string(b.inner_planet) + " and " +
                                  std::to_string(b.outer_planet);
    s += ": from " + fixed_significant(b.inner_edge, 2, 3) + " to " + fixed_significant(b.outer_edge, 2, 3) +
         " AU, " + fixed_significant(b.mass * EARTH_MASSES_PER_SOLAR_MASS, 0, 2) + " Earth masses in all.";
    return s;
}

}  // namespace

// Returns a copy of STYLE, which also carries the print rules for the comparison section's legend.
std::string worlds_part_style() { return STYLE; }

std::string worlds_html(const System& system) {
    // Our Solar System's worlds are not the model's to make up (its planets'
    // own names are in the table above).
    if (is_solar_system(system)) return std::string();
    const Worlds worlds = make_worlds(system);
    XmlWriter w;
    w.open("div", {{"class", "worlds"}});
    // With no planets only the star's name is written; the div is still closed before finish, so
    // opens and closes stay paired.
    if (worlds.planets.empty()) {
        w.element("p", {{"class", "worlds-lead"}}, "The star is called " + worlds.star_name + ".");
        w.close();
        return w.finish();
    }
    w.element("p", {{"class", "worlds-lead"}},
              "The star is called " + worlds.star_name +
                  ", and its planets are named as astronomers name those of "
                  "other stars: the star's name and a letter, b for planet 1, c for planet 2 and so on. Moons take "
                  "their "
                  "planet's name and a Roman numeral.");
    overview_table(w, system, worlds);

    bool any_air = false;
    // any_air, and any_moons below, are checked first so that each group's lead paragraph appears
    // only when a card or table follows it.
    for (const World& world : worlds.planets) any_air = any_air || has_air(world);
    if (any_air) {
        w.element("p", {{"class", "worlds-lead"}},
                  "The air of each rocky planet that has some, gas by gas. The partial pressures add up to the "
                  "surface pressure; a person needs enough oxygen and enough pressure, and is harmed by too much "
                  "oxygen, nitrogen, carbon dioxide, ammonia, carbon monoxide or sulphur dioxide.");
        w.open("div", {{"class", "air-list"}});
        for (std::size_t i = 0; i < worlds.planets.size(); ++i)
            if (has_air(worlds.planets[i])) air_card(w, system.planets[i], worlds.planets[i], i + 1);
        w.close();
    }

    bool any_moons = false;
    for (const World& world : worlds.planets) any_moons = any_moons || !world.moons.empty();
    if (any_moons) {
        w.element("p", {{"class", "worlds-lead"}},
                  "The moons. A giant's regular moons formed in the disc around it; a rocky planet's moon is the "
                  "debris of a giant impact, as the Earth's Moon is. A moon whose planet's tides have stopped its "
                  "spin keeps the same face to it.");
        // One box that scrolls sideways on a phone for all of them: one
        // stop for the keyboard, however many planets have moons.
        w.open("div", {{"class", "scroll"}, {"tabindex", "0"}, {"role", "region"}, {"aria-label", "Moons table"}});
        for (std::size_t i = 0; i < worlds.planets.size(); ++i)
            if (!worlds.planets[i].moons.empty()) moons_table(w, worlds.planets[i], i + 1);
        w.close();
    }

    // The belts are listed only when the system has any, one sentence each from belt_words.
    if (!worlds.belts.empty()) {
        w.element("p", {{"class", "worlds-lead"}}, "The belts of small bodies about the star:");
        w.open("ul", {{"class", "belts"}});
        for (const Belt& b : worlds.belts) w.element("li", {}, belt_words(b));
        w.close();
    }
    w.element("p", {{"class", "worlds-note"}},
              "Every name, class, moon, ring, gas and belt here comes from the library's worlds, computed from "
              "the finished system without changing it; docs/worlds.md gives each rule and its source.");
    // Closes the outer worlds div before finish returns the whole section.
    w.close();
    return w.finish();
}

}  // namespace orrery
