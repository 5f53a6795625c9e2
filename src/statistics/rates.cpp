// Shares and rates with their 95% intervals: the Wilson score interval of a
// share; for planets per system the normal interval of a mean from the
// sample's variance, floored by the share's, or the score interval of a
// Poisson count. All are closed forms in a square root, which IEEE arithmetic rounds
// correctly, so every platform gives the same bits.
#include <orrery/rates.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace orrery {

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

}  // namespace

Estimate share_with_interval(std::uint64_t hits, std::uint64_t trials) {
    if (trials == 0) return {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    // More hits than trials would give a "share" above 1 and an interval
    // that no count can have: a caller's mistake, said as such.
    if (hits > trials)
        throw std::invalid_argument("share_with_interval: " + std::to_string(hits) + " hits of " +
                                    std::to_string(trials) + " trials; hits cannot exceed trials");
    const double n = double(trials);
    const double p = double(hits) / n;
    const double z2 = Z_95 * Z_95;
    const double scale = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / scale;
    const double half = Z_95 / scale * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n));
    // At 0 and at every hit the interval touches its end; rounding must not
    // carry it past.
    return {p, std::max(0.0, hits == 0 ? 0.0 : centre - half), std::min(1.0, hits == trials ? 1.0 : centre + half)};
}

Estimate rate_with_interval(std::uint64_t events, std::uint64_t exposure) {
    if (exposure == 0) return {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    const double n = double(exposure);
    const double k = double(events);
    const double z2 = Z_95 * Z_95;
    const double root = Z_95 * std::sqrt(k + z2 / 4.0);
    const double low = events == 0 ? 0.0 : std::max(0.0, (k + z2 / 2.0 - root) / n);
    return {k / n, low, (k + z2 / 2.0 + root) / n};
}

Estimate per_system_with_interval(std::uint64_t events, std::uint64_t squares, std::uint64_t systems,
                                  std::uint64_t systems_with_events) {
    if (systems == 0) return {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    const double n = double(systems);
    const double k = double(events);
    const double mean = k / n;
    double low = mean;
    double high = mean;
    if (systems >= 2) {
        // K m rather than K^2 / n: K^2 leaves the exact integers of a double
        // long before a census does.
        const double variance = std::max(0.0, (double(squares) - k * mean) / (n - 1.0));
        const double half = Z_95 * std::sqrt(variance / n);
        low = mean - half;
        high = mean + half;
    }
    const Estimate share = share_with_interval(systems_with_events, systems);
    const double cluster = systems_with_events == 0 ? 1.0 : k / double(systems_with_events);
    // A normal interval that reaches below 0 says nothing of the low end
    // (a count seen at all has a mean above 0): the floor's end stands.
    low = low > 0.0 ? std::min(low, share.low * cluster) : share.low * cluster;
    high = std::max(high, share.high * cluster);
    return {mean, low, high};
}

CriteriaRates rates_of(double star_mass_from, double star_mass_to, std::uint64_t systems,
                       std::uint64_t matching_systems, std::uint64_t matching_planets,
                       std::uint64_t matching_planets_squared) {
    CriteriaRates r = rates_of(star_mass_from, star_mass_to, systems, matching_systems, matching_planets);
    r.matching_planets_squared = matching_planets_squared;
    r.per_system = per_system_with_interval(matching_planets, matching_planets_squared, systems, matching_systems);
    return r;
}

CriteriaRates rates_of(double star_mass_from, double star_mass_to, std::uint64_t systems,
                       std::uint64_t matching_systems, std::uint64_t matching_planets) {
    CriteriaRates r;
    r.star_mass_from = star_mass_from;
    r.star_mass_to = star_mass_to;
    r.systems = systems;
    r.matching_systems = matching_systems;
    r.matching_planets = matching_planets;
    r.share = share_with_interval(matching_systems, systems);
    r.per_system = rate_with_interval(matching_planets, systems);
    return r;
}

}  // namespace orrery
