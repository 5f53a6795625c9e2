// Rates reweighted from the model's uniform draw of the star's mass to the
// stellar initial mass function of Kroupa (2001), by post-stratification on
// the bands of star mass the rates are already counted in: the weights come
// from whole counts at the end, so the weighted rates are the same bits
// however the systems were split and merged.
#include <orrery/rates.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "math/correctly_rounded.h"

namespace orrery {

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Kroupa (2001), eq. 2: xi(m) = c_i m^-alpha_i on [lo_i, hi_i), the factors
// c_i making it continuous at 0.08 and 0.5 solar masses.
struct Segment {
    double lo, hi, alpha, factor;
};
constexpr Segment SEGMENTS[] = {
    {0.0, 0.08, 0.3, 1.0},
    {0.08, 0.5, 1.3, 0.08},
    {0.5, HUGE_VAL, 2.3, 0.04},
};

// The integral of c m^-alpha from a to b: c (b^(1-alpha) - a^(1-alpha)) / (1 - alpha).
double power_integral(double a, double b, double alpha, double factor) {
    const double k = 1.0 - alpha;
    return factor * (math::cr_pow(b, k) - math::cr_pow(a, k)) / k;
}

}  // namespace

double kroupa_imf_integral(double from, double to) {
    double sum = 0.0;
    for (const Segment& s : SEGMENTS) {
        const double a = std::max(from, s.lo);
        const double b = std::min(to, s.hi);
        if (b > a) sum += power_integral(a, b, s.alpha, s.factor);
    }
    return sum;
}

WeightedRates kroupa_weighted_rates(const std::vector<CriteriaRates>& bands, double lightest, double heaviest) {
    WeightedRates w;
    w.effective_systems = 0.0;
    w.share = w.per_system = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    // Each band's part of the function over the stars' range; a range of one
    // mass (every star alike) is one band of weight 1.
    double total = 0.0;
    std::uint64_t systems = 0;
    std::vector<double> part(bands.size(), 0.0);
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (bands[b].systems == 0) continue;
        // The band within the range of stars counted, the estimate of the
        // model's own range: its end bands may be only partly in it. A band
        // whose stars all lie on the range's end, a single mass, counts
        // whole rather than not at all.
        const double from = std::max(bands[b].star_mass_from, lightest);
        const double to = std::min(bands[b].star_mass_to, heaviest);
        part[b] = heaviest > lightest ? kroupa_imf_integral(from, to) : 1.0;
        if (!(part[b] > 0.0)) part[b] = kroupa_imf_integral(bands[b].star_mass_from, bands[b].star_mass_to);
        total += part[b];
        systems += bands[b].systems;
    }
    if (!(total > 0.0)) return w;
    // The estimates, and their variances as a stratified sample's (Cochran
    // 1977, 5.3): sum P_b^2 s_b^2 / n_b, s_b^2 the band's own sample variance.
    double share = 0.0, mean = 0.0, share_variance = 0.0, mean_variance = 0.0, kish = 0.0;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        if (bands[b].systems == 0) continue;
        const double p = part[b] / total;
        const CriteriaRates& r = bands[b];
        const double n = double(r.systems);
        const double share_b = double(r.matching_systems) / n;
        const double mean_b = double(r.matching_planets) / n;
        share += p * share_b;
        mean += p * mean_b;
        kish += p * p / n;
        if (r.systems >= 2) {
            share_variance += p * p * (share_b * (1.0 - share_b) / (n - 1.0));
            const double s2 = std::max(0.0,
                                       (double(r.matching_planets_squared) - double(r.matching_planets) * mean_b) /
                                           (n - 1.0));
            mean_variance += p * p * (s2 / n);
        }
    }
    // Whole counts say what the doubles cannot to the last bit: whether no
    // system matches or every one does.
    std::uint64_t matching = 0;
    for (const CriteriaRates& r : bands) matching += r.matching_systems;
    if (matching == 0) share = 0.0;
    if (matching == systems) share = 1.0;
    // The share's effective sample size (Korn & Graubard 1998): the number
    // of systems a simple sample would need for the same variance,
    // p (1 - p) / var: more than the systems counted where the bands differ
    // much, which a stratified sample knows better. Where the bands show no
    // spread (no match, every system a match, or each band all or nothing,
    // as a band of one system always is) the variance says nothing of the
    // share's own: Kish's (sum w)^2 / sum w^2 = 1 / sum P_b^2 / n_b.
    const double kish_n = 1.0 / kish;
    const double pq = share * (1.0 - share);
    const bool sampled = matching > 0 && matching < systems;
    const double n_eff = sampled && share_variance > 0.0 ? pq / share_variance : kish_n;
    w.effective_systems = n_eff;
    // Wilson's interval with the effective number of systems.
    const double z2 = Z_95 * Z_95;
    const double scale = 1.0 + z2 / n_eff;
    const double centre = (share + z2 / (2.0 * n_eff)) / scale;
    const double half = Z_95 / scale * std::sqrt(pq / n_eff + z2 / (4.0 * n_eff * n_eff));
    w.share = {share, matching == 0 ? 0.0 : std::max(0.0, centre - half),
               matching == systems ? 1.0 : std::min(1.0, centre + half)};
    // The mean's normal interval from the stratified variance, floored as the
    // unweighted one is: the share's interval times the mean count of a
    // system with a match (1 when none has).
    const double spread = Z_95 * std::sqrt(mean_variance);
    const double cluster = share > 0.0 ? mean / share : 1.0;
    double low = mean - spread;
    low = low > 0.0 ? std::min(low, w.share.low * cluster) : w.share.low * cluster;
    w.per_system = {mean, low, std::max(mean + spread, w.share.high * cluster)};
    return w;
}

}  // namespace orrery
