// orrery_record_faces: writes the faces of the record that are committed to
// the tree rather than compiled, from the one description of the record
// (include/orrery/record_fields.h, as the tables of fields.h give it): the
// C# records, the Python stubs' record part, the TypeScript declarations,
// the JSON Schema of a system, the census's completion word list and the
// field tables of docs/record.md.
//
//   orrery_record_faces SOURCE_DIR          rewrites the files that differ
//   orrery_record_faces --check SOURCE_DIR  changes nothing; fails, naming
//                                           them, when a file differs
//
// A file made whole carries a "generated ... do not edit" line; in a file
// that is partly written by hand, the made part lies between two marker
// lines, and the rest is left as it is.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/census.h>
#include <orrery/fields.h>
#include <orrery/parameters.h>

#include "face_text.h"
#include "worlds_faces.h"
#include "parameter_faces.h"

namespace {

using orrery_faces::text::pascal;
using orrery_faces::text::wrapped;
using orrery_faces::text::xml;

using orrery::ValueKind;

constexpr const char* GENERATED = "generated from include/orrery/record_fields.h by orrery_record_faces; do not edit";
constexpr const char* REGENERATE = "cmake --build build/release --target orrery_record_faces_update";

// One field of either record, or a derived value, as the faces need it.
struct Entry {
    std::string name;
    ValueKind kind;
    std::string unit;
    std::string help;
    bool surface_only = false;
    bool is_int = false;
    bool derived = false;  // computed from the fields, not stored
};

std::vector<Entry> star_entries() {
    std::vector<Entry> out;
    for (const orrery::StarField& f : orrery::STAR_FIELDS) out.push_back({f.name, ValueKind::REAL, f.unit, f.help});
    return out;
}

std::vector<Entry> planet_entries() {
    std::vector<Entry> out;
    for (const orrery::PlanetField& f : orrery::PLANET_FIELDS)
        out.push_back({f.name, f.kind, f.unit, f.help, f.surface_only, f.integer != nullptr});
    return out;
}

std::vector<Entry> derived_entries() {
    std::vector<Entry> out;
    for (const orrery::DerivedValue& d : orrery::PLANET_DERIVED) out.push_back({d.name, d.kind, d.unit, d.help, false, false, true});
    return out;
}

bool is_flag(ValueKind k) { return k == ValueKind::FLAG || k == ValueKind::ROCKY_FLAG || k == ValueKind::GIANT_FLAG; }

// The unit as a sentence names it.
std::string unit_words(const Entry& e) {
    if (!e.unit.empty()) return e.unit;
    if (is_flag(e.kind)) return "none (a flag)";
    if (e.kind == ValueKind::TEXT) return "none (a word)";
    return "none (dimensionless)";
}

// A JSON string, quoted.
std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// ---------------------------------------------------------------------------
// C#

std::string csharp_struct_type(const Entry& e) {
    if (is_flag(e.kind)) return "bool";
    if (e.kind == ValueKind::TEXT) return "string";
    if (e.is_int) return "int";
    return e.surface_only || e.derived ? "double?" : "double";
}

std::string csharp_record_type(const Entry& e) {
    if (is_flag(e.kind)) return "bool";
    if (e.kind == ValueKind::TEXT) return "string";
    return e.is_int ? "int" : "double";
}

std::string csharp_doc(const Entry& e, std::string_view no_value, std::string_view indent) {
    std::string text = e.help + " Unit: " + unit_words(e) + ".";
    if (e.surface_only) text += std::string(" ") + std::string(no_value);
    return wrapped("<summary>" + xml(text) + "</summary>", std::string(indent) + "/// ", 110);
}

std::string csharp() {
    const auto star = star_entries(), planet = planet_entries(), derived = derived_entries();
    std::ostringstream o;
    o << "// " << GENERATED << ".\n"
      << "// The record of a system as C# sees it: the structs PlanetarySystem hands out, the\n"
      << "// same values as [Serializable] classes with public fields for Unity's inspector and\n"
      << "// JsonUtility, and the native records field for field as orrery_c.h lays them out.\n"
      << "using System;\nusing System.Runtime.InteropServices;\n\nnamespace Orrery\n{\n";

    // The read-only structs.
    o << "    /// <summary>The central star, in the record's units.</summary>\n"
      << "    public partial struct Star\n    {\n";
    for (const Entry& e : star) o << csharp_doc(e, "", "        ") << "        public readonly double " << pascal(e.name) << ";\n";
    o << "\n        internal Star(Native.Star s)\n        {\n";
    for (const Entry& e : star) o << "            " << pascal(e.name) << " = s." << e.name << ";\n";
    o << "        }\n\n"
      << "        /// <summary>The same values as a StarRecord, a class Unity can serialize.</summary>\n"
      << "        public StarRecord ToRecord() => new StarRecord(this);\n    }\n\n";

    o << "    /// <summary>One planet: every field of the model's planet record and the values derived\n"
      << "    /// from them, in the record's units. A gas giant has no surface: its surface values are\n"
      << "    /// null, where the record holds the not-applicable marker.</summary>\n"
      << "    public partial struct Planet\n    {\n";
    for (const Entry& e : planet)
        o << csharp_doc(e, "Null for a gas giant, which has no surface.", "        ") << "        public readonly "
          << csharp_struct_type(e) << " " << pascal(e.name) << ";\n";
    for (const Entry& e : derived)
        o << csharp_doc(e, "", "        ") << "        public readonly " << csharp_struct_type(e) << " " << pascal(e.name)
          << ";\n";
    o << "\n        internal Planet(Native.Planet p)\n        {\n"
      << "            bool surface = p.is_gas_giant == 0;\n";
    for (const Entry& e : planet) {
        o << "            " << pascal(e.name) << " = ";
        if (is_flag(e.kind)) o << "p." << e.name << " != 0;\n";
        else if (e.surface_only) o << "surface ? p." << e.name << " : (double?)null;\n";
        else o << "p." << e.name << ";\n";
    }
    for (const Entry& e : derived) {
        o << "            " << pascal(e.name) << " = ";
        const std::string call = "Native.orrery_planet_" + e.name + "(ref p)";
        if (e.kind == ValueKind::TEXT) o << "Marshal.PtrToStringAnsi(" << call << ");\n";
        else if (is_flag(e.kind)) o << call << " != 0;\n";
        else o << "Native.ValueOrNull(" << call << ");\n";
    }
    o << "        }\n\n"
      << "        /// <summary>The same values as a PlanetRecord, a class Unity can serialize.</summary>\n"
      << "        public PlanetRecord ToRecord() => new PlanetRecord(this);\n    }\n\n";

    // The serializable classes.
    o << "    /// <summary>The central star as a plain class with public fields, which Unity's inspector\n"
      << "    /// shows and JsonUtility writes and reads. A value the model could not compute is NaN.</summary>\n"
      << "    [Serializable]\n    public class StarRecord\n    {\n";
    for (const Entry& e : star) o << csharp_doc(e, "", "        ") << "        public double " << pascal(e.name) << ";\n";
    o << "\n        /// <summary>Every value 0.</summary>\n        public StarRecord() { }\n\n"
      << "        /// <summary>The values of a star.</summary>\n        public StarRecord(Star s)\n        {\n";
    for (const Entry& e : star) o << "            " << pascal(e.name) << " = s." << pascal(e.name) << ";\n";
    o << "        }\n    }\n\n";

    o << "    /// <summary>One planet as a plain class with public fields, which Unity's inspector shows\n"
      << "    /// and JsonUtility writes and reads. No nullable values: where a value does not apply (a\n"
      << "    /// gas giant's surface) or could not be computed, the field holds NaN; test it with\n"
      << "    /// double.IsNaN. The derived values are properties, computed from the fields.</summary>\n"
      << "    [Serializable]\n    public class PlanetRecord\n    {\n";
    for (const Entry& e : planet)
        o << csharp_doc(e, "NaN for a gas giant, which has no surface.", "        ") << "        public "
          << csharp_record_type(e) << " " << pascal(e.name) << ";\n";
    o << "\n        /// <summary>Every value 0 or false.</summary>\n        public PlanetRecord() { }\n\n"
      << "        /// <summary>The values of a planet.</summary>\n        public PlanetRecord(Planet p)\n        {\n";
    for (const Entry& e : planet) {
        o << "            " << pascal(e.name) << " = p." << pascal(e.name);
        o << (e.surface_only ? " ?? double.NaN;\n" : ";\n");
    }
    o << "        }\n\n";
    for (const Entry& e : derived) {
        o << csharp_doc(e, "", "        ") << "        public " << csharp_record_type(e) << " " << pascal(e.name)
          << "\n        {\n            get\n            {\n                Native.Planet n = ToNative();\n"
          << "                return ";
        const std::string call = "Native.orrery_planet_" + e.name + "(ref n)";
        if (e.kind == ValueKind::TEXT) o << "Marshal.PtrToStringAnsi(" << call << ");\n";
        else if (is_flag(e.kind)) o << call << " != 0;\n";
        else o << call << ";\n";
        o << "            }\n        }\n\n";
    }
    o << "        // The native record of these values, a gas giant's surface holding the marker.\n"
      << "        internal Native.Planet ToNative()\n        {\n            var n = new Native.Planet();\n";
    for (const Entry& e : planet) {
        o << "            n." << e.name << " = ";
        if (is_flag(e.kind)) o << pascal(e.name) << " ? 1 : 0;\n";
        else if (e.surface_only) o << "IsGasGiant ? Library.NotApplicableMarker : " << pascal(e.name) << ";\n";
        else o << pascal(e.name) << ";\n";
    }
    o << "            return n;\n        }\n    }\n\n";

    // The native side.
    o << "    internal static partial class Native\n    {\n"
      << "        // The layout this file was made for: orrery_record_layout must report it.\n"
      << "        internal const int RecordVersion = " << ORRERY_RECORD_VERSION << ";\n\n"
      << "        // Field for field orrery_star, in its order and with its C types.\n"
      << "        [StructLayout(LayoutKind.Sequential)]\n        internal struct Star\n        {\n";
    for (const Entry& e : star) o << "            internal double " << e.name << ";\n";
    o << "        }\n\n"
      << "        // Field for field orrery_planet, in its order and with its C types.\n"
      << "        [StructLayout(LayoutKind.Sequential)]\n        internal struct Planet\n        {\n";
    for (const Entry& e : planet) o << "            internal " << (e.is_int ? "int" : "double") << " " << e.name << ";\n";
    o << "        }\n\n";
    for (const Entry& e : derived) {
        const char* result = e.kind == ValueKind::TEXT ? "IntPtr" : is_flag(e.kind) ? "int" : "double";
        o << "        [DllImport(Lib)] internal static extern " << result << " orrery_planet_" << e.name
          << "(ref Planet p);\n";
    }
    o << "\n        // NaN, the C interface's \"no value\", as null.\n"
      << "        internal static double? ValueOrNull(double value) => double.IsNaN(value) ? (double?)null : value;\n"
      << "    }\n}\n";
    return o.str();
}

// ---------------------------------------------------------------------------
// Python stubs: the record's properties of Star and Planet.

std::string python_type(const Entry& e) {
    if (e.kind == ValueKind::TEXT) return "str";
    if (e.derived && is_flag(e.kind)) return "bool";
    if (e.is_int) return "int";
    return e.surface_only || e.derived ? "Optional[float]" : "float";
}

std::string python_properties(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) {
        out += "    @property\n    def " + e.name + "(self) -> " + python_type(e) + ":\n";
        std::string doc = e.help;
        if (e.surface_only) doc += " None for a gas giant, which has no surface.";
        out += wrapped("\"\"\"" + doc + "\"\"\"", "        ", 110);
    }
    return out;
}

