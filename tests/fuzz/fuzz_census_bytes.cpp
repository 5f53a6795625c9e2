// The bytes of a census and of its statistics, as a checkpoint holds them
// (seeded with the bytes the census writes): each is read as a census or
// refused with std::runtime_error, never a crash, a hang or an allocation
// out of proportion. What is read must hold together for the final steps
// it feeds: it writes itself back to bytes that read the same, merges with
// itself, and gives its summaries and plots (a top-list entry may name a
// planet its system lacks: the summary refuses that with std::runtime_error).
#include <stdexcept>
#include <string>

#include <orrery/census.h>
#include <orrery/stats.h>

#include "fuzz_input.h"

namespace {

template <class Read>
void read_or_refuse(Read read) {
    try {
        read();
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orrery;
    const std::string_view bytes = fuzz::as_text(data, size);
    read_or_refuse([&] {
        const Census c = Census::deserialise(bytes);
        const std::string again = c.serialise();
        fuzz::require(Census::deserialise(again).serialise() == again);
        Census twice = c;
        twice.merge(c);
        fuzz::require(twice.systems() == 2 * c.systems());
        (void)c.summary_text({0, 0});
        (void)c.stats().plots();
        // Each entry of the top list is a system made again: a short list
        // keeps an input's time in bounds.
        if (c.top().size() <= 8) (void)c.summary_json({0, 0});
    });
    read_or_refuse([&] {
        const SystemStats s = SystemStats::deserialise(bytes);
        const std::string again = s.serialise();
        fuzz::require(SystemStats::deserialise(again).serialise() == again);
        SystemStats twice = s;
        twice.merge(s);
        fuzz::require(twice.systems() == 2 * s.systems());
        (void)s.to_json("0..0");
        (void)s.plots();
    });
    return 0;
}
