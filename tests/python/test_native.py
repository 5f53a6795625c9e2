"""The package as a Python user expects it: bytes are not seeds, a frame that
cannot fit is refused up front and can be had in chunks, help() shows real
signatures, messages use Python's names, the objects pickle, and the frame
carries the ESI and every column's unit."""

import copy
import inspect
import math
import multiprocessing
import pickle
import pydoc
import time

import numpy as np
import pytest

import orrery

from conftest import GOLDEN_SEEDS, bits

pd = pytest.importorskip("pandas")


# ---------------------------------------------------------------------------
# Bytes are not seeds

BYTES = [b"1..3", bytearray(b"1..3"), memoryview(b"1..3"), b"", b"\x05"]


@pytest.mark.parametrize("value", BYTES, ids=repr)
def test_bytes_are_not_seeds_anywhere(value):
    calls = [
        lambda: orrery.systems(value),
        lambda: orrery.planets_frame(value),
        lambda: orrery.planets_frame(value, chunksize=10),
        lambda: orrery.stars_frame(value),
        lambda: orrery.stars_frame(value, chunksize=10),
        lambda: orrery.find(value),
        lambda: orrery.system(value),
    ]
    for call in calls:
        with pytest.raises(TypeError, match="bytes|bytearray|memoryview"):
            call()


def test_other_text_arguments_want_str_not_bytes():
    with pytest.raises(TypeError, match="a moment is a str"):
        orrery.system_at(b"2024-06-01 12:00:00")
    with pytest.raises(TypeError):
        orrery.find(range(3), temp_c=b"0:30")
    with pytest.raises(TypeError):
        orrery.find(range(3), kind=b"rocky")


def test_a_str_names_seeds_and_ranges_in_order():
    assert [s.seed for s in orrery.systems("9,1..3,9")] == [9, 1, 2, 3, 9]
    assert list(orrery.stars_frame("4294967295,0")["seed"]) == [4294967295, 0]
    with pytest.raises(ValueError, match="empty item"):
        orrery.systems("1,,2")


# ---------------------------------------------------------------------------
# Memory: refused up front, or taken in chunks

def test_a_frame_beyond_the_memory_available_is_refused_at_once():
    start = time.monotonic()
    with pytest.raises(MemoryError, match=r"4294967296 systems would take about [\d.]+ TB .*chunksize"):
        orrery.planets_frame(range(2**32))
    with pytest.raises(MemoryError, match="a stars frame of 4294967296 systems"):
        orrery.stars_frame("0..4294967295")
    # Nothing was made: the refusal costs no more than reading the arguments.
    assert time.monotonic() - start < 1.0


def test_the_refusal_follows_the_memory_available(monkeypatch):
    # A machine with 1 MB to spare: 1000 systems (about 3.6 MB of frame) do
    # not fit, 100 (about 0.36 MB) do; in chunks of 100, so do the 1000.
    monkeypatch.setattr(orrery, "_memory_available", lambda: 1_000_000)
    with pytest.raises(MemoryError, match=r"1000 systems would take about 3\.\d MB .* than the 1\.0 MB"):
        orrery.planets_frame(range(1000))
    assert len(orrery.planets_frame(range(100))) > 100
    assert sum(len(f) for f in orrery.planets_frame(range(1000), chunksize=100)) > 1000
    # Where the memory cannot be told, nothing is refused.
    monkeypatch.setattr(orrery, "_memory_available", lambda: None)
    assert len(orrery.planets_frame(range(1000), threads=2)) > 1000


def test_the_memory_available_is_this_machines():
    available = orrery._memory_available()
    with open("/proc/meminfo") as f:
        total = next(int(line.split()[1]) * 1024 for line in f if line.startswith("MemTotal:"))
    assert available is not None and 0 < available <= total


@pytest.fixture(scope="module")
def frame_0_999():
    return orrery.planets_frame(range(1000), threads=2)


@pytest.mark.parametrize("seeds, chunksize", [
    (range(1000), 300),                  # the last chunk shorter
    (range(1000), 1000),                 # one chunk
    (range(1000), 5000),                 # larger than the seeds
    ("0..99,100..499,500..999", 350),    # chunks across the parts of a str
    ((s for s in range(1000)), 128),     # a generator, read a chunk at a time
    (np.arange(1000), 999),
])
def test_chunks_are_the_frame_in_pieces_of_consecutive_systems(frame_0_999, seeds, chunksize):
    chunks = list(orrery.planets_frame(seeds, threads=2, chunksize=chunksize))
    systems = [c["seed"].nunique() for c in chunks]
    assert all(n == chunksize for n in systems[:-1]) and 0 < systems[-1] <= chunksize
    whole = pd.concat(chunks, ignore_index=True)
    pd.testing.assert_frame_equal(whole, frame_0_999)
    assert all(c.attrs["units"] == frame_0_999.attrs["units"] for c in chunks)


