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
// distance axis, drawn by kind, size and climate, with the habitable zone.
ORRERY_API std::string system_svg(const System& system);

// The page: the diagram inline, the star's values and a table of the
// planets with units.
ORRERY_API std::string system_page(const System& system);

// The story page: how the system formed, played step by step (one step per
// injected nucleus) over the disc along the diagram's logarithmic distance
// axis, with every step in plain words and the diagram of the finished
// system at the end. Without script it shows the finished system and every
// step as text. Throws std::invalid_argument when the events do not follow
// the accretion's order (as record_formation's always do).
ORRERY_API std::string story_page(const Formation& formation);

}  // namespace orrery
