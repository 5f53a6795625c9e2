"""Many systems as pandas frames: the same values as orrery-lab's CSV and JSON,
whatever the thread count, and find with orrery-lab find's criteria."""

import io
import json
import re

import numpy as np
import pytest

import orrery

pd = pytest.importorskip("pandas")

STAR_FIELDS = ["mass_ratio", "luminosity_ratio", "main_sequence_life", "age", "ecosphere_radius", "greenhouse_radius"]


def assert_same_column(got, want, name):
    """Ints as equal ints; doubles bit for bit, NaN where the other has NaN (an empty CSV cell, a JSON null)."""
    got, want = np.asarray(got), np.asarray(want)
    assert got.shape == want.shape, name
    if want.dtype.kind == "f":
        assert got.dtype == np.float64, name
        assert (np.isnan(got) == np.isnan(want)).all(), name
        both = ~np.isnan(want)
        bad = np.flatnonzero(got[both].view(np.uint64) != want[both].view(np.uint64))
        assert bad.size == 0, f"{name}: row {np.flatnonzero(both)[bad[0]]}: {got[both][bad[0]]!r} != {want[both][bad[0]]!r}"
    else:
        assert got.dtype == np.int64 and want.dtype.kind in "iu", name
        assert (got == want).all(), name


def assert_same_frame(got, want):
    assert list(got.columns) == list(want.columns)
    assert list(got.dtypes) == list(want.dtypes)
    for name in got.columns:
        if name == "kind":
            assert (got[name] == want[name]).all()
        else:
            assert_same_column(got[name], want[name], name)


@pytest.fixture(scope="module")
def frame_0_1999():
    return orrery.planets_frame(range(0, 2000), threads=2)


def test_planets_frame_is_the_csv_of_batch_value_for_value(frame_0_1999, lab):
    csv = pd.read_csv(io.StringIO(lab("batch", "--seeds", "0..1999", "--format", "csv", "--threads", "2")),
                      float_precision="round_trip", keep_default_na=False, na_values=[""])
    frame = frame_0_1999
    star_columns = ["star_" + f for f in STAR_FIELDS]
    # The CSV ends each row with its star; the frame puts the star first.
    assert list(csv.columns[:3]) == ["seed", "number", "kind"] and list(csv.columns[-6:]) == star_columns
    assert list(frame.columns) == ["seed", "number", "kind"] + star_columns + list(csv.columns[3:-6]) + ["esi"]
    assert len(frame) == len(csv) > 2000
    assert frame["kind"].dtype == "category" and list(frame["kind"].cat.categories) == ["rocky", "gas giant"]
    assert (frame["kind"].astype(str) == csv["kind"]).all()
    for name in csv.columns:
        if name != "kind":
            assert_same_column(frame[name], csv[name], name)
    # A gas giant's surface is NaN, and only there.
    giants = frame["is_gas_giant"] == 1
    assert giants.any() and (~giants).any()
    assert frame.loc[giants, "surface_temp"].isna().all() and frame.loc[~giants, "surface_temp"].notna().all()


def test_star_columns_and_stars_frame_are_the_json_stars(frame_0_1999, lab):
    systems = [json.loads(line) for line in lab("batch", "--seeds", "0..1999").splitlines()]
    stars = orrery.stars_frame(range(0, 2000))
    assert list(stars.columns) == ["seed"] + STAR_FIELDS + ["planet_count"]
    assert_same_column(stars["seed"], [s["seed"] for s in systems], "seed")
    assert_same_column(stars["planet_count"], [len(s["planets"]) for s in systems], "planet_count")
    for name in STAR_FIELDS:
        assert_same_column(stars[name], [float(s["star"][name]) for s in systems], name)

    # Every planet row carries its own system's star.
    rows = frame_0_1999[["seed"] + ["star_" + f for f in STAR_FIELDS]].drop_duplicates("seed")
    assert_same_column(rows["seed"], stars["seed"], "seed")
    for name in STAR_FIELDS:
        assert_same_column(rows["star_" + name], stars[name], name)


@pytest.mark.parametrize("threads", [1, 3, 7])
def test_frame_does_not_depend_on_threads(frame_0_1999, threads):
    assert_same_frame(orrery.planets_frame(range(0, 2000), threads=threads), frame_0_1999)


