// The library as JavaScript sees it, in the browser and in node: a few calls
// that take a seed or the text a reader typed and give back finished text
// (the report, the JSON, the diagram, the page's parts, the glossary and the
// story of the formation), all made by the library itself. Nothing here formats a value.
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <orrery/formation.h>
#include <orrery/fields.h>
#include <orrery/formats.h>
#include <orrery/generator.h>
#include <orrery/orbit_in_space.h>
#include <orrery/orrery_c.h>
#include <orrery/parameters.h>
#include <orrery/pictures.h>
#include <orrery/read.h>
#include <orrery/report.h>
#include <orrery/seed.h>
#include <orrery/signature.h>
#include <orrery/version.h>
#include <orrery/worlds.h>

#include "record_value.h"

namespace {

// Everything the page shows of one system, from one generation.
struct ShownSystem {
    std::uint32_t seed = 0;
    std::string report;                     // New.System, byte for byte
    std::string json;                       // the indented JSON document
    std::string diagram;                    // <figure> with the SVG inline
    std::string star;                       // <dl class="star">
    std::string planets;                    // the table of planets, or a sentence
    std::string diagram_with_solar_system;  // the diagram with the Solar System's row
    std::string orbits;                     // the orbit view's section (its script: orbitViewScript)
    std::string worksheet;                  // the worksheet, a page of its own
};

ShownSystem show_system(std::uint32_t seed) {
    const orrery::System system = orrery::make_system(seed);
    return {seed,
            orrery::format_report(system),
            orrery::to_json_document(system),
            orrery::system_diagram_html(system),
            orrery::star_html(system),
            orrery::planets_html(system),
            orrery::system_diagram_html(system, orrery::DiagramOptions{true}),
            orrery::orbits_html(system),
            orrery::worksheet_page(system)};
}

// Where the model differs from real planets, with the shares the library
// keeps for seeds 1..2000.
std::string differs_html() { return orrery::departures_html(orrery::reference_departure_census()); }

// Two systems on one distance axis, with or without the Solar System's row.
std::string compare_systems(std::uint32_t first, std::uint32_t second, bool solar_system) {
    return orrery::comparison_html(orrery::make_system(first), orrery::make_system(second),
                                   orrery::DiagramOptions{solar_system});
}

// How the system formed, from one generation watched step by step: the
// story page of orrery-lab story, whole (its player runs inside it), and the
// events as the JSON lines of orrery-lab story --format jsonl.
struct ShownFormation {
    std::uint32_t seed = 0;
    std::string page;
    std::string events;
};

ShownFormation show_formation(std::uint32_t seed) {
    const orrery::Formation formation = orrery::record_formation(seed);
    return {seed, orrery::story_page(formation), orrery::formation_jsonl(formation.events)};
}

// The page of orrery-lab page, whole: one file that opens and prints
// anywhere, without script.
std::string system_page_of(std::uint32_t seed) { return orrery::system_page(orrery::make_system(seed)); }

std::string report_of(std::uint32_t seed) { return orrery::format_report(orrery::make_system(seed)); }

std::string json_of(std::uint32_t seed) { return orrery::to_json_document(orrery::make_system(seed)); }

// What a reader typed, read as the library reads it: either seeds, or the
// library's message saying what is accepted.
struct ReadSeeds {
    bool ok = false;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::string message;
};

template <class Read>
ReadSeeds read_with(Read read) {
    ReadSeeds r;
    try {
        const orrery::SeedRange range = read();
        r.ok = true, r.first = range.first, r.last = range.last;
    } catch (const std::invalid_argument& e) {
        r.message = e.what();
    }
    return r;
}

ReadSeeds read_seed(const std::string& text) {
    return read_with([&] {
        const std::uint32_t s = orrery::parse_seed(text);
        return orrery::SeedRange{s, s};
    });
}

ReadSeeds read_moment(const std::string& text) {
    return read_with([&] {
        const std::uint32_t s = orrery::seed_from_utc(text);
        return orrery::SeedRange{s, s};
    });
}

ReadSeeds read_seed_range(const std::string& text) {
    return read_with([&] { return orrery::parse_seed_range(text); });
}

// seconds since 1970 as JavaScript holds them: a whole double, within the
// years any clock shows (what is not is taken as 1970, rather than left to a
// conversion that has no answer).
std::uint32_t seed_at(double seconds) {
    if (!(std::fabs(seconds) < 1e15)) seconds = 0.0;
    return orrery::seed_from_time(static_cast<std::int64_t>(seconds));
}

std::string range_signature_hex(std::uint32_t first, std::uint32_t last) {
    return orrery::signature_hex(orrery::range_signature({first, last}));
}

std::string values_signature_hex(std::uint32_t first, std::uint32_t last) {
    return orrery::signature_hex(orrery::values_signature({first, last}));
}

// The values signature of a run grown with other parameters: each
// "NAME=VALUE" of `assignments` (separated by spaces) set in turn, as
// orrery-lab's --param sets them. The signature, or the message of the
// assignment or range refused. Never throws.
struct ParametersSignature {
    bool ok = false;
    std::string signature;
    std::string message;
};

ParametersSignature values_signature_with(std::uint32_t first, std::uint32_t last, const std::string& assignments) {
    ParametersSignature result;
    orrery::Parameters parameters;
    for (std::size_t from = 0; from < assignments.size();) {
        std::size_t to = assignments.find(' ', from);
        if (to == std::string::npos) to = assignments.size();
        if (to > from) {
            if (std::optional<std::string> why =
                    orrery::set_parameter(parameters, std::string_view(assignments).substr(from, to - from))) {
                result.message = *why;
                return result;
            }
        }
        from = to + 1;
    }
    if (std::optional<std::string> problem = orrery::parameters_problem(parameters)) {
        result.message = *problem;
        return result;
    }
    result.signature = orrery::signature_hex(orrery::values_signature({first, last}, parameters));
    result.ok = true;
    return result;
}

std::string worlds_signature_hex(std::uint32_t first, std::uint32_t last) {
    return orrery::signature_hex(orrery::worlds_signature({first, last}));
}

// Systems read back from their JSON (a game's save, a shared catalogue): the
// systems as the library writes them again, or the reader's message with the
// field and place of the fault. Never throws.
struct ReadSystems {
    bool ok = false;
    std::uint32_t count = 0;
    std::string json;   // each system as one line of JSON (jsonOf's values), newline-terminated
    std::string saved;  // the save form: of the one system (readSystem), or of the list (readSystems)
    std::string message;
    std::string field;
    double line = 0, column = 0, offset = 0;
};

ReadSystems read_systems_of(const std::vector<orrery::System>& systems, bool one, const orrery::ReadError& e) {
    ReadSystems r;
    r.ok = e.message.empty();
    r.message = e.message, r.field = e.field;
    r.line = double(e.line), r.column = double(e.column), r.offset = double(e.offset);
    if (!r.ok) return r;
    r.count = static_cast<std::uint32_t>(systems.size());
    for (const orrery::System& s : systems) r.json += orrery::to_json(s) + "\n";
    r.saved = one ? orrery::to_saved_json(systems.at(0)) : orrery::to_saved_json(systems);
    return r;
}

ReadSystems read_system(const std::string& text) {
    orrery::SystemReading r = orrery::read_system(text);
    return read_systems_of(r.ok() ? std::vector<orrery::System>{std::move(r.system)} : std::vector<orrery::System>{},
                           true, r.error);
}

ReadSystems read_systems(const std::string& text) {
    const orrery::SystemsReading r = orrery::read_systems(text);
    return read_systems_of(r.systems, false, r.error);
}

std::string saved_json_of(std::uint32_t seed) { return orrery::to_saved_json(orrery::make_system(seed)); }

}  // namespace

