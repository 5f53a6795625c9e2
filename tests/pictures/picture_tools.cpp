/*
 * Helpers that the picture tests use to hand files to external tools and judge what comes back.
 * Each tool runs as a child process through run_child, with a fresh ScratchDir as its directory.
 * Its exit status and standard error are checked with non-fatal gtest expectations, so a test
 * keeps going after one fails. check_svg chains the steps: xmllint checks well-formedness, a
 * legend is found by text search and by an XPath count, then rsvg-convert renders the file and the
 * PNG is decoded and measured. The string helpers scan SVG and HTML text directly, without a
 * parser.
 */
#include "picture_tools.h"

#include <cstdlib>

namespace orrery::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // The search resumes at the end of each match, so matches never overlap: "aaaa" holds "aa"
    // twice, not three times.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::string without_inline_icon(const std::string& html) {
    const std::string start = "<link rel=\"icon\" href=\"data:image/svg+xml,";
    // Every tag starting with "<link" is counted, so any other link, such as a stylesheet, fails
    // this too.
    EXPECT_EQ(count_of(html, "<link"), 1u) << "one link, the icon";
    const std::size_t at = html.find(start);
    EXPECT_NE(at, std::string::npos) << "no inline icon";
    // With no icon there is nothing to cut, so the page comes back unchanged after the failure
    // above is recorded.
    if (at == std::string::npos) return html;
    EXPECT_LT(at, html.find("</head>")) << "the icon outside the head";
    // The icon tag is taken to end at the first "/>" after its start; when none is found,
    // everything from the icon to the end of the page is dropped.
    const std::size_t end = html.find("/>", at);
    return html.substr(0, at) + html.substr(end == std::string::npos ? html.size() : end + 2);
}

std::string tool(const std::string& name) { return find_on_path(name); }

void expect_well_formed(const std::string& xmllint, const fs::path& file) {
    ScratchDir io("xmllint");
    // --noout suppresses the echo of the parsed document and --nonet forbids network fetches, so a
    // well-formed file gives no output at all.
    auto run = run_child({xmllint, "--noout", "--nonet", file.string()}, {.dir = io.path()});
    EXPECT_EQ(run->exit_code(), 0) << file << ": " << run->describe() << "\n" << run->err();
    // A zero status is not enough: anything xmllint writes to standard error fails the check.
    EXPECT_EQ(run->err(), "") << file;
}

std::string xpath_string(const std::string& xmllint, const fs::path& file, const std::string& path) {
    ScratchDir io("xpath");
    // The XPath is wrapped in string(), so xmllint prints a plain value; for a count() expression
    // that is a number such as "3", which check_svg parses with atof.
    auto run = run_child({xmllint, "--nonet", "--xpath", "string(" + path + ")", file.string()}, {.dir = io.path()});
    EXPECT_EQ(run->exit_code(), 0) << run->err();
    std::string out = run->out();
    if (!out.empty() && out.back() == '\n') out.pop_back();  // xmllint ends the answer with a newline
    return out;
}

double inked_share(const Image& img) {
    // An image with no pixels counts as wholly blank.
    if (img.pixels.empty()) return 0.0;
    const auto bg = img.pixels[0];
    std::size_t inked = 0;
    for (const auto& p : img.pixels) {
        int d = 0;
        // The distance is the sum of the absolute RGB differences, and alpha is ignored. Against
        // white, (230,230,230) gives 75 and counts as inked, while (240,240,240) gives 45 and does
        // not.
        for (int c = 0; c < 3; ++c) d += std::abs(int(p[c]) - int(bg[c]));
        inked += d > 60;
    }
    return double(inked) / double(img.pixels.size());
}

std::size_t pixels_of_colour(const Image& img, std::uint32_t rgb) {
    std::size_t n = 0;
    // Only RGB is compared and alpha is ignored, so 0x336699 matches a pixel (0x33,0x66,0x99) at
    // any opacity.
    for (const auto& p : img.pixels)
        n += p[0] == (rgb >> 16 & 0xFF) && p[1] == (rgb >> 8 & 0xFF) && p[2] == (rgb & 0xFF);
    return n;
}

