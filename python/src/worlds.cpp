/*
 * Turns a finished system into its worlds and shows them to Python as read-only classes. worlds_of
 * copies the star and planets into the C interface's records and asks the library for a worlds
 * handle. It copies every part out into plain objects (a WorldsObject holding a WorldObject per
 * planet, each with its AirObject) and frees the handle before returning. bind_worlds first checks
 * that the library's layout version and struct sizes match this build, then binds the classes and
 * word tuples. def_system_worlds adds System.worlds, which runs worlds_of again on every read.
 */
#include "worlds.h"

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include <orrery/orrery_c.h>

#include "objects.h"

namespace py = pybind11;

namespace orrery::python {

namespace {

// A planet's world with its parts, as the C interface copies them out.
struct AirObject {
    // The reasons vector holds air.reason_count entries, copied after the air itself so that count
    // is known.
    orrery_air air;
    std::vector<orrery_air_reason> reasons;
};

// Owns copies of all the planet's parts, so nothing here points back into the library's handle.
struct WorldObject {
    int number = 0;  // from 1
    orrery_world world;
    orrery_rings rings;
    AirObject air;
    std::vector<orrery_moon> moons;
};

// Keeps only copies, because the handle is freed when worlds_of returns; json holds the library's
// text without its terminator.
struct WorldsObject {
    std::uint32_t seed = 0;
    std::string star_name;
    std::vector<WorldObject> planets;
    std::vector<orrery_belt> belts;
    std::string json;
};

using Handle = std::unique_ptr<orrery_worlds, void (*)(orrery_worlds*)>;

// Every getter is given sizeof its receiving struct, so a mismatched layout shows as a nonzero
// status, which reaches Python as a RuntimeError.
void check(int status) {
    // Refused only for a size or a number this module got wrong.
    if (status != 0) throw std::runtime_error("orrery: the worlds' layout is not the one this module was built with");
}

WorldsObject worlds_of(const System& system) {
    orrery_star star;
// The field list expands to one assignment per star field, so a field added to the list is copied
// here without edits; the same holds for the planet fields below.
#define ORRERY_PY_COPY(name, type, kind, unit, surface_only, help) star.name = system.star.name;
    ORRERY_STAR_FIELDS(ORRERY_PY_COPY)
#undef ORRERY_PY_COPY
    std::vector<orrery_planet> planets(system.planets.size());
    for (std::size_t i = 0; i < planets.size(); ++i) {
        const Planet& p = system.planets[i];
#define ORRERY_PY_COPY(name, type, kind, unit, surface_only, help) planets[i].name = p.name;
        ORRERY_PLANET_FIELDS(ORRERY_PY_COPY)
#undef ORRERY_PY_COPY
    }
    // The Handle frees the worlds through orrery_worlds_free on every way out, including a throw
    // from check partway through.
    Handle w(orrery_worlds_of_record(system.seed, &star, sizeof star, planets.data(), planets.size(),
                                     sizeof(orrery_planet)),
             &orrery_worlds_free);
    // A null handle is taken as a failed allocation and reaches Python as a MemoryError.
    if (!w) throw std::bad_alloc();
    WorldsObject out;
    out.seed = orrery_worlds_seed(w.get());
    char name[ORRERY_WORLDS_TEXT_SIZE];
    orrery_worlds_star_name(w.get(), name, sizeof name);
    out.star_name = name;
    // The loop runs over the library's planet count, asked on each pass, not over
    // system.planets.size().
    for (std::size_t p = 0; p < orrery_worlds_planet_count(w.get()); ++p) {
        WorldObject o;
        o.number = static_cast<int>(p) + 1;
        check(orrery_worlds_world(w.get(), p, &o.world, sizeof o.world));
        check(orrery_worlds_rings(w.get(), p, &o.rings, sizeof o.rings));
        check(orrery_worlds_air(w.get(), p, &o.air.air, sizeof o.air.air));
        // Sized only after the world is copied, since moon_count comes from it.
        o.moons.resize(static_cast<std::size_t>(o.world.moon_count));
        for (std::size_t m = 0; m < o.moons.size(); ++m)
            check(orrery_worlds_moon(w.get(), p, m, &o.moons[m], sizeof o.moons[m]));
        o.air.reasons.resize(static_cast<std::size_t>(o.air.air.reason_count));
        for (std::size_t r = 0; r < o.air.reasons.size(); ++r)
            check(orrery_worlds_reason(w.get(), p, r, &o.air.reasons[r], sizeof o.air.reasons[r]));
        out.planets.push_back(std::move(o));
    }
    out.belts.resize(orrery_worlds_belt_count(w.get()));
    for (std::size_t b = 0; b < out.belts.size(); ++b)
        check(orrery_worlds_belt(w.get(), b, &out.belts[b], sizeof out.belts[b]));
    // The first call, given no buffer, returns the text's length; with a length of 42 the string
    // is resized to 42 and the second call is given 43. The extra byte is the terminator slot
    // std::string keeps past size().
    out.json.resize(orrery_worlds_json(w.get(), nullptr, 0));
    orrery_worlds_json(w.get(), out.json.data(), out.json.size() + 1);
    return out;
}

// A value as Python holds it: a float, an int, a str, or for the gases'
// pressures a dict from each gas's formula, in the gases' order.
py::object value(double v) { return py::float_(v); }
// The overload is chosen by the C type of each field, so the macro below needs no case for each
// type.
py::object value(int v) { return py::int_(v); }
py::object value(const char (&text)[ORRERY_WORLDS_TEXT_SIZE]) { return py::str(text); }
// Keys come from orrery_gas_formula for each index 0 to ORRERY_GAS_COUNT - 1, so the dict's order
// is the gases' order.
py::object value(const double (&pressures)[ORRERY_GAS_COUNT]) {
    py::dict d;
    for (int g = 0; g < ORRERY_GAS_COUNT; ++g) d[orrery_gas_formula(g)] = pressures[g];
    return d;
}

// The description's types as Python names them.
const char* python_type(const char* type) {
    // Any type other than double, int or text is named as the pressures' dict.
    const std::string t = type;
    if (t == "double") return "float";
    if (t == "int") return "int";
    if (t == "text") return "str";
    return "dict[str, float]";
}

// For help "Radius.", unit "km" and type double this gives "Radius. Unit: km.\n\n:type: float". An
// empty unit adds nothing.
std::string doc(const char* help, const char* unit, const char* type) {
    std::string text = help;
    if (*unit) text += std::string(" Unit: ") + unit + ".";
    return text + "\n\n:type: " + python_type(type);
}

// Every value of a list as a read-only attribute of class c, read from
// the C struct that ACCESS(o) names in the object o.
#define ORRERY_PY_FIELD(name, type, kind, unit, help) \
    c.def_property_readonly(                          \
        #name, [](const Object& o) { return value(ACCESS(o).name); }, doc(help, unit, #type).c_str());

// Builds the Python list that the word tuples are made from.
py::list words(std::initializer_list<const char*> list) {
    py::list out;
    for (const char* w : list) out.append(w);
    return out;
}

// The description as Python data: for each list, (name, type, kind, unit,
// help) in order.
py::dict description() {
    // The field list supplies name, type and kind as identifiers, so these are stringized; unit
    // and help are already strings.
    py::dict d;
#define ORRERY_PY_ENTRY(name, type, kind, unit, help) l.append(py::make_tuple(#name, #type, #kind, unit, help));
    {
        py::list l;
        ORRERY_WORLD_FIELDS(ORRERY_PY_ENTRY)
        d["world"] = l;
    }
    {
        py::list l;
        ORRERY_RINGS_FIELDS(ORRERY_PY_ENTRY)
        d["rings"] = l;
    }
    {
        py::list l;
        ORRERY_MOON_FIELDS(ORRERY_PY_ENTRY)
        d["moon"] = l;
    }
    {
        py::list l;
        ORRERY_AIR_FIELDS(ORRERY_PY_ENTRY)
        d["air"] = l;
    }
    {
        py::list l;
        ORRERY_REASON_FIELDS(ORRERY_PY_ENTRY)
        d["reason"] = l;
    }
    {
        py::list l;
        ORRERY_BELT_FIELDS(ORRERY_PY_ENTRY)
        d["belt"] = l;
    }
#undef ORRERY_PY_ENTRY
    return d;
}

void bind_parts(py::module_& m) {
    {
        using Object = orrery_moon;
        // Each block names its own Object and ACCESS before expanding ORRERY_PY_FIELD, so the same
        // macro reads from whichever struct the block's class wraps.
        py::class_<Object> c(m, "Moon",
                             "One moon, by distance from its planet; read-only, in the units of its help.");
        c.attr("__module__") = "orrery";
#define ACCESS(o) (o)
        ORRERY_MOON_FIELDS(ORRERY_PY_FIELD)
#undef ACCESS
        c.def("__repr__", [](const Object& o) { return std::string("<orrery.Moon ") + o.name + ">"; });
    }
    {
        using Object = orrery_rings;
        py::class_<Object> c(m, "Rings", "A planet's rings; present is 0, and every other value 0, without rings.");
        c.attr("__module__") = "orrery";
#define ACCESS(o) (o)
        ORRERY_RINGS_FIELDS(ORRERY_PY_FIELD)
#undef ACCESS
    }
    {
        using Object = orrery_air_reason;
        py::class_<Object> c(m, "AirReason", "One limit of breath the air passes.");
        c.attr("__module__") = "orrery";
#define ACCESS(o) (o)
        ORRERY_REASON_FIELDS(ORRERY_PY_FIELD)
#undef ACCESS
        c.def("__repr__", [](const Object& o) { return std::string("<orrery.AirReason ") + o.text + ">"; });
    }
    {
        using Object = AirObject;
        py::class_<Object> c(
            m, "Air", "A planet's air: its mixture, the gases' partial pressures and the verdict for a person.");
        c.attr("__module__") = "orrery";
// Air wraps AirObject, so its listed fields are read from the inner orrery_air.
#define ACCESS(o) (o).air
        ORRERY_AIR_FIELDS(ORRERY_PY_FIELD)
#undef ACCESS
        c.def_property_readonly(
            "verdict_name", [](const Object& o) { return orrery_verdict_name(o.air.verdict); },
            "The verdict's word: \"no air\", \"breathable\", \"unbreathable\" or \"toxic\".\n\n:type: str");
        // py::cast converts the whole vector on each read, so changes to the returned list never
        // reach the object.
        c.def_property_readonly(
            "reasons", [](const Object& o) { return py::cast(o.reasons); },
            "Why the verdict is not breathable, each a limit passed, as a new list.\n\n:type: list[AirReason]");
    }
    {
        using Object = orrery_belt;
        py::class_<Object> c(m, "Belt", "A belt of small bodies about the star.");
        c.attr("__module__") = "orrery";
#define ACCESS(o) (o)
        ORRERY_BELT_FIELDS(ORRERY_PY_FIELD)
#undef ACCESS
    }
    {
        using Object = WorldObject;
        py::class_<Object> c(m, "World",
                             "One planet's world: its class and colour, its rings, moons and air. Read-only.");
        c.attr("__module__") = "orrery";
        // Set by worlds_of as the index plus one.
        c.def_readonly("number", &Object::number,
                       "The planet's place in its system's list, from 1, as the report numbers them.\n\n:type: int");
#define ACCESS(o) (o).world
        ORRERY_WORLD_FIELDS(ORRERY_PY_FIELD)
#undef ACCESS
        c.def_property_readonly(
            "class_name", [](const Object& o) { return orrery_world_class_name(o.world.world_class); },
            "The class's word: \"rocky\", \"ocean\", \"water_giant\" and so on (orrery.WORLD_CLASSES).\n\n:type: "
            "str");
        // Rings and Air are returned by reference into the World rather than as new lists.
        c.def_readonly("rings", &Object::rings, "The planet's rings.\n\n:type: Rings");
        c.def_readonly("air", &Object::air, "The planet's air.\n\n:type: Air");
        c.def_property_readonly(
            "moons", [](const Object& o) { return py::cast(o.moons); },
            "The moons by distance from the planet, as a new list.\n\n:type: list[Moon]");
        c.def("__repr__", [](const Object& o) {
            return std::string("<orrery.World ") + o.world.name + ": " +
                   orrery_world_class_name(o.world.world_class) + ", " + std::to_string(o.moons.size()) + " moons>";
        });
    }
    {
        using Object = WorldsObject;
        // Holds only what worlds_of copied out; reading it never calls the library again.
        py::class_<Object> c(m, "Worlds",
                             "What the worlds add to a system: its star's name, a World per planet and its belts.\n"
                             "Computed from the finished system, never changing it; docs/worlds.md gives the rules.");
        c.attr("__module__") = "orrery";
        c.def_readonly("seed", &Object::seed, "The system's seed.\n\n:type: int");
        c.def_readonly("star_name", &Object::star_name, "The star's name, pronounceable.\n\n:type: str");
        c.def_property_readonly(
            "planets", [](const Object& o) { return py::cast(o.planets); },
            "A World per planet, in the system's list order, as a new list.\n\n:type: list[World]");
        c.def_property_readonly(
            "belts", [](const Object& o) { return py::cast(o.belts); },
            "The belts by distance from the star, as a new list.\n\n:type: list[Belt]");
        c.def(
            "to_json", [](const Object& o) { return o.json; },
            "The worlds as one line of JSON, the object `orrery-lab show --format worlds` writes indented.");
        c.def("__repr__", [](const Object& o) {
            return "<orrery.Worlds of system " + std::to_string(o.seed) + ": " + o.star_name + ", " +
                   std::to_string(o.planets.size()) + " worlds, " + std::to_string(o.belts.size()) + " belts>";
        });
    }
}

#undef ORRERY_PY_FIELD

}  // namespace

// The library's layout version and all six struct sizes must match what this module was compiled
// against. Otherwise the import fails before any class is bound.
void bind_worlds(py::module_& m) {
    std::size_t sizes[6];
    if (orrery_worlds_layout(&sizes[0], &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5]) !=
            ORRERY_WORLDS_VERSION ||
        sizes[0] != sizeof(orrery_world) || sizes[1] != sizeof(orrery_rings) || sizes[2] != sizeof(orrery_moon) ||
        sizes[3] != sizeof(orrery_air) || sizes[4] != sizeof(orrery_air_reason) || sizes[5] != sizeof(orrery_belt))
        throw std::runtime_error("orrery: the library's worlds are not the layout this module was built with");
    bind_parts(m);
// Each entry expands to its text alone, so each tuple lists the words in the list's order.
#define ORRERY_PY_WORD(number, text, help) text,
    m.attr("WORLD_CLASSES") = py::tuple(words({ORRERY_WORLD_CLASSES(ORRERY_PY_WORD)}));
    m.attr("GASES") = py::tuple(words({ORRERY_GASES(ORRERY_PY_WORD)}));
    m.attr("VERDICTS") = py::tuple(words({ORRERY_VERDICTS(ORRERY_PY_WORD)}));
    m.attr("REASON_KINDS") = py::tuple(words({ORRERY_REASON_KINDS(ORRERY_PY_WORD)}));
#undef ORRERY_PY_WORD
    // Exposes the same field lists the classes are built from, as plain Python data.
    m.def("_worlds_description", &description,
          "The worlds' description: for each part, a list of (name, type, kind, unit, help).");
}

// No result is cached: each read of System.worlds calls worlds_of on the current system and builds
// a new Worlds.
void def_system_worlds(py::class_<SystemObject>& system) {
    system.def_property_readonly(
        "worlds", [](const SystemObject& o) { return worlds_of(*o.system); },
        "The system's worlds: its star's name, each planet's class, colour, rings, moons and air, and its\n"
        "belts (docs/worlds.md), made anew at each reading.\n\n:type: Worlds");
}

}  // namespace orrery::python