@pytest.mark.parametrize("seeds", [
    "0..1999",
    (s for s in range(0, 2000)),
    np.arange(0, 2000, dtype=np.uint32),
])
def test_every_way_of_naming_seeds_gives_the_same_frame(frame_0_1999, seeds):
    assert_same_frame(orrery.planets_frame(seeds), frame_0_1999)


def test_seeds_come_out_in_the_order_given(frame_0_1999):
    order = [1999, 5, 5, 0, 4294967295, 1000]
    frame = orrery.planets_frame(order, threads=2)
    assert list(frame["seed"].drop_duplicates()) == [1999, 5, 0, 4294967295, 1000]
    assert list(orrery.stars_frame(order)["seed"]) == order
    assert [s.seed for s in orrery.systems(order)] == order
    # A stepped range, and one going down.
    assert list(orrery.stars_frame(range(1999, -1, -250))["seed"]) == list(range(1999, -1, -250))
    assert [s.seed for s in orrery.systems(range(4294967295, 4294967200, -40))] == [4294967295, 4294967255, 4294967215]
    by_seed = frame_0_1999.set_index(["seed", "number"])
    again = frame[frame["seed"] < 2000].drop_duplicates(["seed", "number"]).set_index(["seed", "number"])
    assert_same_frame(again, by_seed.loc[again.index])


def test_systems_are_the_frame_and_come_lazily(frame_0_1999):
    it = orrery.systems(range(0, 2000), threads=2)
    assert it.__length_hint__() == 2000
    first = next(it)
    assert first.seed == 0 and it.__length_hint__() == 1999
    rows = [(s.seed, p.number, p.distance) for s in [first, *it] for p in s.planets]
    assert rows == list(zip(frame_0_1999["seed"], frame_0_1999["number"], frame_0_1999["distance"]))
    with pytest.raises(StopIteration):
        next(it)
    # A loop over every seed there is stops as soon as it likes.
    assert next(orrery.systems(range(2**32))).seed == 0


def test_no_seeds_give_empty_frames_with_every_column(frame_0_1999):
    for empty in (range(0), [], range(5, 5)):
        frame = orrery.planets_frame(empty)
        assert len(frame) == 0
        assert list(frame.columns) == list(frame_0_1999.columns)
        assert list(frame.dtypes) == list(frame_0_1999.dtypes)
        assert len(orrery.stars_frame(empty)) == 0 and list(orrery.systems(empty)) == []
        assert len(orrery.find(empty)) == 0


FIND_CASES = [
    # (seeds, keyword arguments, orrery-lab find options)
    ("1735689600..1735699999", {}, []),
    ("0..1999", {"temp_c": "-20:50", "gravity": (0.5, None), "allow_runaway": True},
     ["--temp-c", "-20:50", "--gravity", "0.5:", "--allow-runaway"]),
    ("0..1999", {"temp_c": None, "gravity": ":", "pressure": [None, None], "hydrosphere": "0:"},
     ["--temp-c", ":", "--gravity", ":", "--pressure", ":", "--hydrosphere", "0:"]),
    ("0..1999", {"pressure": (0, 0.001), "allow_runaway": False, "temp_c": (-300, 1000), "gravity": ":",
                 "hydrosphere": ":"},
     ["--pressure", "0:0.001", "--temp-c", "-300:1000", "--gravity", ":", "--hydrosphere", ":"]),
    ("1735689600..1735699999", {"limit": 5}, ["--limit", "5"]),
    # Of the worlds: air to breathe, a giant with a large moon.
    ("0..1999", {"no_defaults": True, "breathable": True}, ["--no-defaults", "--breathable"]),
    ("0..1999", {"no_defaults": True, "kind": "gas giant", "moon_mass": (0.01, None)},
     ["--no-defaults", "--kind", "gas-giant", "--moon-mass", "0.01:"]),
]


@pytest.mark.parametrize("seeds, kwargs, options", FIND_CASES)
def test_find_finds_what_the_lab_finds(seeds, kwargs, options, lab):
    found = orrery.find(seeds, threads=2, **kwargs)
    lines = lab("find", "--seeds", seeds, "--format", "jsonl", *options).splitlines()
    want = [json.loads(line) for line in lines]
    assert len(found) == len(want) > 0
    assert list(zip(found["seed"], found["number"])) == [(w["seed"], w["planet"]["number"]) for w in want]
    # The rows are the planets' rows of planets_frame.
    every = orrery.planets_frame(sorted(set(found["seed"]))).set_index(["seed", "number"])
    assert_same_frame(found.set_index(["seed", "number"]), every.loc[list(zip(found["seed"], found["number"]))])


