// How far apart the occupied bins of a histogram may lie for the summaries
// and plots to show it. The JSON gives every bin from the lowest occupied
// to the highest, empty ones included, and the plots lay their axes over
// the same stretch: statistics read from a damaged or crafted file can hold
// two bins two billion apart, which would be billions of bins to write.
#pragma once

#include <cstdint>

#include <orrery/stats.h>

namespace orrery {

// Far more than any system can fill: the temperatures the statistics keep
// (below a million degrees either way) span 200,001 bins, the logarithmic
// histograms of any finite distance or mass fewer than 7,000.
constexpr std::int64_t MAX_HISTOGRAM_SPAN = std::int64_t(1) << 18;

// Throws std::runtime_error naming the first histogram whose occupied bins
// span more than MAX_HISTOGRAM_SPAN bins.
void check_histogram_spans(const SystemStats& stats);

}  // namespace orrery
