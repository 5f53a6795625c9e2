// Orbits in space: the angles each planet draws, Kepler's equation, and
// positions and velocities held to the laws of motion they must obey.
#include "worlds/orbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <limits>
#include <vector>

#include <orrery/generator.h>
#include <orrery/orbit_in_space.h>

#include "math/trig.h"

namespace orrery::worlds {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Over the whole range of e and M, including e a hair below 1 and M a hair
// above 0 (the hardest corner: E is far from M), the solution satisfies
// Kepler's equation within rounding and the stopping rule, not the cap,
// ends the iteration.
TEST(Kepler, SolvesForEveryEccentricity) {
    const double es[] = {
        0, 1e-9, 0.01, 0.1, 0.3, 0.5, 0.7, 0.8, 0.9, 0.99, 0.999, 0.999999, std::nextafter(1.0, 0.0)};
    int most_steps = 0;
    for (double e : es) {
        for (int k = -2000; k <= 2000; ++k) {
            double m = k * (math::PI / 2000);
            if (k == 1) m = 1e-12;
            const KeplerSolution s = solve_kepler(m, e);
            most_steps = std::max(most_steps, s.steps);
            ASSERT_LT(s.steps, KEPLER_MAX_STEPS) << "e " << e << " M " << m;
            const long double E = s.eccentric_anomaly;
            const long double residual = E - static_cast<long double>(e) * std::sin(E) - static_cast<long double>(m);
            // The residual's floor is the rounding of E - e sin E, a few
            // ulps of pi.
            EXPECT_LT(std::fabs(static_cast<double>(residual)), 2e-15) << "e " << e << " M " << m;
            EXPECT_EQ(std::signbit(E), std::signbit(m)) << "e " << e << " M " << m;
        }
    }
    std::printf("most Newton steps: %d\n", most_steps);
}

// E - e sin E = M on the model's eccentricities needs only a few steps.
TEST(Kepler, FewStepsOnModestOrbits) {
    for (double e : {0.0, 0.05, 0.2, 0.3})
        for (int k = 0; k <= 100; ++k) EXPECT_LE(solve_kepler(k * math::PI / 100, e).steps, 7) << e << " " << k;
}

TEST(Kepler, EndsOfTheRange) {
    EXPECT_EQ(solve_kepler(0.0, 0.5).eccentric_anomaly, 0.0);
    EXPECT_EQ(solve_kepler(math::PI, 0.5).eccentric_anomaly, math::PI);
    EXPECT_EQ(solve_kepler(-math::PI, 0.9).eccentric_anomaly, -math::PI);
    EXPECT_TRUE(std::isnan(solve_kepler(NaN, 0.5).eccentric_anomaly));
}

double norm(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Every planet of the first systems obeys the two-body problem at many
// moments: the orbit's energy (vis-viva) and angular momentum, whose
// direction is the pole of the orbit's plane given by i and the node; the
// velocity is the time derivative of the position; and after one period the
// planet is back where it was.
TEST(OrbitInSpace, ObeysTheTwoBodyProblem) {
    Generator gen;
    int planets = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const System system = gen.generate(seed);
        const std::vector<OrbitInSpace> orbits = orbits_in_space(system);
        ASSERT_EQ(orbits.size(), system.planets.size());
        for (const OrbitInSpace& o : orbits) {
            ++planets;
            const double a = o.semi_major_axis, P = o.period_days;
            const double n = 2 * M_PI / P, mu = n * n * a * a * a;
            const double pole[3] = {std::sin(o.inclination) * std::sin(o.ascending_node),
                                    -std::sin(o.inclination) * std::cos(o.ascending_node), std::cos(o.inclination)};
            const double h_expected = std::sqrt(mu * a * (1 - o.eccentricity * o.eccentricity));
            for (double t : {0.0, 0.37 * P, -12.5 * P, 1e4, -7.7e5, 3.3e6}) {
                const StateInSpace s = state_at(o, t);
                const double r = norm(s.x, s.y, s.z), v2 = s.vx * s.vx + s.vy * s.vy + s.vz * s.vz;
                EXPECT_NEAR((v2 / 2 - mu / r) / (-mu / (2 * a)), 1.0, 1e-12) << seed;
                EXPECT_GE(r, a * (1 - o.eccentricity) * (1 - 1e-14));
                EXPECT_LE(r, a * (1 + o.eccentricity) * (1 + 1e-14));
                const double h[3] = {s.y * s.vz - s.z * s.vy, s.z * s.vx - s.x * s.vz, s.x * s.vy - s.y * s.vx};
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(h[k] / h_expected, pole[k], 1e-12) << seed << " " << k;
                // Central difference over a ten-thousandth of the period.
                const double dt = P * 1e-4;
                const StateInSpace before = state_at(o, t - dt), after = state_at(o, t + dt);
                const double speed = std::sqrt(v2);
                EXPECT_NEAR((after.x - before.x) / (2 * dt), s.vx, 1e-6 * speed);
                EXPECT_NEAR((after.y - before.y) / (2 * dt), s.vy, 1e-6 * speed);
                EXPECT_NEAR((after.z - before.z) / (2 * dt), s.vz, 1e-6 * speed);
                const StateInSpace later = state_at(o, t + P);
                EXPECT_NEAR(later.x, s.x, 1e-9 * a);
                EXPECT_NEAR(later.y, s.y, 1e-9 * a);
                EXPECT_NEAR(later.z, s.z, 1e-9 * a);
            }
            // At the epoch the planet is at its drawn mean anomaly: a time
            // -M0/n earlier it passes periapsis, at distance a(1 - e), along
            // the direction the node and the argument of periapsis give.
            const double M0 = o.mean_anomaly_at_epoch;
            const double back = -(M0 > M_PI ? M0 - 2 * M_PI : M0) / n;
            const StateInSpace peri = state_at(o, back);
            EXPECT_NEAR(norm(peri.x, peri.y, peri.z) / (a * (1 - o.eccentricity)), 1.0, 1e-9);
            const double w = o.argument_of_periapsis, node = o.ascending_node, i = o.inclination;
            const double dir[3] = {std::cos(w) * std::cos(node) - std::sin(w) * std::cos(i) * std::sin(node),
                                   std::cos(w) * std::sin(node) + std::sin(w) * std::cos(i) * std::cos(node),
                                   std::sin(w) * std::sin(i)};
            const double rp = norm(peri.x, peri.y, peri.z);
            EXPECT_NEAR(peri.x / rp, dir[0], 1e-7);
            EXPECT_NEAR(peri.y / rp, dir[1], 1e-7);
            EXPECT_NEAR(peri.z / rp, dir[2], 1e-7);
        }
    }
    EXPECT_GT(planets, 1000);
}

// The orbit is the planet's own: the model's distance, eccentricity and
// year, and the angles of its own stream, whatever the other planets are.
TEST(OrbitInSpace, EachPlanetDrawsFromItsOwnStream) {
    Generator gen;
    const System system = gen.generate(42);
    ASSERT_GE(system.planets.size(), 3u);
    for (std::size_t k = 0; k < system.planets.size(); ++k) {
        const OrbitInSpace o = orbit_in_space(system, k);
        EXPECT_EQ(o.semi_major_axis, system.planets[k].distance);
        EXPECT_EQ(o.eccentricity, system.planets[k].eccentricity);
        EXPECT_EQ(o.period_days, system.planets[k].year_days);
        OrbitInSpace alone;
        draw_orbit_angles(42, static_cast<std::uint32_t>(k + 1), alone);
        EXPECT_EQ(std::memcmp(&alone.inclination, &o.inclination, 4 * sizeof(double)), 0) << k;
    }
}

// Over many planets the inclinations follow the Rayleigh law of the chosen
// width (mean square 2 sigma^2) and the mutual inclinations of neighbouring
// planets have width 1.5 degrees; the three other angles are uniform over a
// turn (mean pi, mean square 4 pi^2 / 3).
TEST(OrbitInSpace, AnglesFollowTheirLaws) {
    const double sigma = inclination_width();
    EXPECT_NEAR(sigma * 180 / M_PI, 1.5 / std::sqrt(2.0), 1e-12);
    double sum_i2 = 0, sum_mutual2 = 0;
    double sums[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
    int count = 0, pairs = 0;
    for (std::uint32_t seed = 1; seed <= 20000; ++seed) {
        OrbitInSpace o[2];
        for (std::uint32_t planet = 1; planet <= 2; ++planet) {
            OrbitInSpace& x = o[planet - 1];
            draw_orbit_angles(seed, planet, x);
            ASSERT_GE(x.inclination, 0.0);
            ASSERT_LT(x.inclination, 12 * sigma);
            const double angles[3] = {x.ascending_node, x.argument_of_periapsis, x.mean_anomaly_at_epoch};
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(angles[k], 0.0);
                ASSERT_LT(angles[k], 2 * M_PI);
                sums[k] += angles[k];
                squares[k] += angles[k] * angles[k];
            }
            sum_i2 += x.inclination * x.inclination;
            ++count;
        }
        // The angle between the two orbits' poles.
        auto pole = [](const OrbitInSpace& x, int k) {
            return k == 0   ? std::sin(x.inclination) * std::sin(x.ascending_node)
                   : k == 1 ? -std::sin(x.inclination) * std::cos(x.ascending_node)
                            : std::cos(x.inclination);
        };
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += pole(o[0], k) * pole(o[1], k);
        const double mutual = std::acos(std::min(1.0, dot));
        sum_mutual2 += mutual * mutual;
        ++pairs;
    }
    const double width = 1.5 * M_PI / 180;
    EXPECT_NEAR(sum_i2 / count / (2 * sigma * sigma), 1.0, 0.03);
    EXPECT_NEAR(sum_mutual2 / pairs / (2 * width * width), 1.0, 0.04);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(sums[k] / count, M_PI, 0.03) << k;
        EXPECT_NEAR(squares[k] / count, 4 * M_PI * M_PI / 3, 0.15) << k;
    }
}