EMSCRIPTEN_BINDINGS(orrery) {
    using namespace emscripten;
    value_object<ShownSystem>("ShownSystem")
        .field("seed", &ShownSystem::seed)
        .field("report", &ShownSystem::report)
        .field("json", &ShownSystem::json)
        .field("diagram", &ShownSystem::diagram)
        .field("star", &ShownSystem::star)
        .field("planets", &ShownSystem::planets)
        .field("diagramWithSolarSystem", &ShownSystem::diagram_with_solar_system)
        .field("orbits", &ShownSystem::orbits)
        .field("worksheet", &ShownSystem::worksheet);
    value_object<ShownFormation>("ShownFormation")
        .field("seed", &ShownFormation::seed)
        .field("page", &ShownFormation::page)
        .field("events", &ShownFormation::events);
    value_object<ReadSeeds>("ReadSeeds")
        .field("ok", &ReadSeeds::ok)
        .field("first", &ReadSeeds::first)
        .field("last", &ReadSeeds::last)
        .field("message", &ReadSeeds::message);
    value_object<ParametersSignature>("ParametersSignature")
        .field("ok", &ParametersSignature::ok)
        .field("signature", &ParametersSignature::signature)
        .field("message", &ParametersSignature::message);
    function("valuesSignatureWith", &values_signature_with);
    value_object<ReadSystems>("ReadSystems")
        .field("ok", &ReadSystems::ok)
        .field("count", &ReadSystems::count)
        .field("json", &ReadSystems::json)
        .field("saved", &ReadSystems::saved)
        .field("message", &ReadSystems::message)
        .field("field", &ReadSystems::field)
        .field("line", &ReadSystems::line)
        .field("column", &ReadSystems::column)
        .field("offset", &ReadSystems::offset);
    function("readSystem", &read_system);
    function("readSystems", &read_systems);
    function("savedJsonOf", &saved_json_of);
    function("showSystem", &show_system);
    function("showFormation", &show_formation);
    function("reportOf", &report_of);
    function("systemPage", &system_page_of);
    function("jsonOf", &json_of);
    function("readSeed", &read_seed);
    function("readMoment", &read_moment);
    function("readSeedRange", &read_seed_range);
    function("seedAt", &seed_at);
    function("rangeSignature", &range_signature_hex);
    function("valuesSignature", &values_signature_hex);
    function("worldsSignature", &worlds_signature_hex);
    function("partsStyle", &orrery::system_parts_style);
    function("glossary", &orrery::glossary_html);
    function("differs", &differs_html);
    function("compareSystems", &compare_systems);
    function("orbitViewScript", &orrery::orbit_view_script);
}