// ---------------------------------------------------------------------------
// TypeScript declarations of the JSON's objects.

std::string typescript_type(const Entry& e) {
    switch (e.kind) {
        case ValueKind::FLAG:
        case ValueKind::ROCKY_FLAG:
        case ValueKind::GIANT_FLAG: return "0 | 1";
        case ValueKind::ZONE: return "1 | 2 | 3";
        case ValueKind::WHOLE: return "number";
        case ValueKind::TEXT: return "'rocky' | 'gas giant'";
        case ValueKind::REAL: break;
    }
    return "number | null";
}

std::string typescript() {
    std::ostringstream o;
    o << "// " << GENERATED << ".\n"
      << "// The star and a planet as the library's JSON holds them (system.schema.json): every\n"
      << "// value in the record's units, null where it does not apply or is not a finite number.\n\n"
      << "/** The central star. */\nexport interface Star {\n";
    for (const Entry& e : star_entries())
        o << wrapped("/** " + e.help + " */", "  ", 100) << "  " << e.name << ": " << typescript_type(e) << ";\n";
    o << "}\n\n/** One planet, as an object of the JSON's \"planets\" list. */\nexport interface Planet {\n"
      << "  /** Place in the system's list of planets, from 1, as the report numbers them. */\n  number: number;\n";
    for (const Entry& e : derived_entries())
        if (e.kind == ValueKind::TEXT) o << wrapped("/** " + e.help + " */", "  ", 100) << "  " << e.name << ": " << typescript_type(e) << ";\n";
    for (const Entry& e : planet_entries()) {
        std::string doc = e.help;
        if (e.surface_only) doc += " Null for a gas giant.";
        o << wrapped("/** " + doc + " */", "  ", 100) << "  " << e.name << ": " << typescript_type(e) << ";\n";
    }
    o << "}\n";
    return o.str();
}

