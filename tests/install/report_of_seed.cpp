// Prints the report of the seed given on the command line, through the
// umbrella header and the C header (both must serve C++17 and C++20).
// Built with ORRERY_EXPECT_CPLUSPLUS, it checks that the compiler really
// took that standard: a build system that silently raised it would hide a
// header that needs more.
#include <orrery/orrery.h>
#include <orrery/orrery_c.h>

#include <cstdio>
#include <exception>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifdef ORRERY_EXPECT_CPLUSPLUS
static_assert(__cplusplus == ORRERY_EXPECT_CPLUSPLUS, "compiled under another C++ standard than the one asked for");
#endif

int main(int argc, char** argv) {
    if (argc != 2) return 2;
#ifdef _WIN32
    // The report's bytes as they are: no carriage returns added.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    try {
        const std::uint32_t seed = orrery::parse_seed(argv[1]);
        // The seed-order run is a template over the caller's code: it must
        // compile in the caller's standard too.
        std::string text;
        orrery::SeedOrderOptions options;
        options.threads = 2;
        orrery::for_each_system(seed, seed, options, [&](const orrery::System& system) {
            text = orrery::format_report(system);
            return true;
        });
        std::fwrite(text.data(), 1, text.size(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report_of_seed: %s\n", e.what());
        return 1;
    }
    return 0;
}
