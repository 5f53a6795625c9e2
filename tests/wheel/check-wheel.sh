#!/bin/sh
# The Python package as a user installs it: an sdist of the source, the wheel
# built from that sdist (the one compile), installed into a fresh virtual
# environment, and the Python tests run against that installation from
# outside the source tree.
#   check-wheel.sh PYTHON SOURCE_DIR WORK_DIR ORRERY_LAB
set -eu
python=$1 source=$2 work=$3 lab=$4

rm -rf "$work"
mkdir -p "$work"
cd "$work"

step() { printf '== %s\n' "$*"; }
fail() { printf 'check-wheel: %s\n' "$*" >&2; exit 1; }

# setuptools writes its egg-info beside the package while it makes an sdist;
# taken away again, as the tests leave the source tree as they found it.
step "sdist"
egg_info="$source/python/orrery.egg-info"
had_egg_info=no
[ -e "$egg_info" ] && had_egg_info=yes
"$python" -m build --sdist --no-isolation --outdir "$work/dist" "$source" >"$work/sdist.log" 2>&1 \
    || { cat "$work/sdist.log"; fail "the sdist could not be made"; }
[ $had_egg_info = yes ] || rm -rf "$egg_info"
set -- "$work"/dist/orrery-*.tar.gz
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one sdist, found: $*"
sdist=$1
version=$("$lab" --version | sed 's/^orrery-lab //')
[ "$(basename "$sdist")" = "orrery-$version.tar.gz" ] || fail "sdist $(basename "$sdist") is not of version $version"
# Everything the build reads, and nothing of the tests or programs.
tar -tzf "$sdist" >"$work/sdist.txt"
for f in LICENSE CMakeLists.txt pyproject.toml setup.py include/orrery/orrery.h src/c_api/orrery_c.cpp \
         python/CMakeLists.txt python/orrery/__init__.py python/orrery/_orrery.pyi python/src/module.cpp; do
    grep -qx "orrery-$version/$f" "$work/sdist.txt" || fail "the sdist lacks $f"
done
if grep -E "^orrery-$version/(tests|apps|bench|web|build)/" "$work/sdist.txt"; then
    fail "the sdist carries what the wheel does not need (above)"
fi

# The wheel, from the unpacked sdist: the only compile. Within a fixed
# directory, so that ccache finds last time's objects.
step "wheel from the sdist"
mkdir "$work/sdist"
tar -xzf "$sdist" -C "$work/sdist"
start=$(date +%s)
CCACHE_BASEDIR="$work/sdist/orrery-$version" "$python" -m build --wheel --no-isolation --outdir "$work/dist" \
    "$work/sdist/orrery-$version" >"$work/wheel.log" 2>&1 \
    || { cat "$work/wheel.log"; fail "the wheel could not be built from the sdist"; }
echo "wheel built in $(( $(date +%s) - start )) s"
set -- "$work"/dist/orrery-*.whl
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one wheel, found: $*"
wheel=$1
"$python" - "$wheel" "$version" <<'PY'
import email.parser, sys, zipfile
wheel, version = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(wheel) as z:
    names = z.namelist()
    meta = email.parser.Parser().parsestr(z.read(f"orrery-{version}.dist-info/METADATA").decode())
    tags = z.read(f"orrery-{version}.dist-info/WHEEL").decode()
modules = [n for n in names if n.startswith("orrery/_orrery") and n.endswith(".so")]
assert len(modules) == 1, names
for f in ("orrery/__init__.py", "orrery/_orrery.pyi", "orrery/py.typed"):
    assert f in names, (f, names)
# The licence travels inside the wheel, beside its metadata.
assert any(n.startswith(f"orrery-{version}.dist-info/") and n.rsplit("/", 1)[-1] == "LICENSE" for n in names), names
assert meta["License"] == "MIT" or "License :: OSI Approved :: MIT License" in (meta.get_all("Classifier") or []), meta
assert meta["Version"] == version, meta["Version"]
assert meta["Requires-Python"], "no Requires-Python"
requires = meta.get_all("Requires-Dist") or []
assert "numpy" in requires, requires
assert any(r.startswith("pandas") and "extra ==" in r for r in requires), requires
assert "Root-Is-Purelib: false" in tags and "py3-none-any" not in tags, tags
print("wheel:", wheel.rsplit("/", 1)[-1], "holds", ", ".join(sorted(names)))
PY

# A fresh environment that sees the system's numpy, pandas and pytest, but
# not the build tree; nothing from an index (there is none).
step "install into a fresh venv"
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --no-index --no-cache-dir --quiet "$wheel"
installed=$("$work/venv/bin/python" -c 'import orrery; print(orrery.__file__)')
case $installed in
    "$work/venv/"*) ;;
    *) fail "import orrery took $installed, not the venv's" ;;
esac
# The module carries the library: nothing of it is looked for at run time.
module=$("$work/venv/bin/python" -c 'from orrery import _orrery; print(_orrery.__file__)')
if ldd "$module" | grep -q orrery; then
    ldd "$module"
    fail "the installed module needs a library of orrery beside it"
fi

step "the Python tests against the installed wheel"
cd "$work"
ORRERY_LAB=$lab PYTHONDONTWRITEBYTECODE=1 "$work/venv/bin/python" -m pytest -q -p no:cacheprovider \
    "$source/tests/python"
