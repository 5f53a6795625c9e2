// Moments as users type them (--at "YYYY-MM-DD HH:MM:SS"): the seed of that
// second, or a refusal.
#include <string>

#include <orrery/seed.h>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orrery;
    const std::string_view text = fuzz::as_text(data, size);
    fuzz::parse_or_refuse([&] {
        const std::uint32_t seed = seed_from_utc(text);
        // A 'T' may stand for the space: the same second either way.
        fuzz::require(text.size() == 19);
        std::string spaced(text);
        spaced[10] = ' ';
        fuzz::require(seed_from_utc(spaced) == seed);
    });
    return 0;
}
