// Seeds as users type them (--seed N): a seed from 0 to 4294967295, or a
// refusal.
#include <string>

#include <orrery/seed.h>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orrery;
    const std::string_view text = fuzz::as_text(data, size);
    fuzz::parse_or_refuse([&] {
        const std::uint32_t seed = parse_seed(text);
        // Only decimal digits make a seed, and its own decimal reads back as it.
        fuzz::require(!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos);
        fuzz::require(parse_seed(std::to_string(seed)) == seed);
    });
    return 0;
}
