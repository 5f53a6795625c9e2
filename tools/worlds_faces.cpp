// The committed faces of the worlds, from include/orrery/worlds_fields.h.
#include "worlds_faces.h"
#include "face_text.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/worlds_fields.h>

namespace orrery::worlds_faces {

namespace {

using orrery_faces::text::pascal;
using orrery_faces::text::wrapped;
using orrery_faces::text::xml;

constexpr const char* GENERATED = "generated from include/orrery/worlds_fields.h by orrery_record_faces; do not edit";

struct Entry {
    std::string name, type, kind, unit, help;
};

struct Word {
    int number;
    std::string text, help;
};

#define ORRERY_FACE_ENTRY(name, type, kind, unit, help) {#name, #type, #kind, unit, help},
#define ORRERY_FACE_WORD(number, text, help) {number, text, help},

// Each part of the worlds: its name in the faces, what it is, its values.
struct PartList {
    std::string ts, cs, py, title, summary;
    std::vector<Entry> entries;
};

std::vector<PartList> part_lists() {
    return {
        {"World",
         "World",
         "World",
         "A planet's world",
         "One planet's world: its class and colour, its rings, moons and air, in the system's list order.",
         {ORRERY_WORLD_FIELDS(ORRERY_FACE_ENTRY)}},
        {"Rings",
         "Rings",
         "Rings",
         "Its rings",
         "A planet's rings; present is 0, and every other value 0, without rings.",
         {ORRERY_RINGS_FIELDS(ORRERY_FACE_ENTRY)}},
        {"Moon",
         "Moon",
         "Moon",
         "A moon",
         "One moon, by distance from its planet.",
         {ORRERY_MOON_FIELDS(ORRERY_FACE_ENTRY)}},
        {"Air",
         "Air",
         "Air",
         "Its air",
         "A planet's air: its mixture, the gases' partial pressures and the verdict.",
         {ORRERY_AIR_FIELDS(ORRERY_FACE_ENTRY)}},
        {"AirReason",
         "AirReason",
         "AirReason",
         "A reason of the verdict",
         "One limit of breath the air passes.",
         {ORRERY_REASON_FIELDS(ORRERY_FACE_ENTRY)}},
        {"Belt",
         "Belt",
         "Belt",
         "A belt",
         "A belt of small bodies about the star.",
         {ORRERY_BELT_FIELDS(ORRERY_FACE_ENTRY)}},
    };
}

struct WordList {
    std::string ts, cs, py, title;
    std::vector<Word> words;
};

std::vector<WordList> word_lists() {
    return {
        {"WorldClass", "WorldClasses", "WORLD_CLASSES", "World classes", {ORRERY_WORLD_CLASSES(ORRERY_FACE_WORD)}},
        {"Gas", "Gases", "GASES", "Gases", {ORRERY_GASES(ORRERY_FACE_WORD)}},
        {"Verdict", "Verdicts", "VERDICTS", "Verdicts", {ORRERY_VERDICTS(ORRERY_FACE_WORD)}},
        {"ReasonKind", "ReasonKinds", "REASON_KINDS", "Kinds of reason", {ORRERY_REASON_KINDS(ORRERY_FACE_WORD)}},
    };
}

#undef ORRERY_FACE_ENTRY
#undef ORRERY_FACE_WORD

std::string with_unit(const Entry& e) { return e.unit.empty() ? e.help : e.help + " Unit: " + e.unit + "."; }

// ---------------------------------------------------------------------------
// TypeScript: the objects worlds(seed) gives.

std::string ts_type(const Entry& e) {
    if (e.type == "text") return "string";
    if (e.type == "gases") return "Record<Gas, number>";
    if (e.kind == "FLAG") return "0 | 1";
    return "number";
}

std::string ts_union(const WordList& l) {
    std::string out;
    for (const Word& w : l.words) out += (out.empty() ? "" : " | ") + std::string("'") + w.text + "'";
    return out;
}

std::string typescript() {
    std::ostringstream o;
    o << "// " << GENERATED << ".\n"
      << "// The worlds of a system as the npm package's worlds(seed) gives them: every value under its\n"
      << "// name in the library (orrery/worlds.h, docs/worlds.md), the same bits as in C++.\n";
    for (const WordList& l : word_lists()) {
        o << "\n/** " << l.title << ", in the order of their numbers from 0. */\n"
          << "export type " << l.ts << " = " << ts_union(l) << ";\n";
    }
    for (const PartList& p : part_lists()) {
        o << "\n" << wrapped("/** " + p.summary + " */", "", 110);
        o << "export interface " << p.ts << " {\n";
        if (p.ts == "World")
            o << "  /** The planet's place in its system's list, from 1, as the report numbers them. */\n"
              << "  number: number;\n";
        for (const Entry& e : p.entries)
            o << wrapped("/** " + e.help + " */", "  ", 110) << "  " << e.name << ": " << ts_type(e) << ";\n";
        if (p.ts == "World")
            o << "  /** The class's word. */\n  class_name: WorldClass;\n"
              << "  rings: Rings;\n  /** By distance from the planet. */\n  moons: Moon[];\n  air: Air;\n";
        if (p.ts == "Air")
            o << "  /** The verdict's word. */\n  verdict_name: Verdict;\n"
              << "  /** Why the verdict is not breathable, each a limit passed. */\n  reasons: AirReason[];\n";
        o << "}\n";
    }
    o << "\n/** What the worlds add to a system: its star's name, a World per planet, its belts. */\n"
      << "export interface Worlds {\n  seed: number;\n  star_name: string;\n  planets: World[];\n  belts: "
         "Belt[];\n}\n";
    return o.str();
}

// ---------------------------------------------------------------------------
// C#: the native structs, field for field, and the classes a program reads.

std::string cs_public_type(const Entry& e) {
    if (e.type == "text") return "string";
    if (e.type == "gases") return "double[]";
    if (e.kind == "FLAG") return "bool";
    return e.type;
}

std::string csharp() {
    std::ostringstream o;
    o << "// " << GENERATED << ".\n"
      << "// The worlds of a system as C# reads them (PlanetarySystem.Worlds, OrreryWorlds.cs): the native\n"
      << "// structs field for field as orrery_c.h lays them out, and the classes a program reads.\n"
      << "using System;\nusing System.Collections.Generic;\nusing System.Runtime.InteropServices;\n\n"
      << "namespace Orrery\n{\n";
    o << "    /// <summary>The words of the worlds' numbers, each list in the order of its numbers from "
         "0.</summary>\n"
      << "    public static partial class WorldWords\n    {\n";
    for (const WordList& l : word_lists()) {
        o << "        /// <summary>" << l.title << ".</summary>\n"
          << "        public static readonly IReadOnlyList<string> " << l.cs << " = new[] { ";
        for (std::size_t i = 0; i < l.words.size(); ++i) o << (i ? ", " : "") << "\"" << l.words[i].text << "\"";
        o << " };\n";
    }
    o << "    }\n";
    for (const PartList& p : part_lists()) {
        o << "\n"
          << wrapped("<summary>" + xml(p.summary) + "</summary>", "    /// ", 110) << "    public sealed partial class "
          << p.cs << "\n    {\n";
        for (const Entry& e : p.entries)
            o << wrapped("<summary>" + xml(with_unit(e)) + "</summary>", "        /// ", 110) << "        public readonly "
              << cs_public_type(e) << " " << pascal(e.name) << ";\n";
        o << "\n        internal " << p.cs << "(Native." << p.cs << " n)\n        {\n";
        for (const Entry& e : p.entries) {
            o << "            " << pascal(e.name) << " = ";
            if (e.kind == "FLAG")
                o << "n." << e.name << " != 0;\n";
            else if (e.type == "gases")
                o << "(double[])n." << e.name << ".Clone();\n";
            else
                o << "n." << e.name << ";\n";
        }
        o << "        }\n    }\n";
    }
    o << "\n    internal static partial class Native\n    {\n"
      << "        // The layout this file was made for: orrery_worlds_layout must report it.\n"
      << "        internal const int WorldsVersion = " << ORRERY_WORLDS_VERSION << ";\n";
    for (const PartList& p : part_lists()) {
        o << "\n        [StructLayout(LayoutKind.Sequential, CharSet = CharSet.Ansi)]\n"
          << "        internal struct " << p.cs << "\n        {\n";
        for (const Entry& e : p.entries) {
            if (e.type == "text")
                o << "            [MarshalAs(UnmanagedType.ByValTStr, SizeConst = " << ORRERY_WORLDS_TEXT_SIZE
                  << ")] internal string " << e.name << ";\n";
            else if (e.type == "gases")
                o << "            [MarshalAs(UnmanagedType.ByValArray, SizeConst = " << ORRERY_GAS_COUNT
                  << ")] internal double[] " << e.name << ";\n";
            else
                o << "            internal " << e.type << " " << e.name << ";\n";
        }
        o << "        }\n";
    }
    o << "    }\n}\n";
    return o.str();
}

// ---------------------------------------------------------------------------
// Python stubs: the worlds' classes.

std::string python_type(const Entry& e) {
    if (e.type == "double") return "float";
    if (e.type == "int") return "int";
    if (e.type == "text") return "str";
    return "Dict[str, float]";
}

std::string python_stubs() {
    std::ostringstream o;
    for (const WordList& l : word_lists()) o << l.py << ": Tuple[str, ...]\n";
    for (const PartList& p : part_lists()) {
        o << "\nclass " << p.py << ":\n    \"\"\"" << p.summary << "\"\"\"\n";
        if (p.py == "World") o << "    @property\n    def number(self) -> int: ...\n";
        for (const Entry& e : p.entries) {
            o << "    @property\n    def " << e.name << "(self) -> " << python_type(e) << ":\n"
              << wrapped("\"\"\"" + with_unit(e) + "\"\"\"", "        ", 100) << "        ...\n";
        }
        if (p.py == "World")
            o << "    @property\n    def class_name(self) -> str: ...\n"
              << "    @property\n    def rings(self) -> Rings: ...\n"
              << "    @property\n    def air(self) -> Air: ...\n"
              << "    @property\n    def moons(self) -> List[Moon]: ...\n";
        if (p.py == "Air")
            o << "    @property\n    def verdict_name(self) -> str: ...\n"
              << "    @property\n    def reasons(self) -> List[AirReason]: ...\n";
    }
    o << "\nclass Worlds:\n    \"\"\"What the worlds add to a system: its star's name, a World per planet, its "
         "belts.\"\"\"\n"
      << "    @property\n    def seed(self) -> int: ...\n"
      << "    @property\n    def star_name(self) -> str: ...\n"
      << "    @property\n    def planets(self) -> List[World]: ...\n"
      << "    @property\n    def belts(self) -> List[Belt]: ...\n"
      << "    def to_json(self) -> str: ...\n";
    return o.str();
}

// ---------------------------------------------------------------------------
// docs/worlds.md: the tables.

std::string md_cell(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

std::string md_type(const Entry& e) {
    if (e.type == "text") return "text";
    if (e.type == "gases") return std::to_string(ORRERY_GAS_COUNT) + " doubles, one per gas";
    if (e.kind == "FLAG") return "int flag: 0 or 1";
    return e.type;
}

std::string tables() {
    std::string out;
    for (const PartList& p : part_lists()) {
        out += "#### " + p.title + " (`" + p.cs + "`)\n\n| Value | Type | Unit | Meaning |\n|---|---|---|---|\n";
        for (const Entry& e : p.entries)
            out += "| `" + e.name + "` | " + md_type(e) + " | " + md_cell(e.unit) + " | " + md_cell(e.help) + " |\n";
        out += "\n";
    }
    for (const WordList& l : word_lists()) {
        out += "#### " + l.title + "\n\n| Number | Word | Meaning |\n|---|---|---|\n";
        for (const Word& w : l.words)
            out += "| " + std::to_string(w.number) + " | `" + w.text + "` | " + md_cell(w.help) + " |\n";
        out += "\n";
    }
    out.pop_back();  // one blank line before the end marker is the file's own
    return out;
}

}  // namespace

std::vector<WholeFile> whole_files() {
    return {{"web/npm/worlds.d.ts", typescript()}, {"bindings/csharp/OrreryWorlds.g.cs", csharp()}};
}

std::vector<Part> parts() {
    const std::string from = "generated from include/orrery/worlds_fields.h by orrery_record_faces";
    return {{"python/orrery/_orrery.pyi", "# worlds: " + from, python_stubs()},
            {"docs/worlds.md", "<!-- worlds: " + from, tables()}};
}

}  // namespace orrery::worlds_faces
