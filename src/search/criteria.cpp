#include <orrery/criteria.h>

#include "formats/decimal.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace orrery {

bool meets(const Planet& p, const Criteria& c) {
    // A NaN fails every interval, so a value the model could not compute
    // never counts as a match.
    return !p.is_gas_giant && c.temp_c.contains(p.surface_temp - 273.0) && c.gravity.contains(p.surface_gravity) &&
           c.pressure_atm.contains(p.surface_pressure / 1000.0) &&
           c.hydrosphere_pct.contains(p.hydrosphere * 100.0) &&
           (c.allow_runaway_greenhouse || !p.runaway_greenhouse);
}

Interval parse_interval(std::string_view text) {
    const auto bad = [&] {
        return std::invalid_argument("'" + std::string(text) + "' is not a range lo:hi of numbers with lo <= hi");
    };
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) throw bad();
    // An empty side leaves that end open.
    auto end_value = [&](std::string_view part, double open) {
        if (part.empty()) return open;
        double v = 0.0;
        const char* end = part.data() + part.size();
        const auto [ptr, ec] = read_decimal(part.data(), end, v);
        if (ec != std::errc() || ptr != end || std::isnan(v)) throw bad();
        return v;
    };
    Interval r;
    r.lo = end_value(text.substr(0, colon), -HUGE_VAL);
    r.hi = end_value(text.substr(colon + 1), HUGE_VAL);
    if (r.lo > r.hi) throw bad();
    return r;
}

}  // namespace orrery
