#include "parameter_faces.h"
#include "face_text.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <orrery/parameters.h>

namespace orrery_faces {

namespace {

using orrery_faces::text::pascal;
using orrery_faces::text::wrapped;
using orrery_faces::text::xml;

constexpr const char* GENERATED = "generated from include/orrery/parameters.h by orrery_record_faces; do not edit";

// A double as people write it: the fewest significant digits that read back
// as the same double, without an exponent where one is not needed (20,
// 0.0001; 1e-07 keeps its exponent).
std::string people(double value) {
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

// The same as a C# double literal, which reads back to the same bits.
std::string exact(double value) {
    std::string text = people(value);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string range_words(const orrery::ParameterInfo& p) {
    return std::string("From ") + people(p.lowest) + " to " + people(p.highest) +
           (*p.unit ? std::string(" ") + p.unit : "") + "; the model's value " + people(p.model_value) + ".";
}

std::string flag_help() {
    return std::string("Opens the star's mass to ") + people(ORRERY_STAR_MASS_OUTSIDE_LOWEST) + " to " +
           people(ORRERY_STAR_MASS_OUTSIDE_HIGHEST) +
           " solar masses, outside the range the model was made for; every output made with it says so.";
}

}  // namespace

std::string parameters_typescript() {
    std::ostringstream o;
    o << "// " << GENERATED << ".\n"
      << "// The model's parameters (docs/parameters.md) as the package's calls take them:\n"
      << "// { parameters: { dust_density: 0.004 } }. A name left out keeps the model's value; a value\n"
      << "// out of its range is refused with a RangeError naming the range.\n\n"
      << "/** The model's parameters, each in its unit. */\nexport interface Parameters {\n";
    for (const orrery::ParameterInfo& p : orrery::PARAMETER_INFOS)
        o << wrapped(std::string("/** ") + p.help + " " + range_words(p) + " */", "  ", 100) << "  " << p.name
          << "?: number;\n";
    o << wrapped("/** " + flag_help() + " The model's value false. */", "  ", 100) << "  "
      << orrery::ALLOW_STAR_MASS_OUTSIDE_MODEL << "?: boolean;\n}\n\n";
    o << "/** The name of one of the model's numeric parameters. */\nexport type ParameterName =\n";
    bool first = true;
    for (const orrery::ParameterInfo& p : orrery::PARAMETER_INFOS) {
        o << (first ? "  | '" : "  | '") << p.name << "'";
        first = false;
        o << "\n";
    }
    o << "  ;\n\n"
      << "/** One parameter as the library describes it (orrery.parameters). */\n"
      << "export interface ParameterInfo {\n  readonly name: ParameterName;\n  /** Its unit in short; '' for a pure "
         "number. */\n  readonly unit: string;\n  /** The range it may take, both ends included. */\n"
      << "  readonly lowest: number;\n  readonly highest: number;\n  /** The model's own value. */\n"
      << "  readonly default: number;\n  readonly help: string;\n}\n\n"
      << "/** Options of a call that grows systems. */\nexport interface GrowOptions {\n"
      << "  /** The model's parameters; left out, the model's own. */\n  parameters?: Parameters;\n}\n\n"
      << "/** What checkParameters says of a set of parameters. */\nexport interface CheckedParameters {\n"
      << "  /** true when they may be grown with. */\n  ok: boolean;\n"
      << "  /** When ok is false, the library's sentence naming the parameter and its range. */\n  message: string;\n"
      << "  /** Their parameter file, as orrery-lab --params reads it. */\n  json: string;\n"
      << "  /** Their identity: 16 hexadecimal digits. */\n  identity: string;\n"
      << "  /** Whether the star may be drawn outside the range the model was made for. */\n"
      << "  starMassOutsideModel: boolean;\n}\n";
    return o.str();
}

std::string parameters_csharp() {
    std::ostringstream o;
    o << "// " << GENERATED << ".\n"
      << "// The model's parameters as C# sees them: the class Parameters, each parameter a property\n"
      << "// with its unit, range and the model's value, and the native struct as orrery_c.h lays it out.\n"
      << "using System.Runtime.InteropServices;\n\nnamespace Orrery\n{\n"
      << "    public sealed partial class Parameters\n    {\n";
    for (const orrery::ParameterInfo& p : orrery::PARAMETER_INFOS) {
        o << wrapped("<summary>" + xml(std::string(p.help) + " " + range_words(p)) + "</summary>", "        /// ", 100)
          << "        public double " << pascal(p.name) << " { get; set; } = " << exact(p.model_value) << ";\n\n";
    }
    o << wrapped("<summary>" + xml(flag_help()) + "</summary>", "        /// ", 100) << "        public bool "
      << pascal(orrery::ALLOW_STAR_MASS_OUTSIDE_MODEL) << " { get; set; }\n\n";
    o << "        /// <summary>Every parameter as the library describes it, in its order.</summary>\n"
      << "        public static readonly ParameterInfo[] All =\n        {\n";
    for (const orrery::ParameterInfo& p : orrery::PARAMETER_INFOS)
        o << "            new ParameterInfo(\"" << p.name << "\", \"" << p.unit << "\", " << exact(p.lowest) << ", "
          << exact(p.highest) << ", " << exact(p.model_value) << ",\n                p => p." << pascal(p.name)
          << ", (p, v) => p." << pascal(p.name) << " = v),\n";
    o << "        };\n\n"
      << "        internal Native.Parameters ToNative()\n        {\n            return new Native.Parameters\n"
      << "            {\n";
    for (const orrery::ParameterInfo& p : orrery::PARAMETER_INFOS)
        o << "                " << p.name << " = " << pascal(p.name) << ",\n";
    o << "                " << orrery::ALLOW_STAR_MASS_OUTSIDE_MODEL << " = "
      << pascal(orrery::ALLOW_STAR_MASS_OUTSIDE_MODEL) << " ? 1 : 0,\n            };\n        }\n\n"
      << "        internal static Parameters FromNative(Native.Parameters n)\n        {\n"
      << "            return new Parameters\n            {\n";
    for (const orrery::ParameterInfo& p : orrery::PARAMETER_INFOS)
        o << "                " << pascal(p.name) << " = n." << p.name << ",\n";
    o << "                " << pascal(orrery::ALLOW_STAR_MASS_OUTSIDE_MODEL) << " = n."
      << orrery::ALLOW_STAR_MASS_OUTSIDE_MODEL << " != 0,\n            };\n        }\n    }\n\n"
      << "    internal static partial class Native\n    {\n"
      << "        /// <summary>orrery_parameters, field for field.</summary>\n"
      << "        [StructLayout(LayoutKind.Sequential)]\n        internal struct Parameters\n        {\n";
    for (const orrery::ParameterInfo& p : orrery::PARAMETER_INFOS)
        o << "            public double " << p.name << ";\n";
    o << "            public int " << orrery::ALLOW_STAR_MASS_OUTSIDE_MODEL << ";\n        }\n    }\n}\n";
    return o.str();
}

}  // namespace orrery_faces