// ---------------------------------------------------------------------------
// JSON Schema of a system.

std::string indent_of(int depth) { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }

std::string string_array(const std::vector<std::string>& items, int depth) {
    std::string out = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += indent_of(depth + 1) + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return out + indent_of(depth) + "]";
}

// An object from (key, already-written value) pairs.
std::string object(const std::vector<std::pair<std::string, std::string>>& members, int depth) {
    std::string out = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i)
        out += indent_of(depth + 1) + json_string(members[i].first) + ": " + members[i].second +
               (i + 1 < members.size() ? ",\n" : "\n");
    return out + indent_of(depth) + "}";
}

std::string schema_field(const Entry& e, int depth) {
    std::string description = e.help;
    std::vector<std::pair<std::string, std::string>> m;
    switch (e.kind) {
        case ValueKind::REAL:
            m.push_back({"type", string_array({"\"number\"", "\"null\""}, depth + 1)});
            if (e.surface_only) description += " Null for a gas giant.";
            description += " Null when not a finite number.";
            break;
        case ValueKind::FLAG:
        case ValueKind::ROCKY_FLAG:
        case ValueKind::GIANT_FLAG: m.push_back({"enum", string_array({"0", "1"}, depth + 1)}); break;
        case ValueKind::ZONE: m.push_back({"enum", string_array({"1", "2", "3"}, depth + 1)}); break;
        case ValueKind::WHOLE: m.push_back({"type", "\"integer\""}); break;
        case ValueKind::TEXT: m.push_back({"enum", string_array({"\"rocky\"", "\"gas giant\""}, depth + 1)}); break;
    }
    m.push_back({"description", json_string(description)});
    return object(m, depth);
}

