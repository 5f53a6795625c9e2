// Prints the report of the seed given on the command line, built as many game
// engines build: -fno-exceptions -fno-rtti. Every public header must compile
// that way, and the forms that return their error instead of throwing must
// answer bad input. Exits 1 (with a message) when they do not.
#include <orrery/orrery.h>
#include <orrery/orrery_c.h>

#include <cstdio>
#include <optional>
#include <string>

#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(__cpp_rtti) || defined(__GXX_RTTI)
#error "built with exceptions or run-time type information: this program is meant for -fno-exceptions -fno-rtti"
#endif

static int fail(const char* what) {
    std::fprintf(stderr, "report_without_exceptions: %s\n", what);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // Bad input is answered without an exception, with the throwing form's
    // message.
    std::uint32_t seed = 7;
    std::string error;
    if (orrery::try_parse_seed("4294967296", seed, &error) || seed != 7 ||
        error.find("'4294967296' is not a seed") == std::string::npos)
        return fail("try_parse_seed took 4294967296, or said nothing of it");
    orrery::SeedRange range;
    if (orrery::try_parse_seed_range("9..3", range, &error) || error.find("9..3") == std::string::npos)
        return fail("try_parse_seed_range took 9..3");
    orrery::SeedList list;
    if (orrery::try_parse_seed_list("1,,2", list, nullptr) || !list.empty())
        return fail("try_parse_seed_list took 1,,2");
    if (!orrery::try_parse_seed_text("3 # three\n5..6\n", list, nullptr) || list.size() != 3 || list[2] != 6)
        return fail("try_parse_seed_text did not read 3 and 5..6");
    if (orrery::try_seed_from_utc("2023-02-29 00:00:00", seed, &error) || error.find("exists") == std::string::npos)
        return fail("try_seed_from_utc took the 29th of February 2023");
    if (!orrery::try_seed_from_utc("1970-01-01 00:00:42", seed, nullptr) || seed != 42)
        return fail("try_seed_from_utc did not read 1970-01-01 00:00:42 as seed 42");
    orrery::SeedOrderOptions options;
    options.threads = 2;
    const std::optional<orrery::RunEnd> reversed = orrery::try_for_each_system(5, 4, options,
                                                                               [](const orrery::System&) {
                                                                                   return true;
                                                                               });
    if (reversed) return fail("try_for_each_system ran 5..4");

    if (!orrery::try_parse_seed(argv[1], seed, &error)) return fail(error.c_str());
    std::string text;
    const std::optional<orrery::RunEnd> end = orrery::try_for_each_system(seed, seed, options,
                                                                          [&](const orrery::System& system) {
                                                                              text = orrery::format_report(system);
                                                                              return true;
                                                                          });
    if (!end || *end != orrery::RunEnd::complete) return fail("try_for_each_system did not complete");
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
