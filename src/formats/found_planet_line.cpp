// The line find writes for a planet that meets the criteria: the values a
// reader checks first, in the units of the report.
#include <orrery/formats.h>
#include <orrery/system.h>

#include <cstdio>

namespace orrery {

namespace {

// printf into a string of the size the text needs: an absurd value prints
// hundreds of digits and must not cut the line short.
template <class... Args>
std::string printed(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return std::string();
    std::string text(std::size_t(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.pop_back();
    return text;
}

}  // namespace

std::string found_planet_line(std::uint32_t seed, int number, const Planet& p) {
    if (p.is_gas_giant) {
        // A gas giant has no surface to give values of.
        return printed("seed %u planet %d: %.3f AU, %.3f Earth masses, gas giant\n", seed, number, p.distance,
                       p.mass * EARTH_MASSES_PER_SOLAR_MASS);
    }
    return printed("seed %u planet %d: %.3f AU, %.3f Earth masses, %.2f g, %.2f C, %.3f atm, %.2f %% water%s\n", seed,
                   number, p.distance, p.mass * EARTH_MASSES_PER_SOLAR_MASS, p.surface_gravity, p.surface_temp - 273.0,
                   p.surface_pressure / 1000.0, p.hydrosphere * 100.0,
                   has_runaway_greenhouse(p) ? ", runaway greenhouse" : "");
}

}  // namespace orrery