std::string schema() {
    const auto star = star_entries(), planet = planet_entries(), derived = derived_entries();
    // depth: 0 document, 1 $defs, 2 star/planet, 3 properties, 4 a field.
    std::vector<std::pair<std::string, std::string>> star_props, planet_props, then_props, else_props, derived_props;
    std::vector<std::string> star_required, planet_required = {"\"number\"", "\"kind\""};
    for (const Entry& e : star) {
        star_props.push_back({e.name, schema_field(e, 4)});
        star_required.push_back(json_string(e.name));
    }
    planet_props.push_back(
        {"number", object({{"type", "\"integer\""},
                           {"minimum", "1"},
                           {"description", json_string("Place in the planet list, from 1: the report's planet number "
                                                       "(a count, no unit).")}},
                          4)});
    for (const Entry& e : derived) {
        if (e.kind == ValueKind::TEXT) planet_props.push_back({e.name, schema_field(e, 4)});
        else derived_props.push_back({e.name, schema_field(e, 4)});
    }
    for (const Entry& e : planet) {
        planet_props.push_back({e.name, schema_field(e, 4)});
        planet_required.push_back(json_string(e.name));
        if (e.kind == ValueKind::GIANT_FLAG) {
            then_props.push_back({e.name, object({{"const", "1"}}, 5)});
            else_props.push_back({e.name, object({{"const", "0"}}, 5)});
        } else if (e.kind == ValueKind::ROCKY_FLAG) {
            then_props.push_back({e.name, object({{"const", "0"}}, 5)});
        } else if (e.surface_only) {
            then_props.push_back({e.name, object({{"type", "\"null\""}}, 5)});
        }
    }
    const std::string star_def = object({{"type", "\"object\""},
                                         {"additionalProperties", "false"},
                                         {"required", string_array(star_required, 3)},
                                         {"properties", object(star_props, 3)}},
                                        2);
    const std::string planet_def =
        object({{"type", "\"object\""},
                {"additionalProperties", "false"},
                {"required", string_array(planet_required, 3)},
                {"properties", object(planet_props, 3)},
                {"if", object({{"properties", object({{"kind", object({{"const", "\"gas giant\""}}, 5)}}, 4)}}, 3)},
                {"then", object({{"properties", object(then_props, 4)}}, 3)},
                {"else", object({{"properties", object(else_props, 4)}}, 3)}},
               2);
    const std::string derived_def = object(
        {{"$comment", json_string("Not written in the JSON: the values every binding computes from a planet's "
                                  "fields (C++, C, Python, C#), documented here with the fields they come from.")},
         {"type", "\"object\""},
         {"properties", object(derived_props, 3)}},
        2);
    const std::string document = object(
        {{"$schema", "\"https://json-schema.org/draft/2020-12/schema\""},
         {"$comment", json_string(std::string(GENERATED) + ". Regenerate: " + REGENERATE + ".")},
         {"title", "\"Orrery planetary system\""},
         {"description",
          json_string("One generated system as orrery-lab writes it (show --format json; one per line in batch "
                      "--format jsonl). Every value is in the model's own units, named in each field's "
                      "description: distances in AU, masses in solar masses (the model counts 332,775.64 Earth "
                      "masses to one solar mass; the report and orrery-lab find give Earth masses by that factor), "
                      "radii in km, velocities in cm/s, pressure in millibars, temperatures in kelvin. Numbers read "
                      "back as the same double; a value that does not apply or is not a finite number is null.")},
         {"type", "\"object\""},
         {"required", string_array({"\"seed\"", "\"star\"", "\"planets\""}, 1)},
         {"additionalProperties", "false"},
         {"properties",
          object({{"seed", object({{"type", "\"integer\""},
                                   {"minimum", "0"},
                                   {"maximum", "4294967295"},
                                   {"description", json_string("The seed the system was generated from: orrery's "
                                                               "clock second, modulo 2^32.")}},
                                  2)},
                  {"star", object({{"$ref", "\"#/$defs/star\""}}, 2)},
                  {"planets", object({{"type", "\"array\""},
                                      {"items", object({{"$ref", "\"#/$defs/planet\""}}, 3)},
                                      {"description", json_string("The planets in list order (mostly, but not "
                                                                  "always, by distance).")}},
                                     2)}},
                 1)},
         {"$defs", object({{"star", star_def}, {"planet", planet_def}, {"planet_derived", derived_def}}, 1)}},
        0);
    return document + "\n";
}

