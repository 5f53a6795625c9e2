// The real tools the picture tests hand their pictures to (xmllint,
// rsvg-convert's PNGs, headless Chromium) and orrery-lab's commands, shared by
// the tests of the diagram, the pages and the plots. A tool that is not
// installed makes its test skip, saying so.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pictures_png.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace orrery::testing {

// How often `what` occurs in text, without overlaps.
std::size_t count_of(const std::string& text, const std::string& what);

// A page less its one icon link, which must be there, in the head, and an
// inline data: image (a page that asked a server for its icon would not be
// self-contained); a failure is recorded when it is not.
std::string without_inline_icon(const std::string& html);

// The tool's path on PATH, or "" when it is not installed.
std::string tool(const std::string& name);

#define REQUIRE_TOOL(var, name)         \
    const std::string var = tool(name); \
    if (var.empty()) GTEST_SKIP() << name " is not installed (Debian: scripts/setup-deps installs it)"

// xmllint --noout: silent and status 0 for a well-formed document.
void expect_well_formed(const std::string& xmllint, const std::filesystem::path& file);

// What xmllint reads at an XPath, as a string.
std::string xpath_string(const std::string& xmllint, const std::filesystem::path& file, const std::string& path);

// The share of pixels that differ clearly from the top-left pixel (the
// background).
double inked_share(const Image& img);

// How many pixels have exactly this colour (0xRRGGBB).
std::size_t pixels_of_colour(const Image& img, std::uint32_t rgb);

// The SVG drawn to a PNG by rsvg-convert and read back.
Image render_svg(const std::string& rsvg, const std::filesystem::path& svg);

// The value of the first attribute `name` at or after `from` in the same
// tag, or "" when there is none.
std::string attribute_at(const std::string& text, std::size_t from, const std::string& name);

// The declared size of an SVG document.
std::pair<unsigned, unsigned> svg_size(const std::string& svg);

// The longest run of digits before a decimal point in any numeric attribute
// value: a coordinate of seven digits or more is off any picture.
std::size_t widest_number_in_attributes(const std::string& text);

// Checks an SVG the way a reader's software meets it: parsed strictly, drawn
// at its declared size, not blank, with a legend.
void check_svg(const std::string& xmllint, const std::string& rsvg, const std::filesystem::path& file);

// The command line of Chromium headless, with the profile directory of its
// own and nothing that reaches for the network; the caller adds its own
// arguments after these.
std::vector<std::string> chromium_command(const std::string& chromium, const std::filesystem::path& profile);

// Chromium headless (chromium_command), run to its end with args.
std::unique_ptr<Child> run_chromium(const std::string& chromium, const std::vector<std::string>& args,
                                    const ScratchDir& profile);

#ifdef ORRERY_LAB_BINARY
// orrery-lab run to its end in dir; standard output to stdout_path when one
// is given (a device such as /dev/full).
std::unique_ptr<Child> lab_run(const std::vector<std::string>& args, const std::filesystem::path& dir,
                               const std::filesystem::path& stdout_path = {});
#endif

// Arguments as one line, for failure messages.
std::string joined(const std::vector<std::string>& args);

}  // namespace orrery::testing
