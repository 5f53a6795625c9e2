// Which of a planet's values a departure marks: the pages that show the
// values (the system's table, the pupil's sheet, the poster) put the same
// mark on the same cells.
#pragma once

#include <vector>

#include <orrery/pictures.h>

namespace orrery {

enum DepartureColumn : unsigned { MARK_MASS = 1, MARK_TEMPERATURE = 2, MARK_WATER = 4 };

inline unsigned marked_columns(const std::vector<PlanetDeparture>& departures) {
    unsigned columns = 0;
    for (const PlanetDeparture& d : departures) switch (d.kind) {
            case PlanetDeparture::Kind::rocky_above_critical_mass: columns |= MARK_MASS; break;
            case PlanetDeparture::Kind::negative_albedo: break;  // no table shows the albedo: the note says it
            case PlanetDeparture::Kind::liquid_above_critical_point:
            case PlanetDeparture::Kind::liquid_below_freezing: columns |= MARK_TEMPERATURE | MARK_WATER; break;
            case PlanetDeparture::Kind::ocean_in_runaway_greenhouse:
            case PlanetDeparture::Kind::water_and_ice_over_whole_surface: columns |= MARK_WATER; break;
        }
    return columns;
}

}  // namespace orrery
