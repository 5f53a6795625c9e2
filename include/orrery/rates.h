// How often a search finds what it looks for, with the uncertainty a finite
// number of systems leaves: the share of systems holding at least one
// planet that meets the criteria, and the number of such planets per
// system, each with its 95% confidence interval. orrery-lab stats and
// orrery-census give the same figures from these functions, overall and per
// band of star mass.
//
// The intervals:
// - a share k of n: the Wilson score interval (Wilson 1927), the values p
//   for which |k/n - p| <= z sqrt(p (1 - p) / n). Unlike the plain normal
//   interval it stays inside [0, 1] and keeps close to its 95% coverage for
//   shares near 0 or 1 and for few systems.
// - planets per system, K planets in n systems whose counts x_i have the
//   sum of squares Q: the mean m = K / n with the normal interval of a mean
//   from the sample's own variance, m -+ z s / sqrt(n), where
//   s^2 = (Q - K m) / (n - 1). Matching planets come in clusters (a system
//   gives all its planets or none) or spread evenly (nearly every system has
//   its giants), so their count is far from Poisson either way: the sample
//   variance holds in both. With few systems that have a match the sample
//   says little of its spread, so the interval never reaches inside a floor:
//   the Wilson interval of the share of systems with a match, times the
//   mean number of matching planets in such a system (1 when there is
//   none). The interval is the wider of the two at each end, but where the
//   normal interval reaches below 0 its low end is the floor's. Resampled from the model's own systems, it covers the true
//   mean 93-97% of the time for clustered, spread and rare matches alike.
// - planets per system from the counts alone (no sum of squares): the score
//   interval of a Poisson count, n r = K + z^2/2 -+ z sqrt(K + z^2/4). It is
//   right only for counts that are Poisson, which the model's are not; it is
//   kept for callers that have no second moment.
// z = 1.959963984540054, the two-sided 95% point of the normal
// distribution. With no systems every value is NaN.
//
// Thread safety: pure functions and plain values.
#pragma once

#include <orrery/export.h>

#include <cstdint>
#include <vector>

namespace orrery {

// The two-sided 95% point of the standard normal distribution.
inline constexpr double Z_95 = 1.959963984540054;

// An estimate and its 95% confidence interval, low <= value <= high.
struct Estimate {
    double value = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// The share `hits` of `trials` (a fraction from 0 to 1) with its Wilson
// score interval. With no trials every value is NaN; hits above trials are
// not a share, and throw std::invalid_argument naming both counts.
ORRERY_API Estimate share_with_interval(std::uint64_t hits, std::uint64_t trials);

// `events` per unit of `exposure` (matching planets per system) with the
// score interval of a Poisson count.
ORRERY_API Estimate rate_with_interval(std::uint64_t events, std::uint64_t exposure);

// Matching planets per system: `events` planets in `systems` systems, of
// which `systems_with_events` hold at least one, and `squares` the sum over
// systems of the square of each one's count. The mean with the interval
// from the sample's variance and its floor (above). The counts must come
// from one set of systems: squares >= events >= systems_with_events, and
// systems_with_events <= systems.
ORRERY_API Estimate per_system_with_interval(std::uint64_t events, std::uint64_t squares, std::uint64_t systems,
                                             std::uint64_t systems_with_events);

// The rates over one group of systems: all of them, or those whose star's
// mass lies in [star_mass_from, star_mass_to) solar masses.
struct CriteriaRates {
    double star_mass_from = 0.0;  // solar masses; -HUGE_VAL for all systems
    double star_mass_to = 0.0;    // solar masses; HUGE_VAL for all systems
    std::uint64_t systems = 0;
    std::uint64_t matching_systems = 0;  // with at least one planet that meets the criteria
    std::uint64_t matching_planets = 0;  // planets that meet them
    Estimate share;                      // matching_systems / systems, fraction
    Estimate per_system;                 // matching_planets / systems
    // The sum over systems of the square of each one's matching planets.
    std::uint64_t matching_planets_squared = 0;
};

// From the counts: the estimates filled in, per_system by
// per_system_with_interval.
ORRERY_API CriteriaRates rates_of(double star_mass_from, double star_mass_to, std::uint64_t systems,
                                  std::uint64_t matching_systems, std::uint64_t matching_planets,
                                  std::uint64_t matching_planets_squared);

// Without the sum of squares: per_system by rate_with_interval, the Poisson
// interval, which is too narrow for clustered matches and too wide for
// evenly spread ones; matching_planets_squared is left 0.
ORRERY_API CriteriaRates rates_of(double star_mass_from, double star_mass_to, std::uint64_t systems,
                                  std::uint64_t matching_systems, std::uint64_t matching_planets);

// The rates over every system weighted by a stellar initial mass function
// instead of the model's uniform draw of the star's mass.
struct WeightedRates {
    // The share's effective sample size: the number of systems a simple
    // random sample would need to know the share as well (below).
    double effective_systems = 0.0;
    Estimate share;       // of systems with a match, fraction
    Estimate per_system;  // matching planets per system
};

// The integral over [from, to] solar masses of the initial mass function
// of Kroupa (2001), xi(m) = m^-0.3 below 0.08, 0.08 m^-1.3 from 0.08 to 0.5
// and 0.04 m^-2.3 above (continuous at the breaks; the constant of
// proportion left out). 0 when to <= from; masses must be above 0.
ORRERY_API double kroupa_imf_integral(double from, double to);

// The rates of bands of star mass (in rising order, as RatesTable's) over
// stars from `lightest` to `heaviest` solar masses, reweighted by Kroupa's
// function: band b of n_b systems gets the function's share P_b of the
// range (a band that meets the range in one mass, the whole band's), each
// of its systems the weight P_b / n_b (post-stratification).
// share = sum P_b k_b / n_b, per_system = sum P_b K_b / n_b, with the
// variances of a stratified sample, sum P_b^2 s_b^2 / n_b (s_b^2 the band's
// sample variance). The share's interval is Wilson's with the effective
// number of systems p (1 - p) / var (Korn & Graubard 1998; more than the
// systems counted where the bands differ much; Kish's (sum w)^2 / sum w^2
// where the bands show no spread: no match, every system a match, or each
// band all or nothing);
// the mean's is m -+ z sqrt(var), floored as per_system_with_interval's by
// the share's interval times the mean count of a system with a match. All
// NaN without systems.
ORRERY_API WeightedRates kroupa_weighted_rates(const std::vector<CriteriaRates>& bands, double lightest,
                                              double heaviest);

// Every system, and the bands of star mass in rising order (only bands that
// hold a system), and the rates of all of them weighted by Kroupa's initial
// mass function (kroupa_weighted_rates over the stars' range).
struct RatesTable {
    CriteriaRates overall;
    std::vector<CriteriaRates> by_star_mass;
    WeightedRates kroupa;
};

}  // namespace orrery
