// Systems read back from the library's own JSON, and the versioned save form
// that names its format: the save file a game keeps, the catalogue a
// researcher shares (docs/save-format.md).
//
// What the readers take:
//   - one system as to_json writes it (orrery-lab show --format json,
//     one line of orrery-lab batch), or as to_json_document indents it;
//   - the save form of one system, to_saved_json:
//     {"format":"orrery-system","format_version":"1.0",
//      "library_version":"5.0.0","seed":...,"star":{...},"planets":[...]};
//   - lists (read_systems only): JSON lines of systems (what orrery-lab
//     batch writes, either form on each line), a JSON array of systems, or
//     the save form of a list, to_saved_json of a vector:
//     {"format":"orrery-systems","format_version":"1.0",
//      "library_version":"5.0.0","systems":[{...},...]}.
//
// A bare object (without "format") is read as format 1.0. A reader takes
// every format version with this reader's major version and refuses a newer
// major version, naming both. Unknown fields are refused, except in a
// document of a newer minor version, which may add fields: those are
// ignored.
//
// What comes back is the system that was written, bit for bit: every number
// is the exact double whose shortest text was written. A value written as
// null is what the writers write null for: a gas giant's surface_gravity,
// volatile_inventory, surface_pressure, boiling_point, hydrosphere and
// surface_temp come back as HUGE_VALUE and its cloud_cover and ice_cover as
// 0, as the model holds them; any other null (a value that was not a finite
// number) comes back as a quiet NaN. A system read back writes the same
// bytes again.
//
// Failing input (bad JSON, a missing, mistyped, out-of-range or unknown
// field, a planet whose kind contradicts is_gas_giant, nesting deeper than
// any system needs) gives an error that names the field and the position:
// "line 3, column 17 (byte 212): planets[2].mass: expected a number or
// null, found a string". Nothing is half read: on failure the result holds
// no system.
//
// Thread safety: pure functions of their arguments. The read_ functions
// throw nothing (running out of memory is an error like any other); the
// _from_json forms throw std::invalid_argument with the same message.
#pragma once

#include <orrery/export.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/system.h>

namespace orrery {

// The save form's format, and the version of it this library writes.
inline constexpr const char* SAVED_SYSTEM_FORMAT = "orrery-system";
inline constexpr const char* SAVED_SYSTEMS_FORMAT = "orrery-systems";
inline constexpr int SAVE_FORMAT_MAJOR = 1;
inline constexpr int SAVE_FORMAT_MINOR = 0;

// Why a text could not be read. Empty message: nothing went wrong.
struct ReadError {
    std::string message;     // the whole message, position and field included
    std::string field;       // e.g. "planets[2].mass"; empty for a fault of the JSON itself
    std::size_t offset = 0;  // byte offset of the fault in the text, from 0
    std::size_t line = 0;    // from 1; 0 when there is no fault
    std::size_t column = 0;  // from 1, in bytes
};

// One system, or the reason there is none.
struct SystemReading {
    System system;  // default (seed 0, no planets) on failure
    ReadError error;
    bool ok() const { return error.message.empty(); }
};

// A list of systems in the order of the text, or the reason there is none.
struct SystemsReading {
    std::vector<System> systems;  // empty on failure
    ReadError error;
    bool ok() const { return error.message.empty(); }
};

// One system: a bare object or the save form of one system, alone in the
// text (white space around it is fine).
ORRERY_API SystemReading read_system(std::string_view text) noexcept;

// Systems: JSON lines of system objects (bare or saved; an empty text is an
// empty list), a JSON array of them, or the save form of a list.
ORRERY_API SystemsReading read_systems(std::string_view text) noexcept;

// read_system, throwing std::invalid_argument with the error's message.
ORRERY_API System system_from_json(std::string_view text);

// read_systems, throwing std::invalid_argument with the error's message.
ORRERY_API std::vector<System> systems_from_json(std::string_view text);

// The save form of one system as one line of compact JSON, newline-terminated:
// the format, its version, the library's version, then the fields of to_json.
ORRERY_API std::string to_saved_json(const System& system);

// The save form of a list as one line of compact JSON, newline-terminated:
// the format, its version, the library's version and "systems", a list of
// the objects to_json writes.
ORRERY_API std::string to_saved_json(const std::vector<System>& systems);

}  // namespace orrery
