#include "random/random.h"
#include "math/correctly_rounded.h"

#include <cmath>
#include <cstring>

namespace orrery {

namespace {

constexpr std::uint32_t MATRIX_A = 0x9908b0dfu;
constexpr std::uint32_t UPPER_MASK = 0x80000000u;
constexpr std::uint32_t LOWER_MASK = 0x7fffffffu;
constexpr int M = 397;

inline std::uint32_t twist(std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
    std::uint32_t y = (upper & UPPER_MASK) | (lower & LOWER_MASK);
    return far ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
}

inline std::uint32_t temper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

inline void twist1(std::uint32_t* mt, std::uint32_t* out, int i, std::uint32_t far) {
    mt[i] = twist(mt[i], mt[i + 1], far);
    out[i] = temper(mt[i]);
}

typedef std::uint32_t Words4 __attribute__((vector_size(16)));
typedef std::uint32_t Words8 __attribute__((vector_size(32)));

// A group of steps of the recurrence at once, as many as Words holds, and
// the outputs they give, tempered lane by lane. Word i depends on words i + 1
// and i + M of the old block, or on word i + M - N of the new one; a group
// never reads a word that the same group writes, so the result is the
// published sequence word for word. (Vectors stay inside: nothing of this
// width crosses a call.)
template <typename Words>
[[gnu::always_inline]] inline void twist_group(std::uint32_t* mt, std::uint32_t* out, int i,
                                               const std::uint32_t* far) {
    Words upper;
    Words lower;
    Words distant;
    std::memcpy(&upper, mt + i, sizeof upper);
    std::memcpy(&lower, mt + i + 1, sizeof lower);
    std::memcpy(&distant, far, sizeof distant);
    Words y = (upper & UPPER_MASK) | (lower & LOWER_MASK);
    Words odd = -(y & 1u);
    Words v = distant ^ (y >> 1) ^ (odd & MATRIX_A);
    std::memcpy(mt + i, &v, sizeof v);
    v ^= v >> 11;
    v ^= (v << 7) & 0x9d2c5680u;
    v ^= (v << 15) & 0xefc60000u;
    v ^= v >> 18;
    std::memcpy(out + i, &v, sizeof v);
}

// The published MT19937 recurrence over all 624 words, split in runs so that
// no index needs a modulo; each new word is tempered into out as it is made.
template <typename Words>
[[gnu::always_inline]] inline void regenerate_by(std::uint32_t* mt, std::uint32_t* out) {
    constexpr int N = RandomState::N;
    constexpr int LANES = sizeof(Words) / sizeof(std::uint32_t);
    int i = 0;
    for (; i + LANES <= N - M; i += LANES) twist_group<Words>(mt, out, i, mt + i + M);
    for (; i < N - M; ++i) twist1(mt, out, i, mt[i + M]);
    for (; i + LANES <= N - 1; i += LANES) twist_group<Words>(mt, out, i, mt + i + M - N);
    for (; i < N - 1; ++i) twist1(mt, out, i, mt[i + M - N]);
    mt[N - 1] = twist(mt[N - 1], mt[0], mt[M - 1]);
    out[N - 1] = temper(mt[N - 1]);
}

void regenerate_portable(std::uint32_t* mt, std::uint32_t* out) { regenerate_by<Words4>(mt, out); }

#if ORRERY_HAVE_AVX2_BLOCKS
// Eight words a step where the processor has AVX2 (chosen at run time; the
// integer steps are the same, so are the words).
[[gnu::target("avx2")]] void regenerate_avx2(std::uint32_t* mt, std::uint32_t* out) {
    regenerate_by<Words8>(mt, out);
}

// Asked once. The processor's features are read here rather than trusted to
// have been read by a constructor, which may not have run yet when a system
// is generated during another library's start-up. (The answer also covers
// the operating system: AVX2 counts only where it saves the wide registers.)
bool processor_has_avx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

void regenerate(std::uint32_t* mt, std::uint32_t* out) {
#if ORRERY_HAVE_AVX2_BLOCKS
    if (processor_has_avx2()) return regenerate_avx2(mt, out);
#endif
    regenerate_portable(mt, out);
}

// Compile-time natural logarithm and exponential, used only to build the
// eccentricity bounds below (whose margin is far wider than their error).
constexpr double LN2 = 0.6931471805599453;

constexpr double bound_log(double u) {
    int k = 0;
    while (u < 1.0) {
        u *= 2.0;
        --k;
    }
    while (u >= 2.0) {
        u /= 2.0;
        ++k;
    }
    if (u > 1.4142135623730951) {
        u /= 2.0;
        ++k;
    }
    double z = (u - 1.0) / (u + 1.0);
    double z2 = z * z;
    double term = z;
    double sum = 0.0;
    for (int n = 0; n < 30; ++n) {
        sum += term / (2 * n + 1);
        term *= z2;
    }
    return k * LN2 + 2.0 * sum;
}

constexpr double bound_exp(double t) {
    // The series alone serves the model's law, whose t stays above -2; a
    // steeper law's t is halved until the series converges fast, and the
    // result squared back.
    if (t < -2.0) {
        double half = bound_exp(t / 2.0);
        return half * half;
    }
    double sum = 1.0;
    double term = 1.0;
    for (int n = 1; n < 40; ++n) {
        term *= t / n;
        sum += term;
    }
    return sum;
}

// The bound for a block is the eccentricity of the block's smallest unit
// draw (1 - u^k falls as u grows), plus a margin of 1e-9 that covers the
// error of these series and of the library's pow.
constexpr EccentricityBoundTable make_eccentricity_bounds(double exponent) {
    EccentricityBoundTable table{};
    constexpr int blocks = 1 << EccentricityBoundTable::BITS;
    constexpr double block_width = 4294967296.0 / blocks;
    for (int b = 0; b < blocks; ++b) {
        double u = (static_cast<double>(b) * block_width + 0.5) * 2.3283064365386963e-10;
        table.upper[b] = 1.0 - bound_exp(exponent * bound_log(u)) + 1e-9;
    }
    return table;
}

}  // namespace

// The published initialisation, word i from word i - 1. The chain is taken
// four words per round with the latest word kept at hand (every system seeds
// afresh, so the loop's own overhead counts); 623 = 4 x 155 + 3.
void seed_random(RandomState& r, std::uint32_t seed) {
    auto step = [](std::uint32_t prev, std::uint32_t i) { return 1812433253u * (prev ^ (prev >> 30)) + i; };
    std::uint32_t* w = r.words;
    std::uint32_t x = seed;
    w[0] = x;
    std::uint32_t i = 1;
    for (; i + 4 <= RandomState::N; i += 4) {
        w[i] = x = step(x, i);
        w[i + 1] = x = step(x, i + 1);
        w[i + 2] = x = step(x, i + 2);
        w[i + 3] = x = step(x, i + 3);
    }
    for (; i < RandomState::N; ++i) w[i] = x = step(x, i);
    r.index = RandomState::N;
    r.outputs = 0;
}

bool block_code_available(BlockCode code) {
    if (code == BlockCode::portable) return true;
#if ORRERY_HAVE_AVX2_BLOCKS
    return processor_has_avx2();
#else
    return false;
#endif
}

void regenerate_block(RandomState& r, BlockCode code) {
#if ORRERY_HAVE_AVX2_BLOCKS
    if (code == BlockCode::avx2) {
        regenerate_avx2(r.words, r.tempered);
        r.index = 0;
        return;
    }
#endif
    (void)code;
    regenerate_portable(r.words, r.tempered);
    r.index = 0;
}

std::uint32_t next_random_u32_refill(RandomState& r) {
    if (r.index == RandomState::UNSEEDED) {
        std::uint64_t outputs = r.outputs;
        seed_random(r, 5489u);
        r.outputs = outputs;
    }
    regenerate(r.words, r.tempered);
    r.index = 1;
    ++r.outputs;
    return r.tempered[0];
}

void report_draw(RandomState& r, const char* name, int arg_count, double a, double b, std::uint32_t output,
                 double result) {
    r.observer->on_draw(name, arg_count, a, b, output, result);
}

// Mostly small eccentricities: half of all draws lie below about 0.052.
double draw_eccentricity(RandomState& r) { return eccentricity_from_output(r, next_random_u32(r)); }

double eccentricity_from_output(RandomState& r, std::uint32_t x) {
    double u = random_unit_from(x);
    double result = 1.0 - math::cr_pow(u, r.eccentricity_exponent);
    if (r.observer) [[unlikely]]
        report_draw(r, "draw_eccentricity", 0, 0.0, 0.0, x, result);
    return result;
}

constinit const EccentricityBoundTable ECCENTRICITY_BOUNDS = make_eccentricity_bounds(0.077);

EccentricityBoundTable eccentricity_bounds_for(double exponent) { return make_eccentricity_bounds(exponent); }

}  // namespace orrery
