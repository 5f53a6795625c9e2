// A sweep: the same census over many sets of the model's parameters, the
// points of a grid or of a Sobol sample over one or more parameters, and one
// table of what each point's census found, with the rates' 95% intervals.
//
// The sweep file is one JSON object:
//
//   {"kind": "grid",
//    "parameters": {"dust_density": [0.001, 0.002, 0.004],
//                   "gas_to_dust": {"from": 25, "to": 100, "count": 4}}}
//
//   {"kind": "sobol", "points": 16,
//    "parameters": {"dust_density": {"from": 0.001, "to": 0.004},
//                   "gas_to_dust": {"from": 25, "to": 100}}}
//
// A grid takes every combination of its parameters' values, the first
// parameter varying slowest; a parameter's values are a list, or "count"
// values evenly spaced from "from" to "to" (both included). A Sobol sample
// takes the first "points" points of the unscrambled Sobol sequence (the
// first point is the origin), dimension j for the j-th parameter in the
// file's order, each coordinate u in [0, 1) mapped to from + u (to - from).
// The parameters a sweep leaves alone keep the values it starts from (the
// model's own, or what --param and --params set).
//
// Thread safety: pure functions and plain values.
#pragma once

#include <orrery/export.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <orrery/parameters.h>
#include <orrery/rates.h>

namespace orrery {

enum class SweepKind { grid, sobol };

// The most points a sweep may have: each one is a census with a directory
// of its own.
inline constexpr std::size_t MAX_SWEEP_POINTS = 9999;

// The dimensions of the Sobol sequence this library makes: one per
// parameter that a sweep may vary.
inline constexpr unsigned SOBOL_DIMENSIONS = static_cast<unsigned>(std::size(PARAMETER_INFOS));

struct Sweep {
    SweepKind kind = SweepKind::grid;
    // The parameters varied, in the file's order.
    std::vector<std::string> names;
    // Every point's whole set of parameters, in the sweep's order.
    std::vector<Parameters> points;
    // The sweep file written back in one form (every number as the shortest
    // text that reads back to it; a grid's ranges as they were given): two
    // files that ask for the same sweep give the same text.
    std::string text;
};

// A sweep file read: the sweep, or the reason the text is not one (naming
// the key, or the point and its parameters' problem, with the valid range).
struct SweepReading {
    std::optional<Sweep> sweep;
    std::string error;
};

// Reads a sweep file; the points start from `base` (whose own problems are
// the caller's to check). Every point is checked by parameters_problem.
ORRERY_API SweepReading read_sweep_json(std::string_view text, const Parameters& base = Parameters{});

// Point `index` (from 0) of the unscrambled Sobol sequence in `dimensions`
// dimensions (1 to SOBOL_DIMENSIONS), in Gray-code order: the direction
// numbers of Joe and Kuo (2008, "Constructing Sobol sequences with better
// two-dimensional projections", the set new-joe-kuo-6.21201), 32 bits. Each
// coordinate is a multiple of 2^-32 in [0, 1). Throws std::invalid_argument
// for dimensions out of range or an index of 2^32 or more.
ORRERY_API std::vector<double> sobol_point(std::uint64_t index, unsigned dimensions);

// What one point's census found: its systems and planets, and the rates of
// its matching planets over all of its systems (rates_of).
struct SweepPointResult {
    std::uint64_t planets = 0;
    CriteriaRates rates;
};

// The table of a sweep, one row per point in order: the point's number
// (from 1), the values of the parameters varied, its parameters' identity
// (parameters_identity), then systems, planets, matching_systems,
// matching_planets, matching_planets_squared, share, share_low, share_high,
// per_system, per_system_low and per_system_high. CSV: a header line, then
// every double as the shortest text that reads back to it (an empty field
// for NaN). JSON: {"kind", "parameters": [names], "points": [{...}]}, the
// same fields, NaN as null. `results` has one entry per point.
ORRERY_API std::string sweep_points_csv(const Sweep& sweep, const std::vector<SweepPointResult>& results);
ORRERY_API std::string sweep_points_json(const Sweep& sweep, const std::vector<SweepPointResult>& results);

}  // namespace orrery
