/*
 * Scores how Earth-like a rocky planet is by multiplying four terms that compare its radius,
 * density, escape velocity and surface temperature with Earth's values; a gas giant gets NaN
 * instead.
 */
#include <orrery/esi.h>

#include <cmath>
#include <limits>

#include "math/correctly_rounded.h"
#include "state/constants.h"

namespace orrery {

static_assert(ESI_EARTH_RADIUS_KM == EARTH_RADIUS_KM, "the index measures against the model's own Earth");

double esi_term(double x, double x0, double weight) {
    // Each term is (1 - |x - x0| / (x + x0))^(weight / 4). For example, a planet with twice
    // Earth's radius gives 1 - 1/3 = 2/3 before the power.
    return math::cr_pow(1.0 - std::abs((x - x0) / (x + x0)), weight / 4.0);
}

double earth_similarity(const Planet& p) {
    if (p.is_gas_giant) return std::numeric_limits<double>::quiet_NaN();
    const double radius = esi_term(p.radius, ESI_EARTH_RADIUS_KM, ESI_WEIGHT_RADIUS);
    const double density = esi_term(p.density, ESI_EARTH_DENSITY, ESI_WEIGHT_DENSITY);
    // Dividing by CM_PER_KM turns cm/s into the km/s of the Earth value.
    const double escape = esi_term(p.escape_velocity / CM_PER_KM, ESI_EARTH_ESCAPE_KM_S, ESI_WEIGHT_ESCAPE);
    const double temperature = esi_term(p.surface_temp, ESI_EARTH_SURFACE_TEMP, ESI_WEIGHT_SURFACE_TEMP);
    return radius * density * escape * temperature;
}

}  // namespace orrery