// The system as objects for a game: the star and the planets with every field
// of the record under its record name (include/orrery/fields.h), "no value"
// as null, and each planet's number and kind, as the JSON writes them. The
// seed is checked by the package's JavaScript before it gets here (web/npm/api.cjs).
namespace orrery_web {

emscripten::val record_value(const orrery::System& system) {
    using emscripten::val;
    val star = val::object();
    for (const orrery::StarField& f : orrery::STAR_FIELDS) {
        const double v = system.star.*(f.real);
        star.set(f.name, std::isfinite(v) ? val(v) : val::null());
    }
    val planets = val::array();
    for (std::size_t i = 0; i < system.planets.size(); ++i) {
        const orrery::Planet& p = system.planets[i];
        val planet = val::object();
        planet.set("number", static_cast<int>(i + 1));
        planet.set("kind", std::string(orrery::planet_kind(p)));
        for (const orrery::PlanetField& f : orrery::PLANET_FIELDS) {
            if (!orrery::has_value(p, f))
                planet.set(f.name, val::null());
            else if (f.integer)
                planet.set(f.name, p.*(f.integer));
            else
                planet.set(f.name, p.*(f.real));
        }
        planets.set(static_cast<unsigned>(i), planet);
    }
    val record = val::object();
    record.set("seed", system.seed);
    record.set("star", star);
    record.set("planets", planets);
    return record;
}

}  // namespace orrery_web

