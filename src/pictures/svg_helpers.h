// The helpers the pages' scripts share (svg_helpers.js): SVG elements made
// and emptied, and the reader's wish for less motion.
#pragma once

#include <string>
#include <string_view>

namespace orrery::svg {

// A page's script with the shared helpers before it, both inside one
// function, so that the page gains no names from them: the script (the orbit
// view's, the story's player) calls el(), empty() and reduced() as its own.
// Free of "]]>" and "</script", as the script must be, so that it can stand
// in a page's script element, and as character data of a strict XML page.
std::string with_svg_helpers(std::string_view script);

}  // namespace orrery::svg
