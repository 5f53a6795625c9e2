// How an output was made, written into (or beside) the output: the library
// and its version, the output's format and that format's version, the
// model's parameters with their identity, and the seeds. One writer for
// every output that carries it, so that they all say it the same way; the
// JSON object is docs/provenance.schema.json.
//
// Thread safety: pure functions of their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <orrery/export.h>
#include <orrery/parameters.h>
#include <orrery/seed.h>

namespace orrery {

struct Provenance {
    // What the output is, in a few words ("planets csv", "stats json",
    // "census summary", "system page", ...).
    std::string format;
    // The version of that output's own layout (1 for a layout never
    // changed), independent of the library's version.
    int format_version = 1;
    Parameters parameters;
    // The seeds, as orrery-lab's --seeds takes them ("1..1000", "42",
    // "3,17,42"); empty when they are not known.
    std::string seeds;
};

// The seeds as --seeds takes them: each part "A..B", or "A" for one seed,
// joined by commas, in the list's order.
ORRERY_API std::string seed_list_text(const SeedList& seeds);

// The provenance as one JSON object on one line, without a newline:
//   {"library":"orrery","library_version":"5.0.0","format":"planets csv",
//    "format_version":1,"parameters":{"star_mass_min":0.6,...,
//    "allow_star_mass_outside_model":false},"parameters_identity":"...",
//    "model_parameters":true,"star_mass_outside_model":false,"seeds":"1..10"}
// model_parameters says whether the parameters are the model's own (the
// systems a seed alone names); star_mass_outside_model whether the star
// could be drawn outside the range the model was made for. Each number is
// the shortest text that reads back to the same double.
ORRERY_API std::string provenance_json(const Provenance& provenance);

// The same facts as lines of text, each starting with `prefix` (such as
// "# " for a comment header), each ending in a newline:
//   <prefix>made by orrery 5.0.0, planets csv format 1
//   <prefix>seeds 1..10
//   <prefix>parameters 4d0c... (the model's own)   or   (dust_density=0.004)
//   <prefix>star mass outside the range the model was made for   [only then]
ORRERY_API std::string provenance_lines(const Provenance& provenance, std::string_view prefix);

// A page or a picture with its provenance in its metadata: for an HTML
// document, <meta name="orrery-provenance" content="..."> (the JSON object,
// escaped for an attribute) after the <head> tag; for an SVG image, a
// <metadata id="orrery-provenance"> element holding the JSON object as the
// first child of the <svg> element. Nothing else changes: the page looks
// the same. Text that is neither (no <head>, no <svg ...>) comes back as it
// was.
ORRERY_API std::string with_provenance_metadata(std::string document, const Provenance& provenance);

// The provenance as a metadata document reads it back: the JSON object of
// the first orrery-provenance meta tag or metadata element, unescaped;
// empty when there is none.
ORRERY_API std::string provenance_in_metadata(std::string_view document);

}  // namespace orrery
