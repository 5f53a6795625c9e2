// A double as a JSON value: nlohmann's writer gives it the shortest text that
// reads back as the same value; JSON has no text for infinities and NaN, so
// those are null.
#pragma once

#include <cmath>

#include <nlohmann/json.hpp>

namespace orrery {

inline nlohmann::ordered_json number_or_null(double v) {
    return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
}

}  // namespace orrery
