// The random source: one MT19937 generator and the four draws built on it.
//
// Every draw consumes exactly one 32-bit output, so a system is fixed by its
// seed and by the number and order of the draws each stage makes.
#pragma once

#include <cmath>
#include <cstdint>

namespace orrery {

// Sees every draw as it is made (a debugging aid: a draw trace). Not used on
// the normal path, which pays one null test per draw for it.
class DrawObserver {
public:
    virtual ~DrawObserver() = default;
    // name: the draw ("uniform_between", "vary_around", "draw_eccentricity");
    // arg_count: how many of a, b the draw took (0 or 2).
    virtual void on_draw(const char* name, int arg_count, double a, double b,
                         std::uint32_t output, double result) = 0;
};

struct RandomState {
    static constexpr int N = 624;
    static constexpr int UNSEEDED = 625;

    // The generator's state, before tempering.
    std::uint32_t words[N];
    // The outputs of the current block: words tempered, all at once when the
    // block is made (four at a time), so that a draw is a load.
    std::uint32_t tempered[N];
    // 0..623: next output is tempered[index]; 624: regenerate first;
    // 625: never seeded (the first draw seeds with 5489).
    int index = UNSEEDED;
    // Generator outputs consumed since seeding (not part of the model: a
    // counter for tests and tools).
    std::uint64_t outputs = 0;
    DrawObserver* observer = nullptr;
};

void seed_random(RandomState& r, std::uint32_t seed);

// Regenerates the 624 words and their tempered outputs (seeding with 5489
// first if never seeded) and returns the first output of the new block.
std::uint32_t next_random_u32_refill(RandomState& r);

// Inline: the accretion loop draws twice per pass, hundreds of passes per
// system, and only one draw in 624 regenerates.
inline std::uint32_t next_random_u32(RandomState& r) {
    if (r.index >= RandomState::N) return next_random_u32_refill(r);
    ++r.outputs;
    return r.tempered[r.index++];
}

// The next two outputs, in order, as two calls of next_random_u32 give them;
// one test of the block's end serves both when both lie in the block.
inline void next_two_random_u32(RandomState& r, std::uint32_t& first, std::uint32_t& second) {
    if (r.index <= RandomState::N - 2) [[likely]] {
        first = r.tempered[r.index];
        second = r.tempered[r.index + 1];
        r.index += 2;
        r.outputs += 2;
        return;
    }
    first = next_random_u32(r);
    second = next_random_u32(r);
}

// (x + 0.5) / 2^32 for the next output x: never 0, never 1.
inline double random_unit_from(std::uint32_t x) {
    return (static_cast<double>(x) + 0.5) * 2.3283064365386963e-10;
}

// The draws are inline: a system makes a thousand or more of them, and each
// is a handful of operations on top of the output.
inline double random_unit(RandomState& r) {
    return random_unit_from(next_random_u32(r));
}

// Hands a draw to r.observer. Out of line and marked cold, so that the draws
// below stay a few instructions long and inline where they are made.
[[gnu::cold, gnu::noinline]] void report_draw(RandomState& r, const char* name, int arg_count, double a,
                                              double b, std::uint32_t output, double result);

// The value uniform_between gives for the output x, without reporting the
// draw: for a caller that takes its outputs itself and reports its draws to
// the observer (report_draw) in the order it makes them.
inline double uniform_between_from(std::uint32_t x, double lo, double hi) {
    double width = std::fabs(hi - lo);
    double u = random_unit_from(x);
    return u * width + (lo < hi ? lo : hi);
}

inline double uniform_between(RandomState& r, double lo, double hi) {
    std::uint32_t x = next_random_u32(r);
    double result = uniform_between_from(x, lo, hi);
    if (r.observer) [[unlikely]] report_draw(r, "uniform_between", 2, lo, hi, x, result);
    return result;
}

// Always inlined: the albedo alone draws it at eight places, more than the
// compiler inlines by itself, and inlined it folds its constant spread.
[[gnu::always_inline]] inline double vary_around(RandomState& r, double value, double spread) {
    std::uint32_t x = next_random_u32(r);
    double u = random_unit_from(x);
    double result = u * (spread + spread) + (value - spread);
    if (r.observer) [[unlikely]] report_draw(r, "vary_around", 2, value, spread, x, result);
    return result;
}

double draw_eccentricity(RandomState& r);

// The eccentricity draw in two steps, for a caller that can often act on a
// bound without the exact value (which costs a pow): take the output with
// next_random_u32, look at eccentricity_upper_bound, and call
// eccentricity_from_output only when the exact value is needed. Together they
// make the same draw, to the bit, as draw_eccentricity.
//
// For each block of outputs sharing their top 8 bits, an eccentricity at
// least as large as any output of the block gives.
struct EccentricityBoundTable {
    static constexpr int BITS = 8;
    double upper[1 << BITS];
};
extern const EccentricityBoundTable ECCENTRICITY_BOUNDS;

// An eccentricity at least as large as the one the output x gives (within
// about 4e-4 of it above 0.1 of the unit draw).
inline double eccentricity_upper_bound(std::uint32_t x) {
    return ECCENTRICITY_BOUNDS.upper[x >> (32 - EccentricityBoundTable::BITS)];
}
// The eccentricity the output x gives; reports the draw to the observer.
double eccentricity_from_output(RandomState& r, std::uint32_t x);

}  // namespace orrery