// ---------------------------------------------------------------------------
// docs/record.md: the tables.

std::string md_cell(std::string text) {
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

std::string md_type(const Entry& e) {
    switch (e.kind) {
        case ValueKind::REAL: return "double";
        case ValueKind::WHOLE: return "int";
        case ValueKind::ZONE: return "int: 1, 2 or 3";
        case ValueKind::FLAG: return "int flag: 0 or 1";
        case ValueKind::ROCKY_FLAG: return "int flag: 0 or 1, 0 for a gas giant";
        case ValueKind::GIANT_FLAG: return "int flag: 1 for a gas giant";
        case ValueKind::TEXT: return "text";
    }
    return "";
}

std::string md_table(const std::vector<Entry>& entries, bool show_surface) {
    std::string out = show_surface ? "| Field | Type | Unit | Gas giant | Meaning |\n|---|---|---|---|---|\n"
                                   : "| Field | Type | Unit | Meaning |\n|---|---|---|---|\n";
    for (const Entry& e : entries) {
        out += "| `" + e.name + "` | " + md_type(e) + " | " + md_cell(e.unit.empty() ? "" : e.unit) + " | ";
        if (show_surface) out += std::string(e.surface_only ? "no value" : "") + " | ";
        out += md_cell(e.help) + " |\n";
    }
    return out;
}

std::string record_tables() {
    return "### The star\n\n" + md_table(star_entries(), false) + "\n### A planet, in record order\n\n" +
           md_table(planet_entries(), true) + "\n### Derived from a planet's fields\n\n" +
           md_table(derived_entries(), false);
}

// ---------------------------------------------------------------------------
// docs/parameters.md: the table of the model's parameters.

// A number as people write it: the fewest significant digits that read back
// as the same double, without an exponent where one is not needed (500,
// 0.0001; 1e-07 keeps its exponent), as the library's messages write it.
std::string people_number(double value) {
    char buf[64];
    std::string first_exact;
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) != value) continue;
        if (std::string_view(buf).find('e') == std::string_view::npos) return buf;
        if (first_exact.empty()) first_exact = buf;
    }
    return first_exact;
}

