"""The package as an editor and help() see it: a version, help on every name,
type stubs that match the module, and no need of pandas until a frame."""

import ast
import inspect
import pathlib
import subprocess
import sys

import orrery
from orrery import _orrery

STUB = pathlib.Path(_orrery.__file__).with_name("_orrery.pyi")


def test_version_is_the_programs(lab):
    assert lab("--version") == f"orrery-lab {orrery.__version__}\n"


def test_every_public_name_has_help():
    for name in orrery.__all__:
        thing = getattr(orrery, name)
        if callable(thing):
            assert (thing.__doc__ or "").strip(), name
    for cls in (orrery.System, orrery.Star, orrery.Planet):
        for name, member in vars(cls).items():
            if not name.startswith("__"):
                assert (inspect.getdoc(member) or "").strip(), f"{cls.__name__}.{name}"
    assert "KeyboardInterrupt" in orrery.planets_frame.__doc__
    assert "surface" in orrery.Planet.surface_temp.__doc__ and "None" in orrery.Planet.surface_temp.__doc__


def test_stubs_name_everything_the_module_has():
    tree = ast.parse(STUB.read_text())
    stub_classes = {node.name: {n.name for n in node.body if isinstance(n, ast.FunctionDef)}
                    for node in tree.body if isinstance(node, ast.ClassDef)}
    stub_functions = {node.name for node in tree.body if isinstance(node, ast.FunctionDef)}
    stub_values = {node.target.id for node in tree.body if isinstance(node, ast.AnnAssign)}

    module_classes = {name for name, v in vars(_orrery).items() if isinstance(v, type)}
    assert set(stub_classes) == module_classes
    for name in module_classes:
        public = {m for m in vars(getattr(_orrery, name)) if not m.startswith("__")}
        assert {m for m in stub_classes[name] if not m.startswith("__")} == public, name
    module_functions = {name for name, v in vars(_orrery).items() if callable(v) and not isinstance(v, type)}
    assert stub_functions == module_functions
    assert stub_values == {"__version__", "EARTH_MASSES_PER_SOLAR_MASS", "WORLD_CLASSES", "GASES", "VERDICTS",
                           "REASON_KINDS"}
    assert STUB.with_name("py.typed").exists()


def test_import_and_one_system_need_no_pandas():
    code = """
import sys
sys.modules["pandas"] = None  # as if it were not installed
import orrery
assert orrery.system(42).report().startswith("                         SYSTEM  CHARACTERISTICS")
assert [s.seed for s in orrery.systems("1..3")] == [1, 2, 3]
try:
    orrery.planets_frame(range(3))
except ImportError as e:
    print(e)
"""
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True).stdout
    assert "need pandas" in out
