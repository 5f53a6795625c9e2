"""The worlds from Python: every value of seeds 1..1000's worlds, as the
objects hold it, signs to the C++ library's reference; the moons frame is
orrery-lab's moons table; every attribute carries the description's help
and unit; and the air's rules hold on what Python reads."""

import csv
import io
import json
import math
import struct

import pytest

import orrery
from conftest import GOLDEN_DIR


def reference(name):
    for line in (GOLDEN_DIR / "bench-signatures.txt").read_text().splitlines():
        if line.startswith(name + " "):
            return line[len(name) + 1:]
    raise AssertionError(f"no {name} in bench-signatures.txt")


def hex_bits(x):
    return " " + format(struct.unpack("<Q", struct.pack("<d", x))[0], "016x")


def worlds_text(w):
    """The text the C++ worlds signature writes for one system, from the Python objects alone."""
    description = orrery._orrery._worlds_description()

    def values(obj, part, skip=()):
        out = ""
        for name, kind, *_ in description[part]:
            if name in skip:
                continue
            v = getattr(obj, name)
            out += hex_bits(v) if kind == "double" else f" {v}"
        return out

    text = f"worlds {w.seed} {w.star_name}\n"
    for world in w.planets:
        text += "world" + values(world, "world", skip=("moon_count",)) + "\n"
        text += "rings" + values(world.rings, "rings") + "\n"
        assert world.moon_count == len(world.moons)
        for moon in world.moons:
            text += "moon" + values(moon, "moon") + "\n"
        air = world.air
        text += f"air {air.mixture} {air.verdict}"
        text += "".join(hex_bits(air.partial_pressure[gas]) for gas in orrery.GASES) + "\n"
        assert air.reason_count == len(air.reasons)
        for reason in air.reasons:
            text += "reason" + values(reason, "reason", skip=("text",)) + "\n"
    for belt in w.belts:
        text += "belt" + values(belt, "belt") + "\n"
    return text


def fnv1a64(hash_, data):
    for byte in data:
        hash_ = ((hash_ ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return hash_


def test_every_worlds_value_of_seeds_1_to_1000_signs_as_the_librarys():
    hash_ = 0xCBF29CE484222325
    for s in orrery.systems(range(1, 1001)):
        hash_ = fnv1a64(hash_, worlds_text(s.worlds).encode("ascii"))
    assert format(hash_, "016x") == reference("worlds 1..1000")


def test_worlds_json_is_the_labs(lab):
    for seed in (1, 42, 1234):
        assert json.loads(orrery.system(seed).worlds.to_json()) == json.loads(
            lab("show", "--seed", str(seed), "--format", "worlds"))


def test_moons_frame_is_the_labs_moons_table(lab):
    pytest.importorskip("pandas")
    frame = orrery.moons_frame(range(1, 41), threads=2)
    rows = []
    for seed in range(1, 41):
        rows += list(csv.DictReader(io.StringIO(lab("show", "--seed", str(seed), "--format", "moons-csv"))))
    assert len(frame) == len(rows) > 0
    assert list(frame.columns) == list(rows[0].keys())
    kinds = {name: kind for name, kind, *_ in orrery._orrery._worlds_description()["moon"]}
    for i, row in enumerate(rows):
        for column, text in row.items():
            got = frame[column].iloc[i]
            kind = kinds.get(column, "int")
            if kind == "double":
                assert hex_bits(got) == hex_bits(float(text)), (i, column)
            elif kind == "int":
                assert int(got) == int(text), (i, column)
            else:
                assert got == text, (i, column)
    assert frame["seed"].dtype == "int64" and frame["mass"].dtype == "float64"
    assert frame.attrs["units"]["distance"] == "km" and frame.attrs["units"]["planet"] == ""


# Every class of the worlds and the description's lists they show.
PARTS = [(orrery.World, "world"), (orrery.Rings, "rings"), (orrery.Moon, "moon"), (orrery.Air, "air"),
         (orrery.AirReason, "reason"), (orrery.Belt, "belt")]


@pytest.mark.parametrize("cls, part", PARTS)
def test_every_value_has_the_descriptions_help_and_unit(cls, part):
    for name, kind, _, unit, help_ in orrery._orrery._worlds_description()[part]:
        doc = getattr(cls, name).__doc__
        assert doc.startswith(help_), (cls, name)
        if unit:
            assert f"Unit: {unit}." in doc, (cls, name)
        assert ":type: " + {"double": "float", "int": "int", "text": "str", "gases": "dict[str, float]"}[kind] in doc


def test_air_by_its_gases_keeps_its_rules_over_seeds_1_to_300():
    seen = set()
    for s in orrery.systems(range(1, 301)):
        worlds = s.worlds
        assert len(worlds.planets) == len(s.planets)
        for planet, world in zip(s.planets, worlds.planets):
            air = world.air
            assert list(air.partial_pressure) == list(orrery.GASES)
            assert world.name == f"{worlds.star_name} {'bcdefghijklmnopqrstuvwxyz'[planet.number - 1]}" \
                or planet.number > 25
            assert orrery.WORLD_CLASSES[world.world_class] == world.class_name
            assert orrery.VERDICTS[air.verdict] == air.verdict_name
            seen.add(air.verdict_name)
            if air.verdict_name == "no air":
                assert all(v == 0 for v in air.partial_pressure.values()) and not air.reasons
                continue
            # Added in the gases' order from 0.0, the partial pressures give
            # the surface pressure to the bit.
            total = 0.0
            for v in air.partial_pressure.values():
                total += v
            assert total == planet.surface_pressure
            assert (air.verdict_name == "breathable") == (not air.reasons)
            for reason in air.reasons:
                limit_passed = reason.value > reason.limit if reason.kind == 0 else reason.value < reason.limit
                assert limit_passed, reason.text
                assert (reason.kind == 0) <= (air.verdict_name == "toxic")
        for world in worlds.planets:
            distances = [m.distance for m in world.moons]
            assert distances == sorted(distances)
            for m in world.moons:
                assert world.roche_limit <= m.distance and math.isfinite(m.period)
    assert {"no air", "unbreathable"} <= seen


def test_reprs_and_words():
    w = orrery.system(42).worlds
    assert repr(w).startswith(f"<orrery.Worlds of system 42: {w.star_name}, ")
    assert orrery.GASES[:3] == ("N2", "O2", "CO2") and orrery.VERDICTS[1] == "breathable"
    assert orrery.WORLD_CLASSES[-1] == "silicate_giant"