# Criteria checked against the frame itself: the planets whose values lie in
# the intervals, in the units the criteria name.
FRAME_CASES = [
    ({"no_defaults": True, "kind": "gas giant", "distance": ":1"},
     lambda f: (f.is_gas_giant == 1) & (f.distance <= 1)),
    ({"kind": "any", "no_defaults": True, "mass": (0.5, 2), "star_mass": "1:"},
     lambda f: f.mass.mul(orrery.EARTH_MASSES_PER_SOLAR_MASS).between(0.5, 2) & (f.star_mass_ratio >= 1)),
    ({"no_defaults": True, "year": (None, 0.5), "day": "10:30", "eccentricity": "0.1:", "radius": [2000, 7000]},
     lambda f: (f.year_days / 365.25 <= 0.5) & f.day_hours.between(10, 30) & (f.eccentricity >= 0.1)
     & f.radius.between(2000, 7000)),
    # Rocky, and no runaway greenhouse where the report marks one: on a planet
    # with an atmosphere (the model's flag is set on airless planets too).
    ({"temp_c": None, "gravity": None, "pressure": None, "hydrosphere": None},
     lambda f: (f.is_gas_giant == 0) & ~((f.runaway_greenhouse != 0) & (f.surface_pressure > 1e-5))),
    ({"temp_c": "-20:50", "allow_runaway": True, "gravity": (None, None), "pressure": ":", "hydrosphere": ":"},
     lambda f: (f.is_gas_giant == 0) & (f.surface_temp - 273.0).between(-20, 50)),
]


@pytest.mark.parametrize("kwargs, wanted", FRAME_CASES)
def test_find_finds_the_planets_the_frame_says_meet_the_criteria(frame_0_1999, kwargs, wanted):
    found = orrery.find(range(0, 2000), **kwargs)
    want = frame_0_1999[wanted(frame_0_1999)].reset_index(drop=True)
    assert len(want) > 0
    assert_same_frame(found, want)


def test_find_takes_every_criterion_of_the_lab(lab):
    """Each option of orrery-lab find that is a criterion is a keyword of find, listed in its help."""
    # --param and --params set the model's parameters, not criteria.
    # --observables adds values to find's lines; it chooses no planet.
    not_criteria = {"help", "seeds", "seeds-from", "limit", "format", "threads", "output", "quiet", "param", "params",
                    "observables"}
    options = set(re.findall(r"--([a-z][a-z-]*)", lab("find", "--help"))) - not_criteria
    assert options
    listed = set(re.findall(r"^    ([a-z_]+): .*\(default", orrery.find.__doc__, re.M))
    assert {o.replace("-", "_") for o in options} <= listed
    assert {"kind", "allow_runaway", "no_defaults", "temp_c", "star_mass"} <= listed
    for keyword in listed:  # each is taken (an unknown one raises TypeError)
        value = "any" if keyword == "kind" else (True if keyword in ("allow_runaway", "no_defaults", "breathable")
                                                 else None)
        orrery.find([42], **{keyword: value})


def test_observables_are_the_columns_of_find_observables(lab):
    """planets_frame(observables=True): the plain frame, then the four observables of
    orrery-lab find --observables, value for value, with their units."""
    plain = orrery.planets_frame(range(0, 300))
    frame = orrery.planets_frame(range(0, 300), observables=True)
    names = ["radius_earth", "period_days", "insolation_earth", "equilibrium_temp"]
    assert list(frame.columns) == list(plain.columns) + names
    assert_same_frame(frame[list(plain.columns)], plain)
    rows = pd.read_csv(io.StringIO(lab("find", "--seeds", "0..299", "--no-defaults", "--format", "csv",
                                       "--observables")), float_precision="round_trip")
    assert len(rows) == len(frame)
    for name in names:
        assert list(frame[name]) == list(rows[name]), name
    assert frame["radius_earth"].iloc[0] == frame["radius"].iloc[0] / 6378.1
    assert {frame.attrs["units"][n] for n in names} == {"Earth radii", "days", "Earth insolation", "kelvin"}
    with pytest.raises(TypeError):
        orrery.planets_frame([1], observables="yes")
    pieces = list(orrery.planets_frame(range(0, 300), chunksize=100, observables=True))
    assert_same_frame(pd.concat(pieces, ignore_index=True), frame)
