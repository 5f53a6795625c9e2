// The random source: one MT19937 generator and the four draws built on it.
//
// Every draw consumes exactly one 32-bit output, so a system is fixed by its
// seed and by the number and order of the draws each stage makes.
#pragma once

#include <cmath>
#include <cstdint>

// On x86-64, blocks are regenerated eight words at a time where the
// processor has AVX2, chosen when the program runs (see random.cpp).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORRERY_HAVE_AVX2_BLOCKS 1
#else
#define ORRERY_HAVE_AVX2_BLOCKS 0
#endif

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

struct EccentricityBoundTable;
extern const EccentricityBoundTable ECCENTRICITY_BOUNDS;

struct RandomState {
    static constexpr int N = 624;
    static constexpr int UNSEEDED = 625;

    // The generator's state, before tempering.
    std::uint32_t words[N];
    // The outputs of the current block: words tempered, all at once when the
    // block is made (four or eight at a time), so that a draw is a load.
    std::uint32_t tempered[N];
    // 0..623: next output is tempered[index]; 624: regenerate first;
    // 625: never seeded (the first draw seeds with 5489).
    int index = UNSEEDED;
    // Generator outputs consumed since seeding (not part of the model: a
    // counter for tests and tools).
    std::uint64_t outputs = 0;
    DrawObserver* observer = nullptr;
    // The eccentricity law, e = 1 - u^k: its exponent k, and the upper
    // bounds of e for that k (eccentricity_bounds_for). Kept across seeding.
    double eccentricity_exponent = 0.077;
    const EccentricityBoundTable* eccentricity_bounds = &ECCENTRICITY_BOUNDS;
};

void seed_random(RandomState& r, std::uint32_t seed);

// Regenerates the 624 words and their tempered outputs (seeding with 5489
// first if never seeded) and returns the first output of the new block.
std::uint32_t next_random_u32_refill(RandomState& r);

// The two codes that regenerate a block: the same words and outputs by
// different instructions. The portable code runs everywhere; the AVX2 code,
// on x86-64 processors that have AVX2, is the one used there.
enum class BlockCode { portable, avx2 };
// Whether this build and this processor can run that code.
bool block_code_available(BlockCode code);
// Regenerates the block of a seeded r by that code (which must be available)
// and starts it: the next draw is its first output.
void regenerate_block(RandomState& r, BlockCode code);

// Inline: the accretion loop draws twice per pass, hundreds of passes per
// system, and only one draw in 624 regenerates.
inline std::uint32_t next_random_u32(RandomState& r) {
    if (r.index >= RandomState::N) return next_random_u32_refill(r);
    ++r.outputs;
    return r.tempered[r.index++];
}

// The next K outputs, in order, as K calls of next_random_u32 give them; one
// test of the block's end serves all K when they lie in the block.
template <int K>
inline void next_random_u32s(RandomState& r, std::uint32_t (&out)[K]) {
    static_assert(K > 0 && K <= RandomState::N);
    if (r.index <= RandomState::N - K) [[likely]] {
        for (int k = 0; k < K; ++k) out[k] = r.tempered[r.index + k];
        r.index += K;
        r.outputs += K;
        return;
    }
    for (int k = 0; k < K; ++k) out[k] = next_random_u32(r);
}

// Outputs taken in pairs by a loop that draws many in a row with no observer
// watching: the position in the block is kept at hand and handed back to r,
// with the count, when the run ends (a block's end in between is crossed by
// next_random_u32 itself). Nothing else draws from r while a run is open.
class PairRun {
public:
    explicit PairRun(RandomState& r) : r_(r), index_(r.index), start_(r.index) {}
    PairRun(const PairRun&) = delete;
    PairRun& operator=(const PairRun&) = delete;
    ~PairRun() { hand_back(); }

    void next_two(std::uint32_t& first, std::uint32_t& second) {
        if (index_ <= RandomState::N - 2) [[likely]] {
            first = r_.tempered[index_];
            second = r_.tempered[index_ + 1];
            index_ += 2;
            return;
        }
        hand_back();
        first = next_random_u32(r_);
        second = next_random_u32(r_);
        index_ = start_ = r_.index;
    }

private:
    void hand_back() {
        r_.outputs += static_cast<std::uint64_t>(index_ - start_);
        r_.index = index_;
        start_ = index_;
    }

    RandomState& r_;
    int index_;
    int start_;
};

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

// The same, for many draws on the same bounds: the width |hi - lo| and the
// lower bound are formed once, by the same expressions.
struct UniformRange {
    double width;
    double low;
};
inline UniformRange uniform_range(double lo, double hi) { return {std::fabs(hi - lo), lo < hi ? lo : hi}; }
inline double uniform_between_from(std::uint32_t x, const UniformRange& range) {
    double u = random_unit_from(x);
    return u * range.width + range.low;
}

inline double uniform_between(RandomState& r, double lo, double hi) {
    std::uint32_t x = next_random_u32(r);
    double result = uniform_between_from(x, lo, hi);
    if (r.observer) [[unlikely]] report_draw(r, "uniform_between", 2, lo, hi, x, result);
    return result;
}

// Always inlined: the albedo alone draws it at eight places, more than the
// compiler inlines by itself, and inlined it folds its constant spread.
// The value vary_around gives for the output x, without reporting the draw
// (as uniform_between_from).
inline double vary_around_from(std::uint32_t x, double value, double spread) {
    double u = random_unit_from(x);
    return u * (spread + spread) + (value - spread);
}

[[gnu::always_inline]] inline double vary_around(RandomState& r, double value, double spread) {
    std::uint32_t x = next_random_u32(r);
    double result = vary_around_from(x, value, spread);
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
// The bounds of the model's law, k = 0.077.
extern const EccentricityBoundTable ECCENTRICITY_BOUNDS;
// The bounds for the law e = 1 - u^exponent, exponent > 0.
EccentricityBoundTable eccentricity_bounds_for(double exponent);

// An eccentricity at least as large as the one the output x gives under the
// model's law (within about 4e-4 of it above 0.1 of the unit draw), and
// under the law of r.
inline double eccentricity_upper_bound(std::uint32_t x) {
    return ECCENTRICITY_BOUNDS.upper[x >> (32 - EccentricityBoundTable::BITS)];
}
inline double eccentricity_upper_bound(const EccentricityBoundTable& bounds, std::uint32_t x) {
    return bounds.upper[x >> (32 - EccentricityBoundTable::BITS)];
}
// The eccentricity the output x gives under r's law; reports the draw to
// the observer.
double eccentricity_from_output(RandomState& r, std::uint32_t x);

}  // namespace orrery