// What cannot be followed gives NaN in every component, and nothing else
// does.
TEST(OrbitInSpace, UnfollowableOrbitsAndTimesGiveNaN) {
    OrbitInSpace good;
    good.semi_major_axis = 1;
    good.eccentricity = 0.2;
    good.period_days = 365.25;
    draw_orbit_angles(7, 1, good);
    struct Case {
        const char* what;
        double a, e, period, t;
        bool nan;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"ordinary", 1, 0.2, 365.25, 1000, false},
        {"circle", 1, 0, 365.25, -1000, false},
        {"e almost 1", 1, std::nextafter(1.0, 0.0), 365.25, 3, false},
        {"e = 1", 1, 1, 365.25, 0, true},
        {"e < 0", 1, -0.1, 365.25, 0, true},
        {"e NaN", 1, NaN, 365.25, 0, true},
        {"a = 0", 0, 0.2, 365.25, 0, true},
        {"a infinite", inf, 0.2, 365.25, 0, true},
        {"period 0", 1, 0.2, 0, 0, true},
        {"period NaN", 1, 0.2, NaN, 0, true},
        {"t infinite", 1, 0.2, 365.25, inf, true},
        {"t NaN", 1, 0.2, 365.25, NaN, true},
        {"t just under 2^51 periods", 1, 0.2, 1, 0x1p51 - 1, false},
        {"t at 2^51 periods", 1, 0.2, 1, 0x1p51, true},
    };
    for (const Case& c : cases) {
        OrbitInSpace o = good;
        o.semi_major_axis = c.a;
        o.eccentricity = c.e;
        o.period_days = c.period;
        const StateInSpace s = state_at(o, c.t);
        const double v[6] = {s.x, s.y, s.z, s.vx, s.vy, s.vz};
        for (double x : v) EXPECT_EQ(std::isnan(x), c.nan) << c.what;
    }
}