std::vector<std::string> chromium_command(const std::string& chromium, const fs::path& profile) {
    return {chromium,
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--user-data-dir=" + profile.string()};
}

std::unique_ptr<Child> run_chromium(const std::string& chromium, const std::vector<std::string>& args,
                                    const ScratchDir& profile) {
    // The caller's arguments go after the fixed flags and the profile directory.
    std::vector<std::string> argv = chromium_command(chromium, profile.path());
    argv.insert(argv.end(), args.begin(), args.end());
    return run_child(argv, {.dir = profile.path()}, 120s);
}

#ifdef ORRERY_LAB_BINARY
std::unique_ptr<Child> lab_run(const std::vector<std::string>& args, const fs::path& dir,
                               const fs::path& stdout_path) {
    // The binary path comes from the ORRERY_LAB_BINARY macro, so this helper exists only in builds
    // that define it.
    std::vector<std::string> argv = {ORRERY_LAB_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // orrery-lab is given 300s, where the external tools get 120s.
    return run_child(argv, {.dir = dir, .stdout_path = stdout_path}, 300s);
}
#endif

std::string joined(const std::vector<std::string>& args) {
    std::string s;
    // A space goes before every argument except while s is still empty. So {"", "b"} gives "b",
    // with no leading space.
    for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
}

// The SVG drawn to a PNG by rsvg-convert and read back.
Image render_svg(const std::string& rsvg, const fs::path& svg) {
    // The PNG is written beside the SVG as name.svg.png, so the SVG's directory must be writable.
    fs::path png = svg;
    png += ".png";
    ScratchDir io("rsvg");
    auto run = run_child({rsvg, "--format=png", "-o", png.string(), svg.string()}, {.dir = io.path()}, 120s);
    EXPECT_EQ(run->exit_code(), 0) << svg << ": " << run->describe() << "\n" << run->err();
    EXPECT_EQ(run->err(), "") << svg;
    // A failed run returns an empty Image instead of reading a PNG that may not exist. In
    // check_svg, its 0 by 0 size then mismatches any nonzero declared size.
    if (run->exit_code() != 0) return {};
    // decode_png throws std::runtime_error on a PNG it cannot read, and gtest reports that as a
    // test failure.
    return decode_png(read_file(png));
}

// The value of the first attribute `name` at or after `from` in the same
// tag, or "" when there is none.
std::string attribute_at(const std::string& text, std::size_t from, const std::string& name) {
    // The tag is taken to end at the first '>' after from; a match found beyond that belongs to a
    // later tag and is rejected.
    const std::size_t end = text.find('>', from);
    // The leading space and the =" suffix anchor the name, so looking up "width" does not match
    // "stroke-width".
    const std::size_t at = text.find(" " + name + "=\"", from);
    if (at == std::string::npos || at > end) return "";
    // The value starts after the space, the name, '=' and the opening quote: for "width" that is 8
    // characters past at.
    const std::size_t value = at + name.size() + 3;
    return text.substr(value, text.find('"', value) - value);
}

// The declared size of an SVG document.
std::pair<unsigned, unsigned> svg_size(const std::string& svg) {
    // The search starts at the root element, so width and height on any tag before <svg> are not
    // read.
    const std::size_t root = svg.find("<svg");
    const std::string w = attribute_at(svg, root, "width"), h = attribute_at(svg, root, "height");
    EXPECT_TRUE(root != std::string::npos && !w.empty() && !h.empty()) << "no width and height";
    if (w.empty() || h.empty()) return {0, 0};
    // stoul reads only the leading digits, so "640.5" gives 640 and "100%" gives 100; a value that
    // starts with a non-digit throws.
    return {unsigned(std::stoul(w)), unsigned(std::stoul(h))};
}

// The longest run of digits before a decimal point in any numeric attribute
// value: a coordinate of seven digits or more is off any picture.
std::size_t widest_number_in_attributes(const std::string& text) {
    std::size_t widest = 0;
    for (std::size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 2)) {
        const std::size_t begin = at + 2, end = text.find('"', begin);
        const std::string v = text.substr(begin, end - begin);
        // Only values made wholly of digits, '-' and '.' are measured, so a list such as "0 0 640
        // 480" and a unit such as "12px" are skipped.
        if (v.empty() || v.find_first_not_of("-0123456789.") != std::string::npos) continue;
        // The part before the first '.' is kept and a leading minus is dropped: "-1234567.5"
        // becomes "1234567", which has width 7.
        std::string whole = v.substr(0, v.find('.'));
        if (whole[0] == '-') whole.erase(0, 1);
        widest = std::max(widest, whole.size());
    }
    return widest;
}

// Checks an SVG the way a reader's software meets it: parsed strictly, drawn
// at its declared size, not blank, with a legend.
void check_svg(const std::string& xmllint, const std::string& rsvg, const fs::path& file) {
    // Every failure recorded below is labelled with the file's path.
    SCOPED_TRACE(file.string());
    const std::string svg = read_file(file);
    expect_well_formed(xmllint, file);
    EXPECT_NE(svg.find("class=\"legend\""), std::string::npos) << "no legend";
    // The XPath matches by local-name(), so the legend's text elements are counted with or without
    // the SVG namespace. An empty answer parses as 0.0 and fails.
    EXPECT_GT(std::atof(
                  xpath_string(xmllint, file, "count(//*[local-name()='g'][@class='legend']/*[local-name()='text'])")
                      .c_str()),
              0.0)
        << "the legend says nothing";
    const Image img = render_svg(rsvg, file);
    const auto [w, h] = svg_size(svg);
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
    // At least 2% of the pixels must differ from the corner colour; on a 640 by 480 picture that
    // means more than 6144 pixels.
    EXPECT_GT(inked_share(img), 0.02) << "the rendered image is (nearly) blank";
}

}  // namespace orrery::testing
