"""Loads the installed shared library with ctypes and reads a planet."""
import ctypes
import json
import os
import re
import sys

lib = ctypes.CDLL(sys.argv[1])
seed = int(sys.argv[2])
with open(sys.argv[3]) as f:
    dump = json.load(f)

DOUBLE, INT = ctypes.c_double, ctypes.c_int

# The planet's fields as the installed description of the record lists
# them (include/orrery/record_fields.h beside lib/), with the layout version.
header = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "..", "include", "orrery", "record_fields.h")
with open(header) as f:
    description = f.read()
VERSION = int(re.search(r"#define ORRERY_RECORD_VERSION (\d+)", description).group(1))
planet_list = description[description.index("#define ORRERY_PLANET_FIELDS(X)"):]
planet_list = planet_list[:planet_list.index("#define", 1)]
FIELDS = [(name, DOUBLE if ctype == "double" else INT)
          for name, ctype in re.findall(r"X\((\w+), (double|int),", planet_list)]
assert len(FIELDS) > 20, FIELDS


class Planet(ctypes.Structure):
    _fields_ = FIELDS


lib.orrery_system_new.restype = ctypes.c_void_p
lib.orrery_system_new.argtypes = [ctypes.c_uint32]
lib.orrery_system_planet_count.restype = ctypes.c_size_t
lib.orrery_system_planet_count.argtypes = [ctypes.c_void_p]
lib.orrery_system_planet.restype = ctypes.c_int
lib.orrery_system_planet.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(Planet)]
lib.orrery_system_free.argtypes = [ctypes.c_void_p]
lib.orrery_record_layout.restype = ctypes.c_int
lib.orrery_record_layout.argtypes = [ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_size_t)]
lib.orrery_system_planet_sized.restype = ctypes.c_int
lib.orrery_system_planet_sized.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(Planet), ctypes.c_size_t]

# The handshake a ctypes user makes before copying a record.
star_size, planet_size = ctypes.c_size_t(), ctypes.c_size_t()
version = lib.orrery_record_layout(ctypes.byref(star_size), ctypes.byref(planet_size))
assert (version, planet_size.value) == (VERSION, ctypes.sizeof(Planet)), \
    f"liborrery copies out record layout {version} ({planet_size.value}-byte planets), " \
    f"these structures are layout {VERSION} ({ctypes.sizeof(Planet)} bytes)"

s = lib.orrery_system_new(seed)
assert s, "orrery_system_new failed"
count = lib.orrery_system_planet_count(s)
assert count == len(dump["planets"]), (count, len(dump["planets"]))
for i, expected in enumerate(dump["planets"]):
    p = Planet()
    assert lib.orrery_system_planet_sized(s, i, ctypes.byref(p), ctypes.sizeof(p)) == 0
    for name, kind in FIELDS:
        want = expected[name]
        if want is None:  # a value the record leaves unset (a gas giant's cover)
            continue
        if isinstance(want, str):  # a value JSON cannot hold, as text
            want = float(want)
        got = getattr(p, name)
        assert got == want or (got != got and want != want), (i, name, got, want)
p = Planet()
assert lib.orrery_system_planet(s, count, ctypes.byref(p)) != 0
# A struct of another size is refused, never overrun.
assert lib.orrery_system_planet_sized(s, 0, ctypes.byref(p), ctypes.sizeof(p) - 8) != 0
lib.orrery_system_free(s)
print(f"seed {seed}: {count} planets read through ctypes, every field as the reference dump")
