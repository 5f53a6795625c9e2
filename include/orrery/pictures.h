// Pictures of one system: the diagram (SVG) and a page about it (HTML). Both
// are complete documents that fetch nothing from elsewhere, so they open
// offline, from a file or any web server, and can be mailed as they are.
//
// Thread safety: pure functions of their arguments.
#pragma once

#include <orrery/export.h>

#include <string>

#include <orrery/formation.h>
#include <orrery/system.h>

namespace orrery {

// The system diagram: the star at the left, the planets along a logarithmic
// distance axis, drawn by kind, size and climate, with the ecosphere.
ORRERY_API std::string system_svg(const System& system);

// The page: the diagram inline, the star's values, a table of the planets
// with units that fits a 1280-pixel window, and a glossary of the terms a
// newcomer meets there. It is made of the parts below, under headings:
// the diagram, the star, the planets and the glossary.
ORRERY_API std::string system_page(const System& system);

// The page's parts, as HTML fragments for pages that lay them out their own
// way (the browser page shows them beside its form). Each is well formed
// markup, every value escaped, ready to be put inside an element.

// The diagram inline in a <figure>, with its caption; on a narrow screen the
// diagram scrolls sideways inside its own box. It leaves out the diagram's
// headline: the page around it names the system in its own heading.
ORRERY_API std::string system_diagram_html(const System& system);

// The star's values with their units: a <dl class="star">.
ORRERY_API std::string star_html(const System& system);

// The planets: a <table id="planets"> with one row per planet in the
// report's order and a heading row with the units, in a box that scrolls
// sideways on a narrow screen, then a note on the units; or a sentence
// saying that no planet formed.
ORRERY_API std::string planets_html(const System& system);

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

// The story page: how the system formed, played step by step (one step per
// injected nucleus) over the disc along the diagram's logarithmic distance
// axis, with every step in plain words and the diagram of the finished
// system at the end. Without script it shows the finished system and every
// step as text. Throws std::invalid_argument when the events do not follow
// the accretion's order (as record_formation's always do).
ORRERY_API std::string story_page(const Formation& formation);

}  // namespace orrery
