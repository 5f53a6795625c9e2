// The unscrambled Sobol sequence, made from its direction numbers.
//
// Dimension 1 is the van der Corput sequence in base 2 (every m_k = 1).
// Dimension j > 1 has a primitive polynomial over GF(2) of degree s,
//   x^s + a_1 x^(s-1) + ... + a_(s-1) x + 1,
// whose inner coefficients a_1 .. a_(s-1) are the bits of `a` (a_1 the
// highest), and initial odd numbers m_1 .. m_s with m_k < 2^k. Joe and Kuo
// (2008) chose them so that two-dimensional projections are as even as can
// be; the rows below are the first of their published set
// new-joe-kuo-6.21201. The direction number v_k = m_k 2^(32-k) follows
// for k > s from Bratley and Fox's recurrence (ACM TOMS 14, 1988):
//   v_k = v_(k-s) ^ (v_(k-s) >> s) ^ a_1 v_(k-1) ^ ... ^ a_(s-1) v_(k-s+1).
// Point i is the XOR of the direction numbers of the bits of i's Gray code
// i ^ (i >> 1) (Antonov and Saleev 1979), as Joe and Kuo's own generator
// and most others list the sequence; its first point is the origin.
#include <orrery/sweep.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orrery {

namespace {

constexpr unsigned BITS = 32;

struct Polynomial {
    unsigned degree;                 // s
    std::uint32_t inner;             // a: the inner coefficients' bits
    std::array<std::uint32_t, 8> m;  // m_1 .. m_s
};

// Dimensions 2 .. 12 (d = 2 .. 12 in Joe and Kuo's file).
constexpr Polynomial POLYNOMIALS[] = {
    {1, 0, {1}},
    {2, 1, {1, 3}},
    {3, 1, {1, 3, 1}},
    {3, 2, {1, 1, 1}},
    {4, 1, {1, 1, 3, 3}},
    {4, 4, {1, 3, 5, 13}},
    {5, 2, {1, 1, 5, 5, 17}},
    {5, 4, {1, 1, 5, 5, 5}},
    {5, 7, {1, 1, 7, 11, 19}},
    {5, 11, {1, 1, 5, 1, 1}},
    {5, 13, {1, 1, 1, 3, 11}},
};
static_assert(std::size(POLYNOMIALS) + 1 >= SOBOL_DIMENSIONS, "a direction number set for every parameter");

using Directions = std::array<std::uint32_t, BITS>;  // v_1 .. v_32 at [0] .. [31]

Directions directions(unsigned dimension) {
    Directions v{};
    if (dimension == 0) {
        for (unsigned k = 0; k < BITS; ++k) v[k] = std::uint32_t(1) << (BITS - 1 - k);
        return v;
    }
    const Polynomial& p = POLYNOMIALS[dimension - 1];
    const unsigned s = p.degree;
    for (unsigned k = 0; k < s; ++k) v[k] = p.m[k] << (BITS - 1 - k);
    for (unsigned k = s; k < BITS; ++k) {
        std::uint32_t x = v[k - s] ^ (v[k - s] >> s);
        for (unsigned j = 1; j < s; ++j)
            if ((p.inner >> (s - 1 - j)) & 1u) x ^= v[k - j];
        v[k] = x;
    }
    return v;
}

}  // namespace

std::vector<double> sobol_point(std::uint64_t index, unsigned dimensions) {
    if (dimensions < 1 || dimensions > SOBOL_DIMENSIONS)
        throw std::invalid_argument("a Sobol point has 1 to " + std::to_string(SOBOL_DIMENSIONS) +
                                    " dimensions, not " + std::to_string(dimensions));
    if (index >= (std::uint64_t(1) << BITS))
        throw std::invalid_argument("the Sobol sequence of 32 bits has 2^32 points; " + std::to_string(index) +
                                    " is past its end");
    const std::uint64_t gray = index ^ (index >> 1);
    std::vector<double> point(dimensions);
    for (unsigned d = 0; d < dimensions; ++d) {
        const Directions v = directions(d);
        std::uint32_t x = 0;
        for (unsigned k = 0; k < BITS; ++k)
            if ((gray >> k) & 1u) x ^= v[k];
        point[d] = static_cast<double>(x) / 4294967296.0;  // exact: 32 bits fit a double
    }
    return point;
}

}  // namespace orrery
