// The Solar System's eight planets, the reference beside a generated system.
//
// Values from NASA's Planetary Fact Sheet (NSSDCA, nssdc.gsfc.nasa.gov/
// planetary/factsheet/): the distance is the semi-major axis ("distance from
// Sun" as a ratio to Earth's, in AU), the mass the ratio to Earth's mass, the
// radius half the equatorial diameter, and the mean temperature the sheet's
// "mean temperature" (for the giants, at one bar), which colours the rocky
// planets as the diagram colours any planet.
#pragma once

namespace orrery {

struct SolarPlanet {
    const char* name;
    double distance_au;
    double eccentricity;
    double mass_earths;
    double radius_km;
    double year_days;
    bool gas_giant;
    double mean_temperature_c;
};

inline constexpr SolarPlanet SOLAR_SYSTEM[] = {
    {"Mercury", 0.387, 0.206, 0.0553, 2439.5, 88.0, false, 167},
    {"Venus", 0.723, 0.007, 0.815, 6052, 224.7, false, 464},
    {"Earth", 1.000, 0.017, 1.0, 6378, 365.2, false, 15},
    {"Mars", 1.52, 0.094, 0.107, 3396, 687.0, false, -65},
    {"Jupiter", 5.20, 0.049, 317.8, 71492, 4331, true, -110},
    {"Saturn", 9.57, 0.052, 95.2, 60268, 10747, true, -140},
    {"Uranus", 19.17, 0.047, 14.5, 25559, 30589, true, -195},
    {"Neptune", 30.18, 0.010, 17.1, 24764, 59800, true, -200},
};

}  // namespace orrery
