"""What the tests of the Python package share: the reference outputs, the
orrery-lab program, and exact comparison of doubles."""

import json
import math
import os
import pathlib
import struct
import subprocess

import pytest

GOLDEN_DIR = pathlib.Path(__file__).resolve().parent.parent / "golden"
GOLDEN_SEEDS = sorted(int(d.name[len("seed-"):]) for d in GOLDEN_DIR.glob("seed-*"))

# A gas giant's surface values in the record: not applicable.
HUGE_VALUE = 9.9999e37


def golden_dump(seed):
    """The seed's dump.json; "NaN", "Infinity" and "-Infinity" strings are the values they name."""
    def value(v):
        special = {"NaN": math.nan, "Infinity": math.inf, "-Infinity": -math.inf}
        return special.get(v, v) if isinstance(v, str) else v

    def walk(v):
        if isinstance(v, dict):
            return {k: walk(x) for k, x in v.items()}
        if isinstance(v, list):
            return [walk(x) for x in v]
        return value(v)

    with open(GOLDEN_DIR / f"seed-{seed}" / "dump.json") as f:
        return walk(json.load(f))


def golden_text(seed, name):
    return (GOLDEN_DIR / f"seed-{seed}" / name).read_text()


def bits(x):
    """A double's 64 bits: equal bits, not merely equal values (0.0 and -0.0 differ)."""
    return struct.unpack("<Q", struct.pack("<d", x))[0]


@pytest.fixture(scope="session")
def lab():
    """Runs orrery-lab with the given arguments and returns its standard output."""
    program = os.environ.get("ORRERY_LAB")
    if not program:
        pytest.skip("ORRERY_LAB (the path of orrery-lab) is not set")

    def run(*args):
        return subprocess.run([program, *args], check=True, capture_output=True, text=True).stdout

    return run
