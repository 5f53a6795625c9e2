// The parts of the statistics' JSON that orrery-lab stats and the census's
// summary share, so that a histogram and a rate read the same in both.
#pragma once

#include <nlohmann/json.hpp>

#include <orrery/rates.h>
#include <orrery/stats.h>

namespace orrery {

// Every histogram, each {unit, scale, edges, counts}: bin i holds
// [edges[i], edges[i+1]), one edge more than counts. Throws
// std::runtime_error when one spans more bins than can be written
// (check_histogram_spans).
nlohmann::ordered_json stats_histograms_json(const SystemStats& stats);

// The rates with their intervals, and the criteria (find's options, "" for
// the Earth-like defaults) they count matches by.
nlohmann::ordered_json rates_json(const RatesTable& rates, const std::string& criteria_arguments);

}  // namespace orrery
