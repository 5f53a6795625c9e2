// Criterion intervals as users type them (--temp-c LO:HI): a closed interval
// with lo <= hi and no NaN, written back as text that reads as the same
// interval, or a refusal.
#include <cmath>
#include <string>

#include <orrery/criteria.h>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orrery;
    const std::string_view text = fuzz::as_text(data, size);
    fuzz::parse_or_refuse([&] {
        const Interval i = parse_interval(text);
        fuzz::require(!std::isnan(i.lo) && !std::isnan(i.hi) && i.lo <= i.hi);
        const Interval again = parse_interval(interval_text(i));
        fuzz::require(again.lo == i.lo && again.hi == i.hi);
    });
    fuzz::parse_or_refuse([&] { parse_planet_kind(text); });
    return 0;
}
