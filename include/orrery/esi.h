// The Earth Similarity Index (Schulze-Makuch et al., 2011): how much a rocky
// planet resembles Earth, from 0 (nothing alike) to 1 (Earth itself).
//
// Thread safety: pure functions.
#pragma once

#include <orrery/export.h>

#include <orrery/system.h>

namespace orrery {

// Earth's values the index measures a planet against, in the units the index
// compares them in.
inline constexpr double ESI_EARTH_RADIUS_KM = 6378.0;  // the model's Earth radius
inline constexpr double ESI_EARTH_DENSITY = 5.51;      // g/cm3
inline constexpr double ESI_EARTH_ESCAPE_KM_S = 11.19;  // km/s
inline constexpr double ESI_EARTH_SURFACE_TEMP = 288.0;  // kelvin

// The weight of each quantity: the surface temperature counts most.
inline constexpr double ESI_WEIGHT_RADIUS = 0.57;
inline constexpr double ESI_WEIGHT_DENSITY = 1.07;
inline constexpr double ESI_WEIGHT_ESCAPE = 0.70;
inline constexpr double ESI_WEIGHT_SURFACE_TEMP = 5.58;

// One quantity's similarity: (1 - |(x - x0) / (x + x0)|)^(weight / 4).
ORRERY_API double esi_term(double x, double x0, double weight);

// The product of the terms for radius (km), bulk density (g/cm3), escape
// velocity (km/s: the record's cm/s divided by 100000) and surface
// temperature (kelvin), in that order. A gas giant has no surface: NaN. A
// value the model could not compute gives NaN too.
ORRERY_API double earth_similarity(const Planet& planet);

}  // namespace orrery