namespace {

emscripten::val record_of(std::uint32_t seed) { return orrery_web::record_value(orrery::make_system(seed)); }

// Orbits in space: each planet's orbit as an object, and positions and
// velocities computed here, by the library, so that JavaScript gets the same
// bits as C++ (its own Math.sin and Math.cos differ between engines).
emscripten::val orbits_of(std::uint32_t seed) {
    using emscripten::val;
    const std::vector<orrery::OrbitInSpace> orbits = orrery::orbits_in_space(orrery::make_system(seed));
    val list = val::array();
    for (std::size_t i = 0; i < orbits.size(); ++i) {
        const orrery::OrbitInSpace& o = orbits[i];
        val orbit = val::object();
        orbit.set("number", static_cast<int>(i + 1));
        orbit.set("semiMajorAxis", o.semi_major_axis);
        orbit.set("eccentricity", o.eccentricity);
        orbit.set("periodDays", o.period_days);
        orbit.set("inclination", o.inclination);
        orbit.set("ascendingNode", o.ascending_node);
        orbit.set("argumentOfPeriapsis", o.argument_of_periapsis);
        orbit.set("meanAnomalyAtEpoch", o.mean_anomaly_at_epoch);
        list.set(static_cast<unsigned>(i), orbit);
    }
    return list;
}

// [x, y, z, vx, vy, vz] for each time, one after another, in a Float64Array
// (AU and AU per day). The package's JavaScript checks the arguments first.
emscripten::val orbit_states(emscripten::val orbit, emscripten::val times) {
    orrery::OrbitInSpace o;
    o.semi_major_axis = orbit["semiMajorAxis"].as<double>();
    o.eccentricity = orbit["eccentricity"].as<double>();
    o.period_days = orbit["periodDays"].as<double>();
    o.inclination = orbit["inclination"].as<double>();
    o.ascending_node = orbit["ascendingNode"].as<double>();
    o.argument_of_periapsis = orbit["argumentOfPeriapsis"].as<double>();
    o.mean_anomaly_at_epoch = orbit["meanAnomalyAtEpoch"].as<double>();
    const std::vector<double> t = emscripten::convertJSArrayToNumberVector<double>(times);
    std::vector<orrery::StateInSpace> states(t.size());
    orrery::states_at(o, t.data(), t.size(), states.data());
    std::vector<double> flat;
    flat.reserve(6 * states.size());
    for (const orrery::StateInSpace& s : states) flat.insert(flat.end(), {s.x, s.y, s.z, s.vx, s.vy, s.vz});
    // A copy that JavaScript owns, not a view of the module's memory.
    return emscripten::val(emscripten::typed_memory_view(flat.size(), flat.data())).call<emscripten::val>("slice");
}

std::string library_version() { return orrery::version(); }

// The worlds of a seed as objects for a game, every value under the name
// orrery/worlds_fields.h gives it, through the C interface's structs as
// every binding reads them: numbers, texts, and the gases' partial
// pressures as an object by formula, in the gases' order.
emscripten::val js_value(double v) { return emscripten::val(v); }
emscripten::val js_value(int v) { return emscripten::val(v); }
emscripten::val js_value(const char (&text)[ORRERY_WORLDS_TEXT_SIZE]) { return emscripten::val(std::string(text)); }
emscripten::val js_value(const double (&pressures)[ORRERY_GAS_COUNT]) {
    emscripten::val gases = emscripten::val::object();
    for (int g = 0; g < ORRERY_GAS_COUNT; ++g) gases.set(orrery_gas_formula(g), pressures[g]);
    return gases;
}

#define ORRERY_JS_VALUE(name, type, kind, unit, help) object.set(#name, js_value(value.name));

template <typename T, typename Each>
emscripten::val js_object(const T& value, Each each) {
    emscripten::val object = emscripten::val::object();
    each(object, value);
    return object;
}

void refused(int status) {
    if (status != 0) throw std::runtime_error("orrery: the worlds' layout is not the one this module was built with");
}

emscripten::val worlds_of(std::uint32_t seed) {
    using emscripten::val;
    std::unique_ptr<orrery_system, void (*)(orrery_system*)> s(orrery_system_new(seed), &orrery_system_free);
    std::unique_ptr<orrery_worlds, void (*)(orrery_worlds*)> w(orrery_worlds_new(s.get()), &orrery_worlds_free);
    if (!w) throw std::bad_alloc();
    char star_name[ORRERY_WORLDS_TEXT_SIZE];
    orrery_worlds_star_name(w.get(), star_name, sizeof star_name);
    val planets = val::array();
    for (std::size_t p = 0; p < orrery_worlds_planet_count(w.get()); ++p) {
        orrery_world world;
        orrery_rings rings;
        orrery_air air;
        refused(orrery_worlds_world(w.get(), p, &world, sizeof world));
        refused(orrery_worlds_rings(w.get(), p, &rings, sizeof rings));
        refused(orrery_worlds_air(w.get(), p, &air, sizeof air));
        val planet = js_object(world, [](val& object, const orrery_world& value) {
            object.set("number", 0);  // first, as in the record's planets; set below
            ORRERY_WORLD_FIELDS(ORRERY_JS_VALUE)
        });
        planet.set("number", static_cast<int>(p + 1));
        planet.set("class_name", std::string(orrery_world_class_name(world.world_class)));
        planet.set("rings", js_object(rings, [](val& object, const orrery_rings& value) {
                       ORRERY_RINGS_FIELDS(ORRERY_JS_VALUE)
                   }));
        val moons = val::array();
        for (int m = 0; m < world.moon_count; ++m) {
            orrery_moon moon;
            refused(orrery_worlds_moon(w.get(), p, static_cast<std::size_t>(m), &moon, sizeof moon));
            moons.set(static_cast<unsigned>(m), js_object(moon, [](val& object, const orrery_moon& value) {
                          ORRERY_MOON_FIELDS(ORRERY_JS_VALUE)
                      }));
        }
        planet.set("moons", moons);
        val air_object = js_object(air, [](val& object, const orrery_air& value) {
            ORRERY_AIR_FIELDS(ORRERY_JS_VALUE)
        });
        air_object.set("verdict_name", std::string(orrery_verdict_name(air.verdict)));
        val reasons = val::array();
        for (int r = 0; r < air.reason_count; ++r) {
            orrery_air_reason reason;
            refused(orrery_worlds_reason(w.get(), p, static_cast<std::size_t>(r), &reason, sizeof reason));
            reasons.set(static_cast<unsigned>(r), js_object(reason, [](val& object, const orrery_air_reason& value) {
                            ORRERY_REASON_FIELDS(ORRERY_JS_VALUE)
                        }));
        }
        air_object.set("reasons", reasons);
        planet.set("air", air_object);
        planets.set(static_cast<unsigned>(p), planet);
    }
    val belts = val::array();
    for (std::size_t b = 0; b < orrery_worlds_belt_count(w.get()); ++b) {
        orrery_belt belt;
        refused(orrery_worlds_belt(w.get(), b, &belt, sizeof belt));
        belts.set(static_cast<unsigned>(b), js_object(belt, [](val& object, const orrery_belt& value) {
                      ORRERY_BELT_FIELDS(ORRERY_JS_VALUE)
                  }));
    }
    val worlds = val::object();
    worlds.set("seed", seed);
    worlds.set("star_name", std::string(star_name));
    worlds.set("planets", planets);
    worlds.set("belts", belts);
    return worlds;
}

#undef ORRERY_JS_VALUE

}  // namespace

EMSCRIPTEN_BINDINGS(orrery_record) {
    emscripten::function("recordOf", &record_of);
    emscripten::function("libraryVersion", &library_version);
    emscripten::function("orbitsOf", &orbits_of);
    emscripten::function("orbitStates", &orbit_states);
    emscripten::function("worldsOf", &worlds_of);
}