// states_at is state_at for each time, bit for bit.
TEST(OrbitInSpace, ManyTimesAtOnceEqualOneByOne) {
    Generator gen;
    const System system = gen.generate(7);
    const OrbitInSpace o = orbit_in_space(system, 0);
    const std::vector<double> times = {0, 1, -1, 1e5, 123.456, -9.87e6, NaN};
    std::vector<StateInSpace> many(times.size());
    states_at(o, times.data(), times.size(), many.data());
    for (std::size_t k = 0; k < times.size(); ++k) {
        const StateInSpace one = state_at(o, times[k]);
        EXPECT_EQ(std::memcmp(&one, &many[k], sizeof one), 0) << k;
    }
}

}  // namespace
}  // namespace orrery::worlds

namespace orrery::worlds {
namespace {

// The reference seeds' orbits and states at a few times, every double as its
// 16 hex digits of IEEE bits: the file every face of the library (C, C#,
// Python, JavaScript) and every platform is held to, bit for bit.
// ORRERY_ACCEPT_ORBITS=1 writes it afresh when a value changes on purpose.
std::string bits(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(u));
    return buf;
}

std::string reference_text() {
    std::string text =
        "# Orbits in space of the reference seeds, each double as the 16 hex digits of its IEEE bits.\n"
        "# orbit SEED INDEX a e period_days inclination ascending_node argument_of_periapsis mean_anomaly_at_epoch\n"
        "# state SEED INDEX t_days x y z vx vy vz\n";
    Generator gen;
    for (std::uint32_t seed : {0u, 21u, 42u, 1546u, 2450u, 4294967295u}) {
        const System system = gen.generate(seed);
        for (std::size_t k = 0; k < system.planets.size(); ++k) {
            const OrbitInSpace o = orbit_in_space(system, k);
            char who_buf[48];
            std::snprintf(who_buf, sizeof who_buf, "%lu %lu", static_cast<unsigned long>(seed),
                          static_cast<unsigned long>(k));
            const std::string who = who_buf;
            text += "orbit ";
            text += who;
            for (double v : {o.semi_major_axis, o.eccentricity, o.period_days, o.inclination, o.ascending_node,
                             o.argument_of_periapsis, o.mean_anomaly_at_epoch})
                text += ' ' + bits(v);
            text += "\n";
            for (double t : {0.0, 1000.5, -36525.0, 12345678.9}) {
                const StateInSpace s = state_at(o, t);
                text += "state ";
                text += who;
                text += " ";
                text += bits(t);
                for (double v : {s.x, s.y, s.z, s.vx, s.vy, s.vz}) text += ' ' + bits(v);
                text += "\n";
            }
        }
    }
    return text;
}

TEST(OrbitInSpace, ReferenceFileIsCurrent) {
    const std::string path = std::string(ORRERY_GOLDEN_DIR) + "/orbits-in-space.txt";
    const std::string now = reference_text();
    if (const char* accept = std::getenv("ORRERY_ACCEPT_ORBITS"); accept && std::string(accept) == "1") {
        std::ofstream(path, std::ios::binary) << now;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(kept == now) << "the orbits differ from " << path;
}

}  // namespace
}  // namespace orrery::worlds
