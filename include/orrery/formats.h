// Systems as data for other programs: JSON and CSV. Every number is written
// as the shortest text that reads back as the same double; a value that does
// not apply (a gas giant's surface) or is not a finite number is JSON null or
// an empty CSV cell. Fields carry the record's names, in record order.
//
// These are the formats of orrery-lab batch, show --format json, find
// (text, jsonl and csv) and story --format jsonl, and every front end writes
// them through these functions.
//
// Thread safety: pure functions of their arguments.
#pragma once

#include <orrery/export.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <orrery/formation.h>
#include <orrery/system.h>

namespace orrery {

// The system as one line of compact JSON, without a newline:
// {"seed":S,"star":{...},"planets":[{"number":1,"kind":"rocky",...},...]}.
ORRERY_API std::string to_json(const System& system);

// The same object indented by two spaces, newline-terminated: a document for
// people to read.
ORRERY_API std::string to_json_document(const System& system);

// One planet as the object it is in the system's "planets" list; number is
// its place in the list, from 1.
ORRERY_API std::string planet_to_json(const Planet& planet, int number);

// {"seed":S,"planet":{...}} without a newline: one planet named by its
// system's seed.
ORRERY_API std::string found_planet_json(std::uint32_t seed, int number, const Planet& planet);

// The CSV header row, newline included: seed, number, kind, every planet
// field, then the star's six values as star_mass_ratio ...
// star_greenhouse_radius.
ORRERY_API std::string csv_header();

// One CSV row per planet, each newline-terminated, appended to out.
ORRERY_API void append_csv_rows(std::string& out, const System& system);

// The row of one planet, planets[index] (its number is index + 1), as
// append_csv_rows writes it. Throws std::out_of_range for a planet the system
// does not have.
ORRERY_API void append_csv_row(std::string& out, const System& system, std::size_t index);

// The line orrery-lab find writes for a planet, newline included: "seed S
// planet N: " then distance, Earth masses, and for a rocky planet gravity,
// surface temperature (degrees C), pressure (atmospheres) and water cover,
// with ", runaway greenhouse" where the report prints one; for a gas giant,
// "gas giant" instead of the surface values it does not have.
ORRERY_API std::string found_planet_line(std::uint32_t seed, int number, const Planet& planet);

// One accretion event as compact JSON without a newline: the pass and the
// kind, {"pass":K,"event":"grow",...}, then the event's fields for its kind
// (docs/formation.schema.json): skip: distance, eccentricity; inject: also
// dust_density, critical_mass; grow: mass, inner_reach, outer_reach,
// takes_gas; bands: bands, each with inner_edge, outer_edge, has_dust,
// has_gas; fail: nothing more; merge and insert: index, distance,
// eccentricity, mass, is_gas_giant. Flags are 0 or 1.
ORRERY_API std::string accretion_event_json(const AccretionEvent& event);

// The events as JSON lines: one accretion_event_json per event, each
// newline-terminated.
ORRERY_API std::string formation_jsonl(const std::vector<AccretionEvent>& events);

}  // namespace orrery
