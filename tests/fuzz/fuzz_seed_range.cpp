// Ranges of seeds as users type them (--seeds A..B): a range that starts no
// later than it ends, or a refusal.
#include <string>

#include <orrery/seed.h>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orrery;
    const std::string_view text = fuzz::as_text(data, size);
    fuzz::parse_or_refuse([&] {
        const SeedRange r = parse_seed_range(text);
        fuzz::require(r.first <= r.last);
        fuzz::require(r.size() >= 1 && r.size() <= (std::uint64_t(1) << 32));
        const SeedRange again = parse_seed_range(std::to_string(r.first) + ".." + std::to_string(r.last));
        fuzz::require(again.first == r.first && again.last == r.last);
    });
    return 0;
}
