// Ranges and lists of seeds as users type them (--seeds A..B, --seeds
// 3,17,42, a file for --seeds-from): a range that starts no later than it
// ends, a list of such ranges, or a refusal.
#include <string>

#include <orrery/seed.h>

#include "fuzz_input.h"

namespace {

// A list is its parts, and reads back the same from their text.
void check_list(const orrery::SeedList& list) {
    using namespace orrery;
    std::uint64_t size = 0;
    std::string text;
    for (const SeedRange& r : list.parts()) {
        fuzz::require(r.first <= r.last);
        size += r.size();
        text += (text.empty() ? "" : ",") + std::to_string(r.first) + ".." + std::to_string(r.last);
    }
    fuzz::require(!list.parts().empty() && size == list.size());
    fuzz::require(list[0] == list.parts().front().first && list[size - 1] == list.parts().back().last);
    const SeedList again = parse_seed_list(text);
    fuzz::require(again.size() == size && again.parts().size() == list.parts().size());
}

}  // namespace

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
    fuzz::parse_or_refuse([&] { check_list(parse_seed_list(text)); });
    fuzz::parse_or_refuse([&] { check_list(parse_seed_text(text)); });
    return 0;
}
