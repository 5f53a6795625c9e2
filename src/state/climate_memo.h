// What the climate keeps from planet to planet and from system to system:
// the classes of optical depth and the greenhouse depth term remembered for
// each. It lives in the generation's state; the environment stage's own
// functions are in environment/environment.h.
#pragma once

#include <limits>

namespace orrery {

// The optical depth in two steps: it is one of a few values, a base by the
// lightest molecule the atmosphere keeps (seven classes, two of them 0)
// combined with a factor by the surface pressure (six classes).
// compute_optical_depth(m, P) is optical_depth_of(classify_optical_depth(m, P)).
struct OpticalDepthClass {
    static constexpr int WEIGHTS = 7;
    static constexpr int PRESSURES = 6;
    int weight = 0;    // 0 .. WEIGHTS - 1
    int pressure = 0;  // 0 .. PRESSURES - 1
};

// Remembered depth terms, greenhouse_depth_term(optical_depth_of(c)) for each
// class c of optical depth: a pure function of the class, so the memory never
// needs clearing. NaN marks a class not met yet (no term is NaN).
struct GreenhouseDepthMemo {
    double depth[OpticalDepthClass::WEIGHTS][OpticalDepthClass::PRESSURES];
    GreenhouseDepthMemo() {
        for (auto& row : depth)
            for (double& d : row) d = std::numeric_limits<double>::quiet_NaN();
    }
};

}  // namespace orrery
