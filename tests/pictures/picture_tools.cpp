#include "picture_tools.h"

#include <cstdlib>

namespace orrery::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::string tool(const std::string& name) { return find_on_path(name); }

void expect_well_formed(const std::string& xmllint, const fs::path& file) {
    ScratchDir io("xmllint");
    auto run = run_child({xmllint, "--noout", "--nonet", file.string()}, {.dir = io.path()});
    EXPECT_EQ(run->exit_code(), 0) << file << ": " << run->describe() << "\n" << run->err();
    EXPECT_EQ(run->err(), "") << file;
}

std::string xpath_string(const std::string& xmllint, const fs::path& file, const std::string& path) {
    ScratchDir io("xpath");
    auto run = run_child({xmllint, "--nonet", "--xpath", "string(" + path + ")", file.string()}, {.dir = io.path()});
    EXPECT_EQ(run->exit_code(), 0) << run->err();
    std::string out = run->out();
    if (!out.empty() && out.back() == '\n') out.pop_back();  // xmllint ends the answer with a newline
    return out;
}

double inked_share(const Image& img) {
    if (img.pixels.empty()) return 0.0;
    const auto bg = img.pixels[0];
    std::size_t inked = 0;
    for (const auto& p : img.pixels) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(p[c]) - int(bg[c]));
        inked += d > 60;
    }
    return double(inked) / double(img.pixels.size());
}

std::size_t pixels_of_colour(const Image& img, std::uint32_t rgb) {
    std::size_t n = 0;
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
    std::vector<std::string> argv = chromium_command(chromium, profile.path());
    argv.insert(argv.end(), args.begin(), args.end());
    return run_child(argv, {.dir = profile.path()}, 120s);
}

#ifdef ORRERY_LAB_BINARY
std::unique_ptr<Child> lab_run(const std::vector<std::string>& args, const fs::path& dir,
                               const fs::path& stdout_path) {
    std::vector<std::string> argv = {ORRERY_LAB_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_child(argv, {.dir = dir, .stdout_path = stdout_path}, 300s);
}
#endif

std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
}

}  // namespace orrery::testing
