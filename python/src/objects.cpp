/*
 * Binds Star, Planet and System to Python. A SystemObject holds a shared pointer to a const
 * System, and each PlanetObject holds that same pointer with an index, so planets taken from a
 * system keep it alive and read its storage. Attributes, equality, hashing and pickling all walk
 * the field tables STAR_FIELDS and PLANET_FIELDS, so a field added to a table reaches each of them
 * without change here. Equality compares values bit for bit. A pickle carries every field and a
 * layout number, so a System is read back without being generated again.
 */
#include "objects.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <orrery/esi.h>
#include <orrery/fields.h>
#include <orrery/formats.h>
#include <orrery/generator.h>
#include <orrery/pictures.h>
#include <orrery/report.h>

#include "orbits.h"
#include "seeds.h"
#include "worlds.h"

namespace py = pybind11;

namespace orrery::python {

namespace {

// snprintf ignores arguments the pattern does not use, so a one-value pattern works with the
// defaults. Output longer than 127 characters is cut to fit the buffer.
std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// Python's json module builds the dict, so it is whatever json.loads makes of the text; the caller
// must hold the lock.
py::dict json_to_python(const std::string& json) { return py::module_::import("json").attr("loads")(json); }

std::string system_repr(const System& s) {
    // Counting giants first keeps the rocky count from wrapping. Five planets with two giants give
    // "5 planets (3 rocky, 2 gas giants)".
    std::size_t giants = 0;
    for (const Planet& p : s.planets) giants += p.is_gas_giant ? 1 : 0;
    return "<orrery.System " + std::to_string(s.seed) + ": a star of " + format("%.3f", s.star.mass_ratio) +
           " solar masses, " + std::to_string(s.planets.size()) + " planets (" +
           std::to_string(s.planets.size() - giants) + " rocky, " + std::to_string(giants) + " gas giants)>";
}

std::string planet_repr(const PlanetObject& o) {
    const Planet& p = o.planet();
    // index is 0-based, so the shown number adds 1; the mass is converted from solar to Earth
    // masses.
    return "<orrery.Planet " + std::to_string(o.index + 1) + " of system " + std::to_string(o.system->seed) + ": " +
           planet_kind(p) + format(", %.3f AU, %.3f Earth masses>", p.distance, p.mass * EARTH_MASSES_PER_SOLAR_MASS);
}

std::string star_repr(const Star& s) {
    // The age is divided by 1e6, so 4.6e9 years prints as "4600 million years old".
    return format("<orrery.Star %.3f solar masses, luminosity %.3f, %.0f million years old>", s.mass_ratio,
                  s.luminosity_ratio, s.age / 1e6);
}

// The bits of a double: two values are the same value when these are.
std::uint64_t bits_of(double v) {
    // memcpy reads the double's representation without breaking aliasing rules. Comparing bits
    // makes a NaN equal to an identical NaN and tells 0.0 from -0.0, where == would not.
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool same_star(const Star& a, const Star& b) {
    for (const StarField& f : STAR_FIELDS)
        if (bits_of(a.*(f.real)) != bits_of(b.*(f.real))) return false;
    return true;
}

bool same_planet(const Planet& a, const Planet& b) {
    for (const PlanetField& f : PLANET_FIELDS) {
        // Integer fields compare by value, real fields by their bits.
        if (f.integer ? a.*(f.integer) != b.*(f.integer) : bits_of(a.*(f.real)) != bits_of(b.*(f.real))) return false;
    }
    return true;
}

bool same_system(const System& a, const System& b) {
    // Checking the planet counts before the loop keeps it from indexing past the shorter list.
    if (a.seed != b.seed || !same_star(a.star, b.star) || a.planets.size() != b.planets.size()) return false;
    for (std::size_t i = 0; i < a.planets.size(); ++i)
        if (!same_planet(a.planets[i], b.planets[i])) return false;
    return true;
}

// A pickle holds every value as the record holds it, the markers of a gas
// giant's surface among them, so that the system read back is the same to
// the bit without being made again, even by a build that would make it
// otherwise. The first item names the layout of the record, which changes
// whenever a field is added, so that a pickle of another layout is refused.
constexpr int PICKLE_LAYOUT = ORRERY_RECORD_VERSION;

py::tuple star_state(const Star& s) {
    py::tuple t(std::size(STAR_FIELDS));
    // One float per STAR_FIELDS entry in table order; star_from_state reads them back in that same
    // order.
    for (std::size_t i = 0; i < std::size(STAR_FIELDS); ++i) t[i] = py::float_(s.*(STAR_FIELDS[i].real));
    return t;
}

Star star_from_state(py::handle state) {
    // Anything other than a tuple fails in the cast; a tuple of the wrong length is refused just
    // below.
    const py::tuple t = py::reinterpret_borrow<py::object>(state).cast<py::tuple>();
    if (t.size() != std::size(STAR_FIELDS)) throw py::value_error("not the pickled state of an orrery.Star");
    Star s;
    for (std::size_t i = 0; i < std::size(STAR_FIELDS); ++i) s.*(STAR_FIELDS[i].real) = t[i].cast<double>();
    return s;
}

py::tuple system_state(const System& s) {
    py::list planets;
    for (const Planet& p : s.planets) {
        py::tuple t(std::size(PLANET_FIELDS));
        for (std::size_t i = 0; i < std::size(PLANET_FIELDS); ++i) {
            const PlanetField& f = PLANET_FIELDS[i];
            // Integer fields are pickled as int and real ones as float, so each casts back to its
            // own field kind.
            t[i] = f.integer ? py::object(py::int_(p.*(f.integer))) : py::object(py::float_(p.*(f.real)));
        }
        planets.append(t);
    }
    // The state is (layout, seed, star tuple, list of planet tuples), the shape system_from_state
    // checks.
    return py::make_tuple(PICKLE_LAYOUT, s.seed, star_state(s.star), planets);
}

System system_from_state(const py::tuple& state) {
    // The size and layout are checked before any field is read. Each planet tuple must also have
    // exactly one item per PLANET_FIELDS entry.
    if (state.size() != 4 || state[0].cast<int>() != PICKLE_LAYOUT)
        throw py::value_error("not the pickled state of an orrery.System of this version");
    System s;
    s.seed = state[1].cast<std::uint32_t>();
    s.star = star_from_state(state[2]);
    for (py::handle item : state[3]) {
        const py::tuple t = py::reinterpret_borrow<py::object>(item).cast<py::tuple>();
        if (t.size() != std::size(PLANET_FIELDS)) throw py::value_error("not the pickled state of an orrery.System");
        Planet p;
        for (std::size_t i = 0; i < std::size(PLANET_FIELDS); ++i) {
            const PlanetField& f = PLANET_FIELDS[i];
            if (f.integer)
                p.*(f.integer) = t[i].cast<int>();
            else
                p.*(f.real) = t[i].cast<double>();
        }
        // Planets keep their pickled order, so their 1-based numbers stay the same.
        s.planets.push_back(p);
    }
    return s;
}

using Diagram = std::string (*)(const System&, const DiagramOptions&);

// A form of the diagram as a method, with the Solar System's row as a
// keyword, off by default as in the lab's draw.
void def_diagram(py::class_<SystemObject>& system, const char* name, Diagram diagram, const char* help) {
    system.def(
        name,
        [diagram](const SystemObject& o, bool solar_system) {
            // The closure holds the function pointer, so one lambda serves both the svg and
            // diagram_html methods.
            return diagram(*o.system, DiagramOptions{solar_system});
        },
        py::kw_only(), py::arg("solar_system") = false, help);
}

}  // namespace

System make_system_unlocked(std::uint32_t seed, const Parameters& parameters) {
    // Releases the lock only for the generation, which touches no Python object; the guard takes
    // it back when the function returns.
    py::gil_scoped_release release;
    return make_system(seed, parameters);
}

py::object to_python(System&& system) {
    // The System is moved into a shared const object, and the Python System wraps that pointer.
    return py::cast(SystemObject{std::make_shared<const System>(std::move(system))});
}

namespace {

// The docstring of a property: its help, then its type as Sphinx reads it.
std::string property_doc(const std::string& help, const char* type) { return help + "\n\n:type: " + type; }

void bind_star(py::module_& m) {
    py::class_<Star> star(m, "Star",
                          "The central star of a system. Read-only; its values are the record's, in its units.");
    // Shown as orrery.Star, not orrery._orrery.Star, in help and in the
    // signatures made below: the package is the public name.
    star.attr("__module__") = "orrery";
    for (const StarField& f : STAR_FIELDS) {
        // Each property lambda captures its StarField by value, so the member pointer stays in the
        // closure after the loop.
        star.def_property_readonly(
            f.name, [f](const Star& s) { return s.*(f.real); }, property_doc(f.help, "float").c_str());
    }
    star.def("__repr__", &star_repr);
    star.def(
        "__eq__", [](const Star& a, const Star& b) { return same_star(a, b); }, py::arg("other"), py::is_operator());
    // Hashes the same tuple of floats that pickling produces.
    star.def("__hash__", [](const Star& s) { return py::hash(star_state(s)); });
    star.def(py::pickle([](const Star& s) { return star_state(s); },
                        [](const py::tuple& state) { return star_from_state(state); }));
}

// Every field of the record as a read-only attribute: an int, a float, or
// None where the JSON has null.
void def_planet_fields(py::class_<PlanetObject>& planet) {
    for (const PlanetField& f : PLANET_FIELDS) {
        if (f.integer) {
            // Integer fields are returned as they are; continue skips the None handling that only
            // real fields need.
            planet.def_property_readonly(
                f.name, [f](const PlanetObject& o) { return o.planet().*(f.integer); },
                property_doc(f.help, "int").c_str());
            continue;
        }
        std::string help = f.help;
        if (f.surface_only) help += " None for a gas giant, which has no surface.";
        planet.def_property_readonly(
            f.name,
            [f](const PlanetObject& o) -> py::object {
                const Planet& p = o.planet();
                // Whichever real fields has_value reports empty read as None, matching the JSON's
                // null.
                if (!has_value(p, f)) return py::none();
                return py::float_(p.*(f.real));
            },
            property_doc(help, f.surface_only ? "float or None" : "float").c_str());
    }
}

// The values derived from the fields, with the description's help.
void def_planet_derived(py::class_<PlanetObject>& planet) {
    static constexpr DerivedValue KIND = derived_value("kind");
    static constexpr DerivedValue RUNAWAY = derived_value("has_runaway_greenhouse");
    static constexpr DerivedValue ESI = derived_value("esi");
    // Each name must be non-empty, or the build stops.
    static_assert(*KIND.name && *RUNAWAY.name && *ESI.name, "a derived value the binding offers is not described");
    planet.def_property_readonly(
        KIND.name, [](const PlanetObject& o) { return planet_kind(o.planet()); },
        property_doc(KIND.help, "str").c_str());
    planet.def_property_readonly(
        RUNAWAY.name, [](const PlanetObject& o) { return has_runaway_greenhouse(o.planet()); },
        property_doc(RUNAWAY.help, "bool").c_str());
    planet.def_property_readonly(
        ESI.name,
        [](const PlanetObject& o) -> py::object {
            const double esi = earth_similarity(o.planet());
            // A NaN similarity is shown as None, not as a float NaN.
            if (std::isnan(esi)) return py::none();
            return py::float_(esi);
        },
        property_doc(std::string(ESI.help) + " None where it has no value.", "float or None").c_str());
}

void bind_planet(py::module_& m) {
    py::class_<PlanetObject> planet(
        m, "Planet",
        "One planet of a system, with every field of the planet record as a read-only attribute,\n"
        "in the record's units, and the values derived from them (kind, has_runaway_greenhouse,\n"
        "esi). A gas giant has no surface: its surface fields are None, as they are null in the\n"
        "JSON. Planets are numbered from 1 in the model's list order, as in the report.");
    planet.attr("__module__") = "orrery";
    planet.def_property_readonly(
        "number", [](const PlanetObject& o) { return static_cast<int>(o.index) + 1; },
        "Place in the system's list of planets, from 1, as the report numbers them.\n\n:type: int");
    def_planet_derived(planet);
    def_planet_fields(planet);
    def_planet_orbits(planet);
    planet.def(
        "to_dict", [](const PlanetObject& o) { return json_to_python(planet_to_json(o.planet(), int(o.index) + 1)); },
        "The planet as the object it is in the system's JSON \"planets\" list: number, kind and every\n"
        "field, None where the JSON has null.");
    planet.def("__repr__", &planet_repr);
    planet.def(
        "__eq__",
        [](const PlanetObject& a, const PlanetObject& b) {
            // Equal means the same index in either the same shared System or systems equal field
            // by field.
            return a.index == b.index && (a.system == b.system || same_system(*a.system, *b.system));
        },
        py::arg("other"), py::is_operator());
    // Equal planets share the index and, through same_system, the seed, so they hash alike.
    planet.def("__hash__", [](const PlanetObject& o) { return py::hash(py::make_tuple(o.system->seed, o.index)); });
    // A planet travels with its system, which its values refer to.
    planet.def(
        py::pickle([](const PlanetObject& o) { return py::make_tuple(SystemObject{o.system}, o.index); },
                   [](const py::tuple& state) {
                       // The state is (System, index); the System inside is pickled by its own
                       // pickle.
                       if (state.size() != 2) throw py::value_error("not the pickled state of an orrery.Planet");
                       PlanetObject o{state[0].cast<const SystemObject&>().system, state[1].cast<std::size_t>()};
                       // The index is checked against the unpickled system, so planet() never
                       // reads past its list.
                       if (o.index >= o.system->planets.size())
                           throw py::value_error("not the pickled state of an orrery.Planet");
                       return o;
                   }));
}

// The system's values, text and JSON, and what makes it a Python value:
// equality, hashing, pickling.
void def_system_values(py::class_<SystemObject>& system) {
    system.def_property_readonly(
        "seed", [](const SystemObject& o) { return o.system->seed; }, "The seed, 0 to 4294967295.\n\n:type: int");
    system.def_property_readonly(
        "star", [](const SystemObject& o) { return o.system->star; }, "The central star.\n\n:type: Star");
    system.def_property_readonly(
        "planets",
        [](const SystemObject& o) {
            py::list planets;
            // Each PlanetObject shares this system's pointer, so the list holds no copy of the
            // planets.
            for (std::size_t i = 0; i < o.system->planets.size(); ++i) planets.append(PlanetObject{o.system, i});
            return planets;
        },
        "The planets in the model's list order (the report's numbering), as a new list.\n\n:type: list[Planet]");
    system.def(
        "report", [](const SystemObject& o) { return format_report(*o.system); },
        "The report, exactly the text that orrery writes to \"New.System\" for this seed.");
    system.def(
        "to_json",
        [](const SystemObject& o, bool pretty) { return pretty ? to_json_document(*o.system) : to_json(*o.system); },
        py::arg("pretty") = false,
        "The system as JSON text: by default one line, the line of `orrery-lab batch` (without its\n"
        "newline); with pretty=True the indented document of `orrery-lab show --format json`.\n"
        "Every number is the shortest text that reads back as the same double.");
    system.def(
        "to_dict", [](const SystemObject& o) { return json_to_python(to_json(*o.system)); },
        "The system as the object of `orrery-lab show --format json`: dicts, lists, ints and floats,\n"
        "every float the same double as the attribute, None where the JSON has null.");
    system.def("__repr__", [](const SystemObject& o) { return system_repr(*o.system); });
    system.def(
        "__eq__",
        [](const SystemObject& a, const SystemObject& b) {
            // The shared pointers are compared first, so a system compared with itself skips the
            // field walk.
            return a.system == b.system || same_system(*a.system, *b.system);
        },
        py::arg("other"), py::is_operator());
    // Equal systems have equal seeds, so hashing by the seed alone agrees with __eq__.
    system.def("__hash__", [](const SystemObject& o) { return py::hash(py::int_(o.system->seed)); });
    system.def(py::pickle([](const SystemObject& o) { return system_state(*o.system); },
                          [](const py::tuple& state) {
                              // The System is rebuilt from the pickled values, not generated again
                              // from the seed.
                              return SystemObject{std::make_shared<const System>(system_from_state(state))};
                          }));
}

// The system's pictures and pages, the same bytes as orrery-lab's.
void def_system_pages(py::class_<SystemObject>& system) {
    def_diagram(system, "svg", &system_svg,
                "The diagram of `orrery-lab draw`: an SVG document of the star and its planets along a\n"
                "logarithmic distance axis (AU). solar_system=True adds a faint reference row: the Solar\n"
                "System's eight planets at their own distances on the same axis.");
    system.def(
        "html", [](const SystemObject& o) { return system_page(*o.system); },
        "The page of `orrery-lab page`: one self-contained HTML document with the diagram (and a\n"
        "check box that adds the Solar System's row to it), the star, a table of the planets, their\n"
        "orbits seen from above and a glossary.");
    system.def(
        "_repr_svg_", [](const SystemObject& o) { return system_svg(*o.system); },
        "The diagram, which a notebook shows for a System.");
    system.def(
        "worksheet", [](const SystemObject& o) { return worksheet_page(*o.system); },
        "The pupil's worksheet of `orrery-lab page --worksheet`: one self-contained HTML document,\n"
        "the system's diagram, the planets' values and the key terms its questions use, with lines to\n"
        "write the answers on; no answer is on it (worksheet_answers() gives them to the teacher). It\n"
        "prints on one sheet of A4 or Letter, both sides.");
    system.def(
        "worksheet_answers", [](const SystemObject& o) { return worksheet_answers_page(*o.system); },
        "The teacher's answers to worksheet(), as `orrery-lab page --answers` writes them: one\n"
        "self-contained HTML document.");
    system.def(
        "worksheet_items",
        [](const SystemObject& o) {
            // WorksheetItem is looked up in the Python package on every call, so orrery must be
            // importable.
            const py::object item = py::module_::import("orrery").attr("WorksheetItem");
            py::list items;
            for (const WorksheetItem& w : worksheet_items(*o.system)) {
                py::tuple planets(w.planets.size());
                for (std::size_t i = 0; i < w.planets.size(); ++i) planets[i] = py::int_(w.planets[i]);
                items.append(item(w.question, w.answer, planets));
            }
            return items;
        },
        "The worksheet's questions and answers, as a new list of WorksheetItem(question, answer,\n"
        "planets), planets being the numbers (from 1) of the planets the answer names.");
    system.def(
        "compare",
        [](const SystemObject& o, const py::object& other) {
            std::shared_ptr<const System> second;
            if (py::isinstance<SystemObject>(other)) {
                second = other.cast<const SystemObject&>().system;
            } else {
                // Said as the method takes it: a System, or a seed.
                if (PyBool_Check(other.ptr()) || !PyIndex_Check(other.ptr()))
                    throw py::type_error(
                        "compare takes an orrery.System or the seed of one (an int from 0 to "
                        "4294967295), not " +
                        py::type::handle_of(other).attr("__name__").cast<std::string>());
                // read_seed checks the range, then the second system is generated with default
                // parameters, without the lock.
                second = std::make_shared<const System>(make_system_unlocked(read_seed(other)));
            }
            return comparison_page(*o.system, *second);
        },
        py::arg("other"),
        "The page of `orrery-lab page --seed A --compare B`: this system beside another (a System,\n"
        "or the seed of one), both diagrams on one distance axis, with a table of what sets them\n"
        "apart. One self-contained HTML document.");
    system.def(
        "orbits_html", [](const SystemObject& o) { return orbits_html(*o.system); },
        "The orbits seen from above, as on the page of `orrery-lab page`: an HTML fragment (a\n"
        "<section class=\"orbit-view\">) that orrery.orbit_view_script() brings to life and\n"
        "orrery.parts_style() styles. Each planet moves on its ellipse (semi-major axis in AU,\n"
        "eccentricity) with its own year.");
    def_diagram(system, "diagram_html", &system_diagram_html,
                "The diagram in its <figure> with its caption, as the page shows it (an HTML fragment,\n"
                "without the diagram's headline); solar_system=True adds the faint row of the Solar\n"
                "System's eight planets at their own distances, as the page's check box does.");
}

void bind_system(py::module_& m) {
    py::class_<SystemObject> system(
        m, "System",
        "A generated planetary system: its seed, its star and its planets. The same seed always\n"
        "gives the same system, to the bit. Make one with orrery.system(seed) or orrery.systems(seeds).");
    system.attr("__module__") = "orrery";
    def_system_values(system);
    def_system_pages(system);
    def_system_worlds(system);
}

void bind_units(py::module_& m) {
    m.def(
        "_units",
        [] {
            py::dict star_units, planet_units;
            // Both dicts are keyed by field name, the same names the attributes use.
            for (const StarField& f : STAR_FIELDS) star_units[f.name] = f.unit;
            for (const PlanetField& f : PLANET_FIELDS) planet_units[f.name] = f.unit;
            return py::make_tuple(star_units, planet_units);
        },
        "The unit of every star and planet field, as two dicts by field name.");
}

}  // namespace

void bind_objects(py::module_& m) {
    // The types are registered in this order: Star and Planet first, then System, then the unit
    // lookup.
    bind_star(m);
    bind_planet(m);
    bind_system(m);
    bind_units(m);
}

}  // namespace orrery::python