def test_star_chunks_and_a_descending_range():
    chunks = list(orrery.stars_frame(range(999, -1, -7), chunksize=40))
    pd.testing.assert_frame_equal(pd.concat(chunks, ignore_index=True), orrery.stars_frame(range(999, -1, -7)))


def test_chunked_arguments_are_checked_when_called_not_when_read():
    for bad, error in [((range(10), 0), ValueError), ((range(10), 2.5), TypeError), ((range(10), True), TypeError),
                       ((range(-1, 10), 5), ValueError), (("5..3", 5), ValueError), ((7, 5), TypeError)]:
        seeds, chunksize = bad
        with pytest.raises(error):
            orrery.planets_frame(seeds, chunksize=chunksize)
    with pytest.raises(ValueError, match="from 1 to 1024"):
        orrery.planets_frame(range(10), threads=0, chunksize=5)
    # The whole seed space in chunks is fine: it is never spelled out.
    first = next(orrery.planets_frame(range(2**32), chunksize=3))
    assert list(first["seed"].unique()) == [0, 1, 2]


# ---------------------------------------------------------------------------
# help() as a Python user expects it

PUBLIC_CALLS = [
    ("system", ["seed", "parameters", "knobs"]),
    ("system_at", ["moment", "parameters", "knobs"]),
    ("systems", ["seeds", "threads", "parameters", "knobs"]),
    ("planets_frame", ["seeds", "threads", "chunksize", "observables", "parameters", "knobs"]),
    ("stars_frame", ["seeds", "threads", "chunksize", "parameters", "knobs"]),
    ("moons_frame", ["seeds", "threads"]),
    ("sweep", ["plan", "seeds", "threads", "parameters", "criteria"]),
    ("sobol_points", ["count", "dimensions"]),
    ("class_set", ["seeds"]),
    ("find", ["seeds", "threads", "limit", "parameters", "criteria"]),
    ("share_with_interval", ["hits", "trials"]),
    ("rate_with_interval", ["events", "exposure"]),
    ("per_system_with_interval", ["events", "squares", "systems", "systems_with_events"]),
    ("rates_of", ["systems", "matching_systems", "matching_planets", "star_mass_from", "star_mass_to",
                  "matching_planets_squared"]),
]


@pytest.mark.parametrize("name, parameters", PUBLIC_CALLS)
def test_help_shows_real_signatures_and_docstrings(name, parameters):
    call = getattr(orrery, name)
    assert list(inspect.signature(call).parameters) == parameters
    text = pydoc.render_doc(call, renderer=pydoc.plaintext)
    for leak in ("PyCapsule", "handle", "_orrery", "self:"):
        assert leak not in text, f"{name}: {leak!r} in\n{text}"
    assert f"{name}(" + parameters[0] in text
    assert len(inspect.getdoc(call).splitlines()) >= 5, text


def test_help_on_the_classes_names_their_fields_with_units():
    for cls in (orrery.System, orrery.Planet, orrery.Star):
        text = pydoc.render_doc(cls, renderer=pydoc.plaintext)
        assert "PyCapsule" not in text and "handle" not in text, text
    planet = pydoc.render_doc(orrery.Planet, renderer=pydoc.plaintext)
    assert "Semi-major axis of the orbit, AU." in planet and "Surface temperature, kelvin" in planet
    system = pydoc.render_doc(orrery.System, renderer=pydoc.plaintext)
    assert "to_json(self: orrery.System, pretty: bool = False) -> str" in system
    assert "to_dict(self: orrery.System) -> dict" in system and "-> object" not in system


# ---------------------------------------------------------------------------
# Messages in Python's words

@pytest.mark.parametrize("kwargs, words, not_words", [
    ({"hydrosphere": "150:200"}, ["hydrosphere 150:200 is out of reach", "between 0 and 100"], []),
    ({"eccentricity": (2, 3)}, ["eccentricity 2:3 is out of reach"], []),
    ({"temp_c": "-500:-300"}, ["temp_c -500:-300", "never below -273"], ["temp-c"]),
    ({"no_defaults": True, "distance": (None, -1)}, ["distance :-1"], []),
    ({"no_defaults": True, "star_mass": "-2:-1"}, ["star_mass -2:-1"], ["star-mass"]),
    ({"kind": "gas giant"}, ["no surface", "temp_c, gravity, pressure, hydrosphere"], ["temp-c", "--"]),
    ({"kind": "giant"}, ['"rocky", "gas giant" or "any"'], ["gas-giant"]),
])
def test_criteria_errors_name_keywords_and_kinds_as_python_spells_them(kwargs, words, not_words):
    with pytest.raises(ValueError) as raised:
        orrery.find(range(3), **kwargs)
    message = str(raised.value)
    for w in words:
        assert w in message, message
    for w in not_words:
        assert w not in message, message


# ---------------------------------------------------------------------------
# Pickling and copying