std::string parameter_table() {
    std::string out = "| Parameter | Unit | Range | Model's value | Meaning |\n|---|---|---|---|---|\n";
    for (const orrery::ParameterInfo& p : orrery::PARAMETER_INFOS)
        out += "| `" + std::string(p.name) + "` | " + md_cell(p.unit) + " | " + people_number(p.lowest) + " to " +
               people_number(p.highest) + " | " + people_number(p.model_value) + " | " + md_cell(p.help) + " |\n";
    out += "| `" + std::string(orrery::ALLOW_STAR_MASS_OUTSIDE_MODEL) + "` | | true or false | false | Opens the "
           "star's mass to " + people_number(ORRERY_STAR_MASS_OUTSIDE_LOWEST) + " to " +
           people_number(ORRERY_STAR_MASS_OUTSIDE_HIGHEST) +
           " solar masses, outside the range the model was made for. |\n";
    return out;
}

// ---------------------------------------------------------------------------
// The census's completion: the names --rank-by takes.

std::string rank_by_words() {
    std::string words;
    for (const std::string& name : orrery::census_rank_fields()) words += (words.empty() ? "" : " ") + name;
    return "            COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\"))\n";
}

// ---------------------------------------------------------------------------
// Writing, or checking.

std::string read_file(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text with the lines between the begin marker line and the end marker
// line replaced by content; empty when a marker is missing.
std::string with_region(const std::string& text, const std::string& begin, const std::string& end,
                        const std::string& content) {
    const std::size_t b = text.find(begin);
    if (b == std::string::npos) return {};
    const std::size_t after_begin = text.find('\n', b);
    const std::size_t e = text.find(end, after_begin);
    if (after_begin == std::string::npos || e == std::string::npos) return {};
    const std::size_t end_line = text.rfind('\n', e) + 1;
    return text.substr(0, after_begin + 1) + content + text.substr(end_line);
}

struct Face {
    std::string path;  // under the source tree
    std::string made;  // empty: a marker was missing
};

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string root;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") check = true;
        else root = arg;
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: orrery_record_faces [--check] SOURCE_DIR\n");
        return 2;
    }

    // A region's markers, as a comment of the file's kind.
    const std::string begin = std::string("generated from include/orrery/record_fields.h by orrery_record_faces");
    const std::string end = "end of the generated part";
    std::vector<Face> faces;
    faces.push_back({"bindings/csharp/OrreryRecord.g.cs", csharp()});
    faces.push_back({"web/npm/record.d.ts", typescript()});
    faces.push_back({"docs/system.schema.json", schema()});
    for (const orrery::worlds_faces::WholeFile& f : orrery::worlds_faces::whole_files()) faces.push_back({f.path, f.text});
    faces.push_back({"web/npm/parameters.d.ts", orrery_faces::parameters_typescript()});
    faces.push_back({"bindings/csharp/OrreryParameters.g.cs", orrery_faces::parameters_csharp()});

    struct Region {
        const char* path;
        std::vector<std::pair<std::string, std::string>> parts;  // (begin marker, content) in file order
    };
    std::vector<Region> regions = {
        {"python/orrery/_orrery.pyi",
         {{"# star: " + begin, python_properties(star_entries())},
          {"# planet: " + begin, python_properties(derived_entries()) + python_properties(planet_entries())}}},
        {"scripts/completion/orrery-census.bash", {{"# --rank-by: " + begin, rank_by_words()}}},
        {"docs/record.md", {{"<!-- " + begin, record_tables()}}},
        {"docs/parameters.md",
         {{"<!-- parameters: generated from include/orrery/parameters.h by orrery_record_faces", parameter_table()}}},
    };
    // The worlds' parts, into their files' lists (a file is read once). The
    // regions keep pointers to the parts' paths: the parts live to the end.
    const std::vector<orrery::worlds_faces::Part> world_parts = orrery::worlds_faces::parts();
    for (const orrery::worlds_faces::Part& part : world_parts) {
        Region* region = nullptr;
        for (Region& r : regions)
            if (part.path == r.path) region = &r;
        if (!region) region = &regions.emplace_back(Region{part.path.c_str(), {}});
        region->parts.push_back({part.marker, part.content});
    }
    int failures = 0;
    for (const Region& r : regions) {
        bool ok = false;
        std::string text = read_file(root + "/" + r.path, ok);
        if (!ok) {
            std::fprintf(stderr, "orrery_record_faces: cannot read %s/%s\n", root.c_str(), r.path);
            ++failures;
            continue;
        }
        for (const auto& [marker, content] : r.parts) {
            text = with_region(text, marker, end, content);
            if (text.empty()) {
                std::fprintf(stderr, "orrery_record_faces: %s has lost its marker line \"%s\" or its \"%s\" line\n",
                             r.path, marker.c_str(), end.c_str());
                ++failures;
                break;
            }
        }
        if (!text.empty()) faces.push_back({r.path, text});
    }

    for (const Face& f : faces) {
        const std::string path = root + "/" + f.path;
        bool ok = false;
        const std::string now = read_file(path, ok);
        if (ok && now == f.made) continue;
        if (check) {
            std::fprintf(stderr, "orrery_record_faces: %s is not what include/orrery/record_fields.h makes now\n",
                         f.path.c_str());
            ++failures;
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << f.made;
        if (!out.flush()) {
            std::fprintf(stderr, "orrery_record_faces: cannot write %s\n", path.c_str());
            ++failures;
            continue;
        }
        std::printf("wrote %s\n", f.path.c_str());
    }
    if (check && failures)
        std::fprintf(stderr, "Remake them from the description with: %s (then review and commit them)\n", REGENERATE);
    return failures ? 1 : 0;
}
