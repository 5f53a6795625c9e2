// The worlds' own random numbers.
//
// Everything the worlds layer adds to a finished system (orbits placed in
// space, moons, rings, belts, air, names, looks) is drawn from streams of its
// own, never from the model's generator, so the model's values cannot move.
// Each stream is keyed by the system's seed, a planet's number and a purpose,
// so one planet's details never depend on how many draws another planet, or
// another purpose, took: a rule added later leaves every earlier world as it
// was.
//
// The key. With mix() the 64-bit finaliser of SplitMix64 (Steele, Lea and
// Flood, "Fast splittable pseudorandom number generators", OOPSLA 2014):
//
//   k0 = mix(0x6f72726572792d77 ^ purpose)     (the bytes "orrery-w")
//   k1 = mix(k0 ^ seed)
//   k2 = mix(k1 ^ (planet + 0x9e3779b97f4a7c15))
//
// and the stream is SplitMix64 started at k2: each draw adds the golden-ratio
// increment 0x9e3779b97f4a7c15 to the state and returns mix(state). Planets
// are numbered from 1 in the model's list order, as the report numbers them;
// number 0 is the system as a whole (the star, the belts).
//
// A uniform draw takes the top 53 bits of one output, times 2^-53: every
// value exact, in [0, 1), the same on every platform.
//
// Thread safety: a Stream is a plain value; give each thread its own.
#pragma once

#include <cstdint>

namespace orrery::worlds {

// What a stream is for. The numbers are part of every world's identity:
// never renumber one; add new purposes at the end.
enum class Purpose : std::uint32_t {
    orbit = 1,  // a planet's orientation and phase in space
    moons = 2,  // a planet's moons
    rings = 3,  // a planet's rings
    belts = 4,  // the system's belts (planet 0)
    air = 5,    // a planet's gases
    names = 6,  // the star's and the planets' names (planet 0)
    look = 7,   // a world's class and colour
};

class Stream {
public:
    static constexpr std::uint64_t GOLDEN_GAMMA = 0x9e3779b97f4a7c15ULL;
    static constexpr std::uint64_t PURPOSE_SALT = 0x6f72726572792d77ULL;

    Stream(std::uint32_t seed, std::uint32_t planet, Purpose purpose) : state_(key(seed, planet, purpose)) {}

    // The finaliser of SplitMix64.
    static constexpr std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    static constexpr std::uint64_t key(std::uint32_t seed, std::uint32_t planet, Purpose purpose) {
        std::uint64_t k = mix(PURPOSE_SALT ^ static_cast<std::uint64_t>(purpose));
        k = mix(k ^ static_cast<std::uint64_t>(seed));
        return mix(k ^ (static_cast<std::uint64_t>(planet) + GOLDEN_GAMMA));
    }

    // The next 64 random bits.
    std::uint64_t next_u64() {
        state_ += GOLDEN_GAMMA;
        return mix(state_);
    }

    // Uniform in [0, 1), a multiple of 2^-53.
    double uniform() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

    // Uniform in [lo, hi): lo + (hi - lo) * u, in that order.
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }

    // Uniform over 0..n-1 (n >= 1), without bias: draws falling in the
    // incomplete last block of 2^64 mod n values are drawn again.
    std::uint64_t below(std::uint64_t n) {
        const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % n + 1) % n;
        for (;;) {
            const std::uint64_t x = next_u64();
            if (x <= limit) return x % n;
        }
    }

    // True with probability p (p in [0, 1]).
    bool chance(double p) { return uniform() < p; }

private:
    std::uint64_t state_;
};

}  // namespace orrery::worlds
