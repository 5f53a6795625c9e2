"""Orbits in space from Python: every orbit and state of the reference file
(the C++ library's values) bit for bit, vectorised over arrays of times of
any shape, and what the arrays hold."""

import numpy
import pytest

import orrery
from conftest import GOLDEN_DIR

ORBIT_KEYS = ["semi_major_axis", "eccentricity", "period_days", "inclination", "ascending_node",
              "argument_of_periapsis", "mean_anomaly_at_epoch"]


def from_bits(hex_digits):
    return numpy.array([int(hex_digits, 16)], dtype=numpy.uint64).view(numpy.float64)[0]


def reference():
    """{(seed, index): (orbit values, [(t, state values)])} from orbits-in-space.txt."""
    table = {}
    for line in (GOLDEN_DIR / "orbits-in-space.txt").read_text().splitlines():
        if line.startswith("#"):
            continue
        kind, seed, index, *values = line.split()
        entry = table.setdefault((int(seed), int(index)), [None, []])
        doubles = [from_bits(v) for v in values]
        if kind == "orbit":
            entry[0] = doubles
        else:
            entry[1].append((doubles[0], doubles[1:]))
    return table


def same_bits(a, b):
    return numpy.array(a, dtype=numpy.float64).view(numpy.uint64).tolist() == \
        numpy.array(b, dtype=numpy.float64).view(numpy.uint64).tolist()


def test_orbits_and_states_are_the_libraries_bit_for_bit():
    table = reference()
    assert len(table) > 30
    systems = {}
    for (seed, index), (orbit, states) in table.items():
        s = systems.setdefault(seed, orrery.system(seed))
        planet = s.planets[index]
        got = planet.orbit_in_space
        assert list(got) == ORBIT_KEYS
        assert same_bits([got[k] for k in ORBIT_KEYS], orbit), (seed, index)
        # All of the planet's times at once, as one array.
        times = numpy.array([t for t, _ in states])
        positions, velocities = planet.states_at(times)
        assert positions.shape == velocities.shape == (len(states), 3)
        assert positions.dtype == velocities.dtype == numpy.float64
        for k, (_, want) in enumerate(states):
            assert same_bits(list(positions[k]) + list(velocities[k]), want), (seed, index, k)


def test_times_of_any_shape_give_the_same_values_in_that_shape():
    planet = orrery.system(42).planets[2]
    times = numpy.linspace(-5000.0, 5000.0, 24)
    flat_p, flat_v = planet.states_at(times)
    grid_p, grid_v = planet.states_at(times.reshape(2, 3, 4))
    assert grid_p.shape == grid_v.shape == (2, 3, 4, 3)
    assert same_bits(grid_p.reshape(24, 3), flat_p) and same_bits(grid_v.reshape(24, 3), flat_v)
    # A single number gives a single position; a list works as an array;
    # integer times are taken as days.
    one_p, one_v = planet.states_at(1234.0)
    assert one_p.shape == one_v.shape == (3,)
    assert same_bits(one_p, planet.states_at([1234.0])[0][0])
    assert same_bits(planet.states_at(numpy.array([10, 20]))[0], planet.states_at([10.0, 20.0])[0])
    empty_p, _ = planet.states_at(numpy.array([]))
    assert empty_p.shape == (0, 3)


def test_the_positions_lie_on_the_orbit_and_a_time_that_is_not_finite_gives_nan():
    planet = orrery.system(7).planets[0]
    orbit = planet.orbit_in_space
    a, e = orbit["semi_major_axis"], orbit["eccentricity"]
    positions, _ = planet.states_at(numpy.linspace(0.0, 10 * orbit["period_days"], 1001))
    r = numpy.linalg.norm(positions, axis=1)
    assert numpy.all(r >= a * (1 - e) * (1 - 1e-14)) and numpy.all(r <= a * (1 + e) * (1 + 1e-14))
    p, v = planet.states_at([numpy.nan, numpy.inf, 0.0])
    assert numpy.isnan(p[:2]).all() and numpy.isnan(v[:2]).all() and not numpy.isnan(p[2]).any()


def test_a_time_that_is_not_a_number_is_refused():
    with pytest.raises(TypeError):
        orrery.system(7).planets[0].states_at("tomorrow")
