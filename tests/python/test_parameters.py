"""The model's parameters from Python: orrery.Parameters, the keyword arguments of every function
that makes systems, and what the frames record of how they were made."""

import json
import pathlib
import pickle
import struct

import pytest

import orrery

GOLDEN_DIR = pathlib.Path(__file__).resolve().parent.parent / "golden"

FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3


def fnv1a64(h, data):
    for byte in data:
        h = ((h ^ byte) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return h


def values_text(system):
    """The values text of a system, written here from its pickled state (every value as the record
    holds it, in record order) as the library's values signature documents it: "seed S", then
    "star" and the star's values, then "planet" and each planet's fields, a double as the 16 hex
    digits of its bits, an int in decimal."""
    layout, seed, star, planets = system.__getstate__()

    def value(v):
        return " " + (str(v) if isinstance(v, int) else format(struct.unpack("<Q", struct.pack("<d", v))[0], "016x"))

    lines = [f"seed {seed}\n", "star" + "".join(value(v) for v in star) + "\n"]
    lines += ["planet" + "".join(value(v) for v in planet) + "\n" for planet in planets]
    return "".join(lines).encode()


def signature(systems):
    h = FNV_OFFSET
    for s in systems:
        h = fnv1a64(h, values_text(s))
    return format(h, "016x")


def parameter_points():
    """The points of tests/golden/parameters-signatures.txt: (first, last, {name: value}, signature)."""
    points = []
    for line in (GOLDEN_DIR / "parameters-signatures.txt").read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        first, last = (int(x) for x in fields[0].split(".."))
        values = {}
        for assignment in fields[1:-1]:
            name, text = assignment.split("=")
            values[name] = text == "true" if text in ("true", "false") else float(text)
        points.append((first, last, values, fields[-1]))
    return points


POINTS = parameter_points()


@pytest.mark.parametrize("first,last,values,expected", POINTS,
                         ids=[" ".join(f"{k}={v}" for k, v in p[2].items()) for p in POINTS])
def test_every_point_of_the_parameters_signature_gives_its_reference(first, last, values, expected):
    # Made here, signed here: the systems Python makes with these parameters are the library's,
    # bit for bit, both by the iterator (threads) and by keyword arguments.
    seeds = range(first, last + 1)
    assert signature(orrery.systems(seeds, threads=2, parameters=orrery.Parameters(**values))) == expected
    assert signature(orrery.system(s, **values) for s in range(first, first + 50)) == \
        signature(orrery.systems(range(first, first + 50), **values))


def test_the_signature_writer_here_gives_the_lab_s_values_signature(lab):
    # Checks the signature written in this file against the lab's, with and without parameters,
    # so that a fault in the writer cannot hide one in the parameters.
    for args, params in (([], orrery.Parameters()),
                         (["--param", "cloud_eccentricity=0.1"], orrery.Parameters(cloud_eccentricity=0.1))):
        printed = lab("bench", "--values", "--seeds", "1..200", *args)
        assert signature(orrery.systems(range(1, 201), parameters=params)) in printed


@pytest.mark.parametrize("make", [
    lambda s: orrery.system(s),
    lambda s: orrery.system(s, orrery.Parameters()),
    lambda s: orrery.system(s, {}),
    lambda s: orrery.system(s, dust_density=0.002, gas_to_dust=50.0),
    lambda s: next(orrery.systems([s], parameters=orrery.Parameters())),
], ids=["nothing", "Parameters()", "empty dict", "defaults by keyword", "systems"])
def test_the_model_s_own_parameters_change_nothing(make):
    for seed in (0, 42, 1546, 4294967295):
        assert make(seed) == orrery.system(seed)
        assert make(seed).to_json() == orrery.system(seed).to_json()


def test_a_system_made_with_parameters_is_the_lab_s(lab):
    p = orrery.Parameters(star_mass_min=1.2, star_mass_max=1.2, dust_density=0.004)
    text = lab("show", "--seed", "42", "--format", "json", "--param", "star_mass_min=1.2",
               "--param", "star_mass_max=1.2", "--param", "dust_density=0.004")
    mine = orrery.system(42, p)
    assert mine == orrery.read_system(text)
    assert mine != orrery.system(42)
    assert mine.star.mass_ratio == 1.2


def test_frames_and_find_take_the_parameters():
    pytest.importorskip("pandas")
    p = orrery.Parameters(gas_to_dust=80, critical_mass=2e-5)
    seeds = range(100, 140)
    made = list(orrery.systems(seeds, parameters=p))
    planets = orrery.planets_frame(seeds, parameters=p)
    stars = orrery.stars_frame(seeds, gas_to_dust=80, critical_mass=2e-5)
    assert list(stars.planet_count) == [len(s.planets) for s in made]
    assert list(planets.mass) == [pl.mass for s in made for pl in s.planets]
    assert list(stars.mass_ratio) == [s.star.mass_ratio for s in made]
    # In pieces, the same rows.
    pieces = list(orrery.planets_frame(seeds, chunksize=7, parameters=p))
    assert [m for f in pieces for m in f.mass] == list(planets.mass)
    # find: a keyword named after a parameter sets it, the others are criteria.
    giants = orrery.find(seeds, kind="gas giant", no_defaults=True, gas_to_dust=80, critical_mass=2e-5)
    assert list(giants.mass) == [pl.mass for s in made for pl in s.planets if pl.is_gas_giant]
    assert list(orrery.find(seeds, kind="gas giant", no_defaults=True).mass) != list(giants.mass)


@pytest.mark.parametrize("values,message", [
    ({"dust_density": 0.5}, "dust_density 0.5 is out of range: it must be from 0.0001 to 0.02 solar masses per AU^3"),
    ({"star_mass_max": 1.5}, "allow_star_mass_outside_model allows 0.1 to 3"),
    ({"star_mass_min": 1.2, "star_mass_max": 1.0}, "star_mass_min 1.2 is above star_mass_max 1"),
    ({"injection_inner": 5.0, "injection_outer": 4.0}, "injection_inner"),
    ({"gas_to_dust": float("nan")}, "gas_to_dust"),
    ({"eccentricity_exponent": float("inf")}, "eccentricity_exponent"),
    ({"allow_star_mass_outside_model": True, "star_mass_max": 3.5}, "0.1 to 3"),
], ids=["above", "star outside without flag", "min above max", "injection reversed", "nan", "inf",
        "beyond the flag"])
def test_values_out_of_range_are_refused_naming_the_range(values, message):
    for attempt in (lambda: orrery.Parameters(**values), lambda: orrery.system(1, **values),
                    lambda: orrery.systems(range(3), parameters=values),
                    lambda: orrery.Parameters().replace(**values)):
        with pytest.raises(ValueError) as e:
            attempt()
        assert message in str(e.value)


@pytest.mark.parametrize("call,words", [
    (lambda: orrery.Parameters(dust=1.0), "'dust' is not a parameter"),
    (lambda: orrery.system(1, dusty=1.0), "unexpected keyword argument 'dusty'"),
    (lambda: orrery.Parameters(dust_density="0.004"), "dust_density is a number"),
    (lambda: orrery.Parameters(dust_density=True), "dust_density is a number"),
    (lambda: orrery.Parameters(allow_star_mass_outside_model=1), "True or False"),
    (lambda: orrery.system(1, parameters=[("dust_density", 0.004)]), "parameters is an orrery.Parameters"),
    (lambda: orrery.Parameters.from_dict({1: 2.0}), "a parameter's name is a str"),
], ids=["unknown name", "unknown keyword", "a str", "a bool", "flag not bool", "a list", "key not str"])
def test_wrong_types_and_names_raise_type_error(call, words):
    with pytest.raises(TypeError) as e:
        call()
    assert words in str(e.value)


def test_the_star_outside_the_model_s_range_needs_the_flag_and_says_so():
    p = orrery.Parameters(allow_star_mass_outside_model=True, star_mass_min=0.3, star_mass_max=2.0)
    assert p.star_mass_outside_model
    assert not orrery.Parameters(allow_star_mass_outside_model=True).star_mass_outside_model
    s = orrery.system(7, p)
    assert 0.3 <= s.star.mass_ratio <= 2.0
    pytest.importorskip("pandas")
    frame = orrery.stars_frame(range(5), parameters=p)
    assert frame.attrs["provenance"]["star_mass_outside_model"] is True


def test_parameters_are_a_value():
    a = orrery.Parameters(dust_density=0.004, gas_to_dust=80)
    b = orrery.Parameters(gas_to_dust=80.0, dust_density=0.004)
    assert a == b and hash(a) == hash(b)
    assert a != orrery.Parameters()
    assert orrery.Parameters() == orrery.Parameters() and orrery.Parameters().is_default
    assert repr(a) == "orrery.Parameters(dust_density=0.004, gas_to_dust=80.0)"
    assert repr(orrery.Parameters()) == "orrery.Parameters()"
    assert eval(repr(a), {"orrery": orrery}) == a
    assert pickle.loads(pickle.dumps(a)) == a
    assert a.dust_density == 0.004 and a.star_mass_min == 0.6
    with pytest.raises(AttributeError):
        a.dust_density = 0.003
    assert orrery.Parameters.from_dict(a.to_dict()) == a
    assert list(a.to_dict()) == [i.name for i in orrery.PARAMETERS] + ["allow_star_mass_outside_model"]
    # Every default the description gives is the model's value the object holds.
    for info in orrery.PARAMETERS:
        assert getattr(orrery.Parameters(), info.name) == info.default
        assert info.lowest <= info.default <= info.highest and info.help


def test_the_parameter_file_round_trips_and_is_the_programs(tmp_path, lab):
    a = orrery.Parameters(dust_density=0.004, dust_falloff_power=0.3, eccentricity_exponent=0.15)
    path = tmp_path / "p.json"
    a.save(path)
    assert orrery.Parameters.load(path) == a
    assert orrery.Parameters.from_json(a.to_json()) == a
    assert orrery.Parameters.from_json(b'{"dust_density": 0.004}') == orrery.Parameters(dust_density=0.004)
    # The programs read the file Python writes, and grow the same system with it.
    text = lab("show", "--seed", "9", "--format", "json", "--params", str(path))
    assert orrery.read_system(text) == orrery.system(9, a)
    # The identity is the one the library gives the file's text.
    assert len(a.identity) == 16 and a.identity != orrery.Parameters().identity
    assert orrery.Parameters.from_json(a.to_json()).identity == a.identity


@pytest.mark.parametrize("text,words", [
    ('{"dust_density": "x"}', "dust_density"),
    ('{"dust": 1}', "dust"),
    ('{"dust_density": 0.004', "line 1"),
    ('[1, 2]', "not a parameter file"),
    ('{"dust_density": 0.004, "dust_density": 0.003}', "dust_density"),
])
def test_bad_parameter_files_are_refused(text, words):
    with pytest.raises(ValueError) as e:
        orrery.Parameters.from_json(text)
    assert words in str(e.value)


def test_a_file_with_a_value_out_of_range_is_refused_naming_the_range():
    with pytest.raises(ValueError, match="from 1 to 500"):
        orrery.Parameters.from_json('{"gas_to_dust": 900}')


def test_frames_say_how_they_were_made():
    pytest.importorskip("pandas")
    p = orrery.Parameters(dust_density=0.003)
    cases = [
        (orrery.planets_frame(range(10, 20)), "planets frame", "10..19", orrery.Parameters()),
        (orrery.stars_frame("3,4,5,9", parameters=p), "stars frame", "3,4,5,9", p),
        (orrery.stars_frame("0..9,20"), "stars frame", "0..9,20", orrery.Parameters()),
        (orrery.stars_frame(range(30, 20, -2)), "stars frame", "30,28,26,24,22", orrery.Parameters()),
        (orrery.find([5, 6, 8], dust_density=0.003, no_defaults=True), "found planets frame", "5..6,8", p),
    ]
    for frame, kind, seeds, params in cases:
        record = frame.attrs["provenance"]
        assert record["library_version"] == orrery.__version__
        assert record["format"] == kind
        assert record["seeds"] == seeds
        assert orrery.Parameters.from_dict(record["parameters"]) == params
        assert record["parameters_identity"] == params.identity
        assert record["model_parameters"] == params.is_default
        json.dumps(record)  # plain data, so that it can be written beside the frame


def test_the_model_card_s_census_runs_and_agrees_with_the_lab_s_departures(lab):
    # The script whose figures docs/model-card.md gives, on a short range: it runs, and its counts
    # of the departures the lab also counts are the lab's.
    import re
    import subprocess
    import sys
    script = pathlib.Path(__file__).resolve().parent.parent.parent / "scripts" / "model_card.py"
    out = subprocess.run([sys.executable, str(script), "--seeds", "1..400", "--block", "150"], check=True,
                         capture_output=True, text=True).stdout
    rows = {line.split(" | ")[0].strip("| "): line.split(" | ") for line in out.splitlines() if line.startswith("| ")}
    page = lab("differs", "--seeds", "1..400")
    for title, row in (("An albedo below 0", "An albedo below 0"),
                       ("Liquid water above 374 °C", "Liquid water above 374 °C")):
        counted = re.search(re.escape(title) + r".*?(\d+) of (\d+) planets", page, re.S)
        assert counted, title
        assert rows[row][1].strip() == counted.group(1), (title, rows[row])
    assert "Validation" in out and "| Planets |" in out
