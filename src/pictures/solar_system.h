// The Solar System's eight planets, the reference beside a generated system.
//
// Values from NASA's Planetary Fact Sheet (NSSDCA, nssdc.gsfc.nasa.gov/
// planetary/factsheet/): the distance is the semi-major axis ("distance from
// Sun" as a ratio to Earth's, in AU), the mass the ratio to Earth's mass, the
// radius half the equatorial diameter, the year the orbital period, the day
// the length of the (solar) day, the gravity the ratio to Earth's, the
// surface pressure in bars (the giants have none), and the mean temperature
// the sheet's "mean temperature" (for the giants, at one bar), which colours
// the rocky planets as the diagram colours any planet. Mercury turns three
// times in two of its years, in resonance with its orbit.
//
// The ocean's share of the Earth's surface, 71%, is NOAA's (oceanservice.
// noaa.gov); no other planet has liquid water on its surface.
//
// The orbits' orientation, for the orbit view: inclination to the ecliptic,
// longitude of the ascending node, longitude of perihelion and mean
// longitude at J2000.0, in degrees, from E. M. Standish's "Keplerian
// Elements for Approximate Positions of the Major Planets" (JPL Solar System
// Dynamics, ssd.jpl.nasa.gov), the Earth's for the Earth-Moon barycentre,
// whose inclination (0.00002 degrees) the ecliptic makes 0.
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
    double day_hours;
    double gravity_earths;
    double pressure_bars;  // at the surface; 0 for the giants, which have none
    double ocean_share;    // of the surface
    bool spin_resonance;
    double inclination_deg, node_deg, perihelion_longitude_deg, mean_longitude_deg;
};

inline constexpr SolarPlanet SOLAR_SYSTEM[] = {
    {"Mercury", 0.387, 0.206, 0.0553, 2439.5, 88.0, false, 167, 4222.6, 0.378, 0, 0, true,  //
     7.00497902, 48.33076593, 77.45779628, 252.25032350},
    {"Venus", 0.723, 0.007, 0.815, 6052, 224.7, false, 464, 2802.0, 0.907, 92, 0, false,  //
     3.39467605, 76.67984255, 131.60246718, 181.97909950},
    {"Earth", 1.000, 0.017, 1.0, 6378, 365.2, false, 15, 24.0, 1.0, 1.014, 0.71, false,  //
     0.0, 0.0, 102.93768193, 100.46457166},
    {"Mars", 1.52, 0.094, 0.107, 3396, 687.0, false, -65, 24.7, 0.377, 0.01, 0, false,  //
     1.84969142, 49.55953891, -23.94362959, -4.55343205},
    {"Jupiter", 5.20, 0.049, 317.8, 71492, 4331, true, -110, 9.9, 2.36, 0, 0, false,  //
     1.30439695, 100.47390909, 14.72847983, 34.39644051},
    {"Saturn", 9.57, 0.052, 95.2, 60268, 10747, true, -140, 10.7, 0.916, 0, 0, false,  //
     2.48599187, 113.66242448, 92.59887831, 49.95424423},
    {"Uranus", 19.17, 0.047, 14.5, 25559, 30589, true, -195, 17.2, 0.889, 0, 0, false,  //
     0.77263783, 74.01692503, 170.95427630, 313.23810451},
    {"Neptune", 30.18, 0.010, 17.1, 24764, 59800, true, -200, 16.1, 1.12, 0, 0, false,  //
     1.77004347, 131.78422574, 44.96476227, -55.12002969},
};

}  // namespace orrery

#include <cstddef>

#include <orrery/orbit_in_space.h>
#include <orrery/system.h>

namespace orrery {

// A planet of the table as the system's planets are held: its values in the
// model's units, and a giant's surface values not applicable.
Planet solar_planet(const SolarPlanet& planet);

// The orbit in space of planet index + 1 of the system: the Solar System's
// own for solar_system(), the model's (orbit_in_space) for any other.
OrbitInSpace orbit_to_draw(const System& system, std::size_t index);

}  // namespace orrery
