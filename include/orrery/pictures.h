// Pictures of one system: the diagram (SVG) and a page about it (HTML). Both
// are complete documents that fetch nothing from elsewhere, so they open
// offline, from a file or any web server, and can be mailed as they are.
//
// Thread safety: pure functions of their arguments.
#pragma once

#include <orrery/export.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/formation.h>
#include <orrery/system.h>

namespace orrery {

// The system diagram: the star at the left, the planets along a logarithmic
// distance axis, drawn by kind, size and climate, with the ecosphere.
ORRERY_API std::string system_svg(const System& system);

// What a diagram shows besides the system itself.
struct DiagramOptions {
    // A faint reference row: the Solar System's eight planets at their own
    // distances on the same axis, drawn as the system's planets are.
    bool solar_system = false;
    // The headline ("Seed 42: 13 planets, 2 gas giants") above the star's
    // line. A page that names the system in its own heading leaves it out,
    // so that the reader does not meet the same heading twice:
    // system_diagram_html always does.
    bool headline = true;
};

// The diagram with options; system_svg(system) is system_svg(system, {}).
ORRERY_API std::string system_svg(const System& system, const DiagramOptions& options);

// The page: the diagram inline, the star's values, a table of the planets
// with units that fits a 1280-pixel window, and a glossary of the terms a
// newcomer meets there. It is made of the parts below, under headings:
// the diagram, the star, the planets and the glossary.
ORRERY_API std::string system_page(const System& system);

// The page's parts, as HTML fragments for pages that lay them out their own
// way (the browser page shows them beside its form). Each is well formed
// markup, every value escaped, ready to be put inside an element.

// The diagram inline in a <figure>, with its caption. It is drawn three
// times, wide, medium and narrow, and system_parts_style() shows the one
// that fits the figure's width (container queries; no script needed) so that
// its words stay legible on a phone; its legend is an HTML list that wraps.
// It leaves out the diagram's headline: the page around it names the system
// in its own heading.
ORRERY_API std::string system_diagram_html(const System& system);
ORRERY_API std::string system_diagram_html(const System& system, const DiagramOptions& options);

// Two systems on one distance axis, the first diagram above the second, and
// a table of what sets them apart (the star, the ecosphere, how many planets
// and gas giants), so that a class can ask why they differ: a <section
// class="comparison"> fragment.
ORRERY_API std::string comparison_html(const System& first, const System& second, const DiagramOptions& options = {});

// The comparison as a page of its own (orrery-lab page --compare).
ORRERY_API std::string comparison_page(const System& first, const System& second);

// The orbits seen from above, as a <section class="orbit-view"> fragment:
// every planet on its ellipse, with the star at a focus, at the distance
// (semi-major axis) and eccentricity of the system, moving as Kepler's laws
// say with the system's own year for each. The section carries the values
// (as JSON in a <script type="application/json" class="orbit-data">) and the
// controls; orbit_view_script() brings it to life. Without script it says
// that the view needs one.
ORRERY_API std::string orbits_html(const System& system);

// The script of every orbit view on a page (JavaScript text, no markup).
// Run once, it starts each orbit view in the document and defines
// window.orreryOrbits(root), which starts those added under root later.
// It computes nothing of the model: only positions along the orbits it is
// given. Motion starts by itself unless the reader prefers reduced motion.
ORRERY_API std::string orbit_view_script();

// The star's values with their units: a <dl class="star">.
ORRERY_API std::string star_html(const System& system);

// The planets: a <table id="planets"> with one row per planet in the
// report's order and a heading row with the units, in a box that scrolls
// sideways on a narrow screen, then a note on the units and the planets as
// worlds (worlds_html); or a sentence saying that no planet formed.
ORRERY_API std::string planets_html(const System& system);

// The planets as worlds (<orrery/worlds.h>): the star's name, then a table
// of each planet's name, class, moons, rings and the verdict on its air for
// a person; each air's gases by partial pressure with the verdict's
// reasons; each planet's moons; the belts. A <div class="worlds"> of
// tables and text, no headings of its own; planets_html ends with it.
ORRERY_API std::string worlds_html(const System& system);

// The glossary: the words of the diagram and the table a newcomer may not
// know (AU, the logarithmic scale, luminosity, the ecosphere, eccentricity,
// the critical mass, gas giants, albedo, the runaway greenhouse), each said
// as this model uses it: a <dl class="glossary">. The same text on every
// page that shows a system.
ORRERY_API std::string glossary_html();

// The style sheet of the parts (CSS text, light colours, no rules for the
// page's body, headings or fonts), so that another page shows them as
// system_page does.
ORRERY_API std::string system_parts_style();

// A worksheet for a class: the pupil's sheet of questions about this system
// and, on a page of its own, the answers for the teacher, each printing on
// A4 or Letter. Every answer is taken from the system's values.
struct WorksheetItem {
    std::string question;
    std::string answer;
    // The numbers (as in the report, from 1) of the planets the answer names,
    // in increasing order; empty where it names none.
    std::vector<int> planets;
};

// The worksheet's questions and answers: which planets lie in the
// ecosphere, which is the heaviest, how long a year is on one planet (a
// different one from seed to seed), which are gas giants and why, and
// which planet is nearest the star.
ORRERY_API std::vector<WorksheetItem> worksheet_items(const System& system);

// The pupil's sheet as one HTML page, with no answer on it: the star, the
// system's diagram, the planets' values (distance, eccentricity, mass,
// year, temperature and water), the glossary's key terms that the
// questions use, and the questions with lines to write on. It prints with
// a browser's default settings and fits a phone 360 pixels wide.
ORRERY_API std::string worksheet_page(const System& system);

// The teacher's answers to worksheet_page's questions, as a page of its own.
ORRERY_API std::string worksheet_answers_page(const System& system);

// The seeds of a class set from a list a teacher writes: items separated by
// commas (spaces around them allowed), each a seed ("42"), an inclusive
// range ("101..130") or a day "YYYY-MM-DD", such as a pupil's birthday,
// which stands for the system orrery writes at that day's first second,
// UTC (seed_from_utc("YYYY-MM-DD 00:00:00")). In the order given, repeats
// kept, at most 1000 seeds. Throws std::invalid_argument, quoting the item,
// otherwise.
ORRERY_API std::vector<std::uint32_t> class_seeds(std::string_view text);

// A class set as one printable HTML page: one pupil's sheet (as
// worksheet_page gives it) per system, each starting a new printed page,
// then one table of every answer for the teacher.
ORRERY_API std::string class_set_page(const std::vector<System>& systems);

// A poster of one system for a classroom wall, one sheet of A3 turned
// sideways (larger sheets scale it): the system's name, its key numbers in
// large type (the star, how many planets, gas giants and planets in the
// ecosphere, the heaviest and the farthest planet) and its diagram above
// the Solar System's on one distance axis, with the table of what sets
// them apart.
ORRERY_API std::string poster_page(const System& system);

// Our Solar System as a system like a seed's (seed 0, which names it on no
// page): the Sun and the eight planets with the published values of NASA's
// Planetary Fact Sheet (distance, eccentricity, mass, radius, year, day,
// surface gravity, pressure and mean temperature; the Earth's ocean share
// from NOAA). Every page above shows it, named "the Solar System", and the
// orbit view turns its orbits as JPL's elements for J2000.0 do. Fields the
// sheet does not give are 0.
ORRERY_API System solar_system();

// Where the model's planets part from real ones: a value that no real planet
// could have. The pages mark such a value and add the note to the planet's
// notes; departures_html says what the model does, what real planets do,
// and how often each happens.
inline constexpr std::size_t DEPARTURE_KINDS = 6;

struct PlanetDeparture {
    enum class Kind {
        rocky_above_critical_mass,         // rocky, past the critical mass at its orbit and 50 Earth masses
        negative_albedo,                   // albedo below 0
        liquid_above_critical_point,       // an ocean above 374 degrees C
        ocean_in_runaway_greenhouse,       // water on over half the surface of a runaway greenhouse
        liquid_below_freezing,             // an ocean below 0 degrees C
        water_and_ice_over_whole_surface,  // hydrosphere + ice_cover above 1
    };
    Kind kind;
    // A short note in plain words with the planet's own value, such as "the
    // model keeps this ocean liquid at 413 °C; real water cannot be liquid
    // above 374 °C".
    std::string note;
};

// The heading of a kind, as departures_html gives it.
ORRERY_API const char* departure_title(PlanetDeparture::Kind kind);

// The mass (solar masses) above which a body growing on the planet's final
// orbit around this star would take gas: the accretion's own rule, falling
// with the periapsis distance and with the star's luminosity.
ORRERY_API double critical_mass_at_orbit(const Star& star, const Planet& planet);

// The departures of one planet, in the order of Kind; none for most.
ORRERY_API std::vector<PlanetDeparture> planet_departures(const Star& star, const Planet& planet);

// How many planets, and how many systems, show a kind of departure.
struct DepartureCount {
    std::uint64_t planets = 0;
    std::uint64_t systems = 0;
};

// The departures over the systems of a run of seeds.
struct DepartureCensus {
    std::uint32_t first_seed = 0, last_seed = 0;
    std::uint64_t systems = 0;
    std::uint64_t planets = 0;
    std::array<DepartureCount, DEPARTURE_KINDS> counts{};  // by Kind
};

// Generates the systems of first_seed..last_seed and counts their
// departures. Thread safety: safe to call concurrently.
ORRERY_API DepartureCensus count_departures(std::uint32_t first_seed, std::uint32_t last_seed);

// The counts over seeds 1..2000, kept in the library so that a page shows
// them without generating 2000 systems (the tests count them again).
ORRERY_API DepartureCensus reference_departure_census();

// The section "Where this model differs from real planets" (<section
// id="differs">), every kind with its share of planets and systems.
ORRERY_API std::string departures_html(const DepartureCensus& census);

// The same section as a page of its own (orrery-lab differs).
ORRERY_API std::string departures_page(const DepartureCensus& census);

// The story page: how the system formed, played step by step (one step per
// injected nucleus) over the disc along the diagram's logarithmic distance
// axis, with every step in plain words and the diagram of the finished
// system at the end. Without script it shows the finished system and every
// step as text. Throws std::invalid_argument when the events do not follow
// the accretion's order (as record_formation's always do).
ORRERY_API std::string story_page(const Formation& formation);

}  // namespace orrery