def assert_same_system(a, b):
    assert a.seed == b.seed and a.report() == b.report() and a.to_json() == b.to_json()
    for name in ("mass_ratio", "luminosity_ratio", "main_sequence_life", "age", "ecosphere_radius",
                 "greenhouse_radius"):
        assert bits(getattr(a.star, name)) == bits(getattr(b.star, name))
    assert len(a.planets) == len(b.planets)
    for p, q in zip(a.planets, b.planets):
        assert p.to_dict() == q.to_dict()
        assert [bits(v) for v in p.to_dict().values() if isinstance(v, float)] == \
               [bits(v) for v in q.to_dict().values() if isinstance(v, float)]


@pytest.mark.parametrize("seed", GOLDEN_SEEDS)
def test_systems_planets_and_stars_pickle_and_copy_to_the_bit(seed):
    s = orrery.system(seed)
    for protocol in range(2, pickle.HIGHEST_PROTOCOL + 1):
        again = pickle.loads(pickle.dumps(s, protocol))
        assert again == s and hash(again) == hash(s)
        assert_same_system(again, s)
    for copied in (copy.copy(s), copy.deepcopy(s)):
        assert copied == s
        assert_same_system(copied, s)
    star = pickle.loads(pickle.dumps(s.star))
    assert star == s.star and repr(star) == repr(s.star)
    planets = pickle.loads(pickle.dumps(s.planets))
    assert planets == s.planets
    assert [repr(p) for p in planets] == [repr(p) for p in s.planets]
    # A gas giant keeps having no surface.
    assert [p.surface_temp is None for p in planets] == [p.is_gas_giant == 1 for p in s.planets]


def test_equality_is_of_values_not_of_objects():
    a, b = orrery.system(7), orrery.system(7)
    assert a == b and a is not b and len({a, b}) == 1
    assert a != orrery.system(8) and a.star != orrery.system(8).star
    assert a.planets[0] == b.planets[0] and a.planets[0] != a.planets[1]
    assert (a == 7) is False


def test_a_damaged_pickle_is_refused():
    layout, seed, star, planets = orrery.system(3).__getstate__()
    for state in [(layout + 1, seed, star, planets), (layout, seed, star[:-1], planets),
                  (layout, seed, star, [planets[0][:-1]]), (layout, seed)]:
        with pytest.raises((ValueError, TypeError)):
            orrery.System.__new__(orrery.System).__setstate__(state)


def _planets_of(seed):
    s = orrery.system(seed)
    return s, s.planets[0], s.star


def test_a_multiprocessing_pool_moves_systems_both_ways():
    seeds = [0, 42, 4294967295]
    systems = [orrery.system(s) for s in seeds]
    # A fresh interpreter per worker: each object crosses by pickle alone.
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        back = pool.map(_planets_of, seeds)
        echoed = pool.map(copy.copy, systems)
    for (s, first, star), want, echo in zip(back, systems, echoed):
        assert s == want and first == want.planets[0] and star == want.star
        assert_same_system(echo, want)


# ---------------------------------------------------------------------------
# The ESI column and the units

def esi(radius, density, escape_cm_s, temp):
    """The Earth Similarity Index as Schulze-Makuch et al. (2011) publish it, in Python's own pow."""
    terms = [(radius, 6378.0, 0.57), (density, 5.51, 1.07), (escape_cm_s / 100000.0, 11.19, 0.70),
             (temp, 288.0, 5.58)]
    return math.prod((1 - abs((x - x0) / (x + x0))) ** (w / 4) for x, x0, w in terms)


def test_esi_is_a_column_nan_only_for_gas_giants(frame_0_999):
    f = frame_0_999
    assert f.columns[-1] == "esi" and f["esi"].dtype == np.float64
    giants = f["is_gas_giant"] == 1
    assert f.loc[giants, "esi"].isna().all() and f.loc[~giants, "esi"].notna().all()
    rocky = f[~giants]
    want = np.array([esi(*row) for row in rocky[["radius", "density", "escape_velocity", "surface_temp"]].values])
    assert np.allclose(rocky["esi"], want, rtol=1e-14, atol=0)
    assert ((rocky["esi"] >= 0) & (rocky["esi"] <= 1)).all()
    # Earth-like worlds resemble Earth.
    assert orrery.find(range(1000))["esi"].min() > 0.8


def test_every_column_has_its_unit(frame_0_999):
    units = frame_0_999.attrs["units"]
    assert list(units) == list(frame_0_999.columns)
    expected = {"seed": "", "kind": "", "star_mass_ratio": "solar masses", "star_age": "years",
                "star_ecosphere_radius": "AU", "distance": "AU", "mass": "solar masses", "radius": "km",
                "density": "g/cm3", "year_days": "days", "day_hours": "hours", "axial_tilt": "degrees",
                "escape_velocity": "cm/s", "surface_pressure": "millibars", "surface_temp": "kelvin",
                "boiling_point": "kelvin", "hydrosphere": "fraction of the surface", "esi": ""}
    assert {k: units[k] for k in expected} == expected
    stars = orrery.stars_frame(range(3))
    assert stars.attrs["units"]["mass_ratio"] == "solar masses" and stars.attrs["units"]["planet_count"] == ""
    assert orrery.find(range(100)).attrs["units"] == units
