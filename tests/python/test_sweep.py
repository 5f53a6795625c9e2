"""orrery.sweep: the table orrery-census --sweep writes, as a frame of the same
doubles; the Sobol sequence behind a Sobol sample against Debian's
scipy.stats.qmc; sweeps and parameters that are not ones."""

import json
import os
import subprocess

import numpy as np

import pytest

import orrery

pandas = pytest.importorskip("pandas")

SWEEPS = {
    "grid": {"kind": "grid",
             "parameters": {"dust_density": [0.001, 0.003],
                            "gas_to_dust": {"from": 30, "to": 90, "count": 3}}},
    "sobol": {"kind": "sobol", "points": 5,
              "parameters": {"dust_density": {"from": 0.001, "to": 0.004},
                             "eccentricity_exponent": {"from": 0.05, "to": 0.2}}},
}
# Rocky planets from -50 to 50 degrees C: several in some systems, so that the
# spread of the planets per system counts.
CRITERIA = {"no_defaults": True, "kind": "rocky", "temp_c": "-50:50"}
CENSUS_CRITERIA = ["--no-defaults", "--kind", "rocky", "--temp-c", "-50:50"]


def census_table(tmp_path, sweep, seeds, more=()):
    program = os.environ.get("ORRERY_CENSUS")
    if not program:
        pytest.skip("ORRERY_CENSUS (the path of orrery-census) is not set")
    path = tmp_path / "sweep.json"
    path.write_text(json.dumps(sweep))
    out = tmp_path / "out"
    subprocess.run([program, "--seeds", seeds, "-o", str(out), "--sweep", str(path), "--threads", "2",
                    *CENSUS_CRITERIA, *more], check=True, capture_output=True)
    # round_trip: pandas' own reading of a decimal is not always the nearest double.
    return pandas.read_csv(out / "points.csv", dtype={"parameters": str}, float_precision="round_trip"), out


@pytest.mark.parametrize("kind", sorted(SWEEPS))
def test_sweep_frame_holds_the_doubles_of_the_census_table(tmp_path, kind):
    table, out = census_table(tmp_path, SWEEPS[kind], "1..800")
    frame = orrery.sweep(SWEEPS[kind], "1..800", threads=2, **CRITERIA)
    assert list(frame.columns) == list(table.columns)
    assert len(frame) == len(table) == (6 if kind == "grid" else 5)
    for column in frame.columns:
        if frame[column].dtype == object:
            assert list(frame[column]) == list(table[column]), column
        else:
            # Bit for bit: the same doubles, not merely close ones.
            assert np.array_equal(frame[column].to_numpy(dtype=float), table[column].to_numpy(dtype=float)), column
    assert (frame["matching_planets_squared"] > frame["matching_planets"]).any(), "no system with two matches"
    assert frame.attrs["sweep"] == (out / "sweep.json").read_text()
    assert frame.attrs["kind"] == kind
    # A sweep file's path reads as its object does.
    path = tmp_path / "again.json"
    path.write_text(json.dumps(SWEEPS[kind]))
    assert orrery.sweep(str(path), "1..800", threads=1, **CRITERIA).equals(frame)


def test_sweep_points_start_from_the_parameters_given(tmp_path):
    sweep = {"kind": "grid", "parameters": {"dust_density": [0.0015, 0.0025]}}
    table, _ = census_table(tmp_path, sweep, "1..300", ["--param", "critical_mass=2e-5"])
    frame = orrery.sweep(sweep, range(1, 301), parameters={"critical_mass": 2e-5}, **CRITERIA)
    assert list(frame["parameters"]) == list(table["parameters"])
    assert np.array_equal(frame["share"].to_numpy(), table["share"].to_numpy())
    plain = orrery.sweep(sweep, range(1, 301), **CRITERIA)
    assert list(plain["parameters"]) != list(frame["parameters"])


def test_sobol_points_are_scipys_unscrambled_sequence_bit_for_bit():
    qmc = pytest.importorskip("scipy.stats.qmc")
    for dimensions in range(1, 13):
        mine = np.array(orrery.sobol_points(4096, dimensions))
        theirs = qmc.Sobol(dimensions, scramble=False).random(4096)
        assert np.array_equal(mine, theirs), dimensions


@pytest.mark.parametrize("count, dimensions, error, message", [
    (-1, 2, ValueError, "sobol_points: the count is 0 or more, not -1"),
    (2, 13, ValueError, "a Sobol point has 1 to 12 dimensions, not 13"),
    (2, 0, ValueError, "a Sobol point has 1 to 12 dimensions, not 0"),
    (True, 2, TypeError, "sobol_points: count is an int, not True"),
    (2.0, 2, TypeError, "sobol_points: count is an int, not 2.0"),
    (2, "2", TypeError, "sobol_points: dimensions is an int, not '2'"),
])
def test_sobol_points_refuse_what_is_not_a_count_or_a_dimension(count, dimensions, error, message):
    with pytest.raises(error) as caught:
        orrery.sobol_points(count, dimensions)
    assert str(caught.value) == message
    assert orrery.sobol_points(np.int64(0), 3) == []


@pytest.mark.parametrize("plan, parameters, error, message", [
    ({"kind": "grid", "parameters": {"dust_density": [0.5]}}, None, ValueError,
     "not a sweep: point 1 (dust_density=0.5): dust_density 0.5 is out of range: it must be from 0.0001 to 0.02"),
    ({"kind": "grid"}, None, ValueError, "not a sweep: the sweep needs \"parameters\""),
    ({"kind": "grid", "parameters": {"gas_to_dust": [40]}}, {"dust": 0.003}, ValueError,
     "'dust' is not a parameter (the parameters are star_mass_min, "),
    ({"kind": "grid", "parameters": {"gas_to_dust": [40]}}, {"dust_density": "0.003"}, TypeError,
     "dust_density is a number, not str"),
    ({"kind": "grid", "parameters": {"gas_to_dust": [40]}}, {"dust_density": True}, TypeError,
     "dust_density is a number, not bool"),
    ({"kind": "grid", "parameters": {"gas_to_dust": [40]}}, {"star_mass_max": 2.0}, ValueError,
     "star_mass_max 2 is out of range: it must be from 0.6 to 1.3 solar masses"),
    ({"kind": "grid", "parameters": {"gas_to_dust": [40]}}, [("dust_density", 0.003)], TypeError,
     "parameters are a dict of name -> value, not list"),
    (42, None, TypeError, "a sweep is a dict (the sweep file's object) or a file's path, not int"),
])
def test_bad_sweeps_and_parameters_are_refused_with_the_reason(plan, parameters, error, message):
    with pytest.raises(error) as raised:
        orrery.sweep(plan, range(1, 3), parameters=parameters)
    assert str(raised.value).startswith(message), str(raised.value)
