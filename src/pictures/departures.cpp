// Where the model's planets part from real ones: the values no real planet
// could have, found planet by planet, with a short note for the pages, and
// how often each happens over a run of seeds. The model itself is left as it
// is; the pages say what it does.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <orrery/generator.h>
#include <orrery/pictures.h>
#include <orrery/system.h>

#include "accretion/accretion.h"
#include "pictures/xml.h"
#include "text/fixed_decimals.h"

namespace orrery {
namespace {

// Seeds 1..2000, as orrery-lab differs counts them.
constexpr std::uint64_t REFERENCE_PLANETS = 24189;
constexpr DepartureCount REFERENCE_COUNTS[DEPARTURE_KINDS] = {
    {5, 5},        // rocky above the critical mass and 50 Earth masses
    {2380, 1506},  // albedo below 0
    {3, 3},        // liquid above 374 degrees C
    {421, 376},    // oceans under a runaway greenhouse
    {1, 1},        // liquid below 0 degrees C
    {109, 107},    // water and ice over the whole surface
};

constexpr char DEGREES_C[] =
    "\xC2\xB0"
    "C";
constexpr char MINUS[] = "\xE2\x88\x92";

// The hottest liquid water can be, at any pressure: its critical point,
// 647.1 K, 373.9 degrees C.
constexpr double WATER_CRITICAL_POINT_C = 373.946;

// Heavier than this, in Earth masses, a rocky planet is one no real system
// is known to hold.
constexpr double ROCKY_GIANT_EARTH_MASSES = 50.0;

// Degrees C as every page gives them: kelvin less 273.
double celsius(const Planet& p) { return p.surface_temp - 273.0; }

// A signed number with a true minus sign, for reading rather than parsing.
std::string signed_text(double value, int decimals) {
    std::string s = fixed(value, decimals);
    if (!s.empty() && s[0] == '-') s = MINUS + s.substr(1);
    return s;
}

std::string percent(double fraction) { return fixed(fraction * 100.0, 0) + "%"; }

struct Kind {
    const char* title;
    const char* model;  // what the model does
    const char* real;   // what real planets do
};

// In the order of PlanetDeparture's kinds.
const std::array<Kind, DEPARTURE_KINDS> KINDS = {{
    {"A rocky planet of more than 50 Earth masses",
     "A planet's kind is settled when it first forms: a body heavier than the critical mass takes gas and becomes a "
     "gas giant. When other bodies later run into it, it keeps its kind, so a rocky planet can grow by collisions "
     "far past the critical mass at its orbit, to tens or hundreds of Earth masses.",
     "A planet that grows far past ten Earth masses while its disc still holds gas pulls the gas in; the known "
     "planets of more than 50 Earth masses are giants wrapped in gas, not bare rock."},
    {"An albedo below 0",
     "A planet's albedo is drawn at random around the albedos of cloud, rock, water and ice, weighted by how much "
     "of each covers it; the draw can fall below 0.",
     "An albedo is the share of the light a planet reflects: it cannot be less than 0 (reflecting nothing)."},
    {"Liquid water above 374 \xC2\xB0"
     "C",
     "Under a thick atmosphere the boiling point rises with the pressure, and the model keeps the oceans liquid up "
     "to it, however hot.",
     "Above 374 \xC2\xB0"
     "C (the critical point) water cannot be liquid at any pressure."},
    {"Oceans under a runaway greenhouse",
     "The model gives a planet in a runaway greenhouse a thicker atmosphere and a higher boiling point, and can "
     "leave more than half its surface under liquid water.",
     "In planetary science a runaway greenhouse is what boils the oceans away: the water ends as steam in the air "
     "and is lost to space."},
    {"Liquid water below 0 \xC2\xB0"
     "C",
     "The model can give a planet just below freezing an ocean of liquid water.",
     "Fresh water freezes at 0 \xC2\xB0"
     "C; only salt water stays liquid a few degrees lower."},
    {"Water and ice on more than the whole surface",
     "The model works out the ocean and the ice cover separately, and the two can add up to more than 100%.",
     "Water and ice together cannot cover more than the whole surface."},
}};

}  // namespace

const char* departure_title(PlanetDeparture::Kind kind) { return KINDS[static_cast<std::size_t>(kind)].title; }

double critical_mass_at_orbit(const Star& star, const Planet& planet) {
    // The accretion's own rule, at the orbit the planet ended on.
    return critical_mass(planet.distance, planet.eccentricity, star.luminosity_ratio);
}

std::vector<PlanetDeparture> planet_departures(const Star& star, const Planet& p) {
    std::vector<PlanetDeparture> found;
    using K = PlanetDeparture::Kind;
    if (!p.is_gas_giant) {
        const double critical = critical_mass_at_orbit(star, p);
        if (p.mass > critical && p.mass * EARTH_MASSES_PER_SOLAR_MASS > ROCKY_GIANT_EARTH_MASSES)
            found.push_back({K::rocky_above_critical_mass,
                             "the model keeps this planet rocky at " +
                                 fixed_significant(p.mass * EARTH_MASSES_PER_SOLAR_MASS, 1, 3) +
                                 " Earth masses, above the critical mass at its orbit (" +
                                 fixed_significant(critical * EARTH_MASSES_PER_SOLAR_MASS, 1, 3) +
                                 "): it grew by collisions after it formed; a real planet this heavy would be "
                                 "wrapped in gas"});
    }
    if (p.albedo < 0)
        found.push_back({K::negative_albedo, "the model gives this planet an albedo of " + signed_text(p.albedo, 3) +
                                                 "; a real planet cannot reflect less than no light"});
    if (p.is_gas_giant) return found;
    const bool water = p.hydrosphere > 0;
    if (water && celsius(p) > WATER_CRITICAL_POINT_C)
        found.push_back({K::liquid_above_critical_point, "the model keeps this ocean liquid at " +
                                                             fixed(celsius(p), 0) + " " + DEGREES_C +
                                                             "; real water cannot be liquid above 374 " + DEGREES_C});
    if (p.hydrosphere > 0.5 && has_runaway_greenhouse(p))
        found.push_back({K::ocean_in_runaway_greenhouse,
                         "the model leaves water on " + percent(p.hydrosphere) +
                             " of the surface under a runaway greenhouse, which on a real planet boils the oceans "
                             "away"});
    if (water && celsius(p) < 0)
        found.push_back({K::liquid_below_freezing, "the model keeps this water liquid at " +
                                                       signed_text(celsius(p), 1) + " " + DEGREES_C +
                                                       "; fresh water freezes at 0 " + DEGREES_C});
    if (p.hydrosphere + p.ice_cover > 1)
        found.push_back({K::water_and_ice_over_whole_surface, "water " + percent(p.hydrosphere) + " and ice " +
                                                                  percent(p.ice_cover) +
                                                                  ": together more than the whole surface"});
    return found;
}

DepartureCensus count_departures(std::uint32_t first_seed, std::uint32_t last_seed) {
    DepartureCensus c;
    c.first_seed = first_seed;
    c.last_seed = last_seed;
    for (std::uint64_t seed = first_seed; seed <= last_seed; ++seed) {
        const System s = make_system(static_cast<std::uint32_t>(seed));
        ++c.systems;
        std::array<bool, DEPARTURE_KINDS> in_system{};
        for (const Planet& p : s.planets) {
            ++c.planets;
            for (const PlanetDeparture& d : planet_departures(s.star, p)) {
                const auto k = static_cast<std::size_t>(d.kind);
                // A planet counts once for each kind.
                ++c.counts[k].planets;
                in_system[k] = true;
            }
        }
        for (std::size_t k = 0; k < DEPARTURE_KINDS; ++k)
            if (in_system[k]) ++c.counts[k].systems;
    }
    return c;
}

DepartureCensus reference_departure_census() {
    // Measured over seeds 1..2000 by orrery-lab differs (the default range);
    // the tests count them again and hold these to what they find.
    DepartureCensus c;
    c.first_seed = 1;
    c.last_seed = 2000;
    c.systems = 2000;
    c.planets = REFERENCE_PLANETS;
    for (std::size_t k = 0; k < DEPARTURE_KINDS; ++k) c.counts[k] = REFERENCE_COUNTS[k];
    return c;
}

namespace {

std::string share(std::uint64_t part, std::uint64_t whole, const char* of) {
    const double pc = whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
    // A rare one keeps a digit that is not 0.
    return std::to_string(part) + " of " + std::to_string(whole) + " " + of + " (" + fixed(pc, pc < 1 ? 2 : 1) + "%)";
}

}  // namespace

std::string departures_html(const DepartureCensus& census) {
    XmlWriter w;
    w.open("section", {{"id", "differs"}, {"class", "differs"}, {"aria-labelledby", "differs-title"}});
    w.element("h2", {{"id", "differs-title"}}, "Where this model differs from real planets");
    const std::string range = std::to_string(census.first_seed) + " to " + std::to_string(census.last_seed);
    w.element("p", {},
              "The model grows planets by a few simple rules, and some of the values it gives are ones no real "
              "planet "
              "could have. The pages mark such a value with \xE2\x80\xA0 and say why in the planet's notes. How "
              "often each happens, over the systems of seeds " +
                  range + " (orrery-lab differs --seeds " + std::to_string(census.first_seed) + ".." +
                  std::to_string(census.last_seed) + "):");
    w.open("dl", {{"class", "differs"}});
    for (std::size_t k = 0; k < DEPARTURE_KINDS; ++k) {
        w.element("dt", {}, KINDS[k].title);
        w.open("dd");
        w.element("span", {{"class", "differs-model"}}, std::string("In the model: ") + KINDS[k].model);
        w.text(" ");
        w.element("span", {{"class", "differs-real"}}, std::string("Real planets: ") + KINDS[k].real);
        w.text(" ");
        w.element("span", {{"class", "differs-share"}},
                  share(census.counts[k].planets, census.planets, "planets") + ", in " +
                      share(census.counts[k].systems, census.systems, "systems") + ".");
        w.close();
    }
    w.close();
    w.close();
    return w.finish();
}

std::string departures_page(const DepartureCensus& census) {
    constexpr char STYLE[] = R"(
:root { color-scheme: light; }
body { margin: 0; background: #FFFFFF; color: #1A1A1A;
  font: 16px/1.45 'DejaVu Sans', 'Segoe UI', Roboto, 'Helvetica Neue', Arial, sans-serif; }
main { max-width: 48em; margin: 0 auto; padding: 16px; }
h2 { font-size: 1.5em; margin: 0.3em 0 0.4em; }
dl.differs dt { font-weight: bold; margin-top: 0.9em; }
dl.differs dd { margin: 0.15em 0 0 1.2em; }
dl.differs span { display: block; }
.differs-share { color: #444444; }
footer { margin-top: 2em; color: #666666; font-size: 0.85em; }
)";
    XmlWriter w;
    open_html_page(w, "Where this model differs from real planets", STYLE);
    w.open("body");
    w.open("main");
    w.raw(departures_html(census));
    return close_html_page(w, "orrery-lab differs --seeds " + std::to_string(census.first_seed) + ".." +
                                  std::to_string(census.last_seed));
}

}  // namespace orrery
