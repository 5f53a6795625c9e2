#include "pictures/svg_helpers.h"

namespace orrery::svg {
namespace {

// svg_helpers.js beside this file, put here as a string when the library is
// built (cmake/embed_text.cmake), once for every script that uses it.
constexpr char HELPERS[] =
#include "pictures/svg_helpers.js.inc"
    ;
static_assert(std::string_view(HELPERS).find("]]>") == std::string_view::npos);
static_assert(std::string_view(HELPERS).find("</script") == std::string_view::npos);

constexpr std::string_view OPENING = "(function () {\n\"use strict\";\n";
constexpr std::string_view CLOSING = "})();\n";

}  // namespace

std::string with_svg_helpers(std::string_view script) {
    std::string out;
    out.reserve(OPENING.size() + std::string_view(HELPERS).size() + script.size() + CLOSING.size() + 1);
    out += OPENING;
    out += HELPERS;
    out += script;
    if (!script.empty() && script.back() != '\n') out += '\n';
    out += CLOSING;
    return out;
}

}  // namespace orrery::svg
