#!/bin/sh
# Installs the build into a prefix, moves the installed tree elsewhere, and
# builds on it as users do: the table of consumers below (CMake's
# find_package from C++17, C++20 and C, static and shared; pkg-config with
# and without --static), Python's ctypes, and the Python package when PYTHON
# (the interpreter it was built for) is given. Checks the man pages, the bash
# completion and the Debian package.
# Usage: check-install.sh BUILD_DIR SOURCE_DIR WORK_DIR [PYTHON]
set -eu
build=$1 source=$2 work=$3 python=${4:-}
golden=$source/tests/golden
rm -rf "$work"
mkdir -p "$work"
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
p=$work/moved

for f in bin/orrery bin/orrery-lab bin/orrery-census include/orrery/orrery.h include/orrery/orrery_c.h lib/liborrery.a \
         lib/liborrery.so.5 lib/cmake/orrery/orreryConfig.cmake lib/cmake/orrery/orreryConfigVersion.cmake \
         lib/pkgconfig/orrery.pc lib/pkgconfig/orrery-static.pc share/man/man1/orrery.1 share/man/man1/orrery-lab.1 share/man/man1/orrery-census.1 \
         share/bash-completion/completions/orrery-lab share/bash-completion/completions/orrery-census \
         share/doc/orrery/system.schema.json share/doc/orrery/summary.schema.json share/doc/orrery/stats.schema.json \
         share/doc/orrery/find.schema.json share/doc/orrery/LICENSE; do
    [ -e "$p/$f" ] || fail "$f is not installed"
done
[ ! -e "$p/include/accretion" ] || fail "internal headers are installed"
if grep -rlF -e "$build" -e "$source" "$p"; then
    fail "the files above hold a path of the build or source tree"
fi
[ "$(readelf -d "$p/lib/liborrery.so.5" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')" = liborrery.so.5 ] \
    || fail "liborrery.so.5 has no SONAME liborrery.so.5"
# Only the public interface is exported: no model internals such as the
# accretion steps.
if nm -DC --defined-only "$p/lib/liborrery.so.5" | grep -E "accrete_planets|grow_nucleus|seed_random"; then
    fail "the shared library exports internal functions"
fi

same_as_golden() {  # seed file what
    cmp -s "$golden/seed-$1/New.System" "$2" || fail "$3: the report of seed $1 differs from the reference"
}

# The consumer table: each row a program built outside the tree against the
# moved prefix, run without LD_LIBRARY_PATH unless the row says so, and
# printing the report of seed 42. Built by CMake (find_package): C++17 and
# C++20 on the static and the shared library, and a C project (no C++
# compiler enabled) on each; by pkg-config as a Makefile would: the shared
# library found by the rpath its libdir gives, or by LD_LIBRARY_PATH; a
# program linked whole (--static and -static); the archive (orrery-static);
# g++ and clang++ with -fno-exceptions -fno-rtti, on the archive and on the
# shared library.
build_on_package() {  # project (under tests/install) build-directory what
    cmake -S "$source/tests/install/$1" -B "$work/$2" -DCMAKE_PREFIX_PATH="$p" -DCMAKE_BUILD_TYPE=Release \
        >"$work/$2.log" 2>&1 && cmake --build "$work/$2" -j2 >>"$work/$2.log" 2>&1 \
        || { cat "$work/$2.log" >&2; fail "the $3 project does not build on the installed package"; }
}
build_on_package find_package fp C++
build_on_package c_project cp C

export PKG_CONFIG_PATH="$p/lib/pkgconfig"
libdir=$(pkg-config --variable=libdir orrery)
[ "$(cd "$libdir" && pwd -P)" = "$(cd "$p/lib" && pwd -P)" ] || fail "pkg-config's libdir $libdir is not the moved tree's"
c_flags="-std=c99 -Wall -Wextra -Werror -pedantic"
cxx_flags="-std=c++17 -Wall -Wextra -Werror -pedantic"
pc=$source/tests/install
# As game engines build: no exceptions, no run-time type information.
no_exceptions="-fno-exceptions -fno-rtti -Wall -Wextra -Werror -pedantic"
# name | recipe: how it is built ("cmake" rows were built above) | how the shared library is found (rpath, LD_LIBRARY_PATH, none: linked in)
while IFS="|" read -r name recipe found; do
    [ -n "$name" ] || continue
    program=$work/$name
    case $recipe in
        cmake:*) program=$work/${recipe#cmake:} ;;
        *) sh -c "$recipe" >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; fail "$name: does not build: $recipe"; } ;;
    esac
    needs_shared=$(readelf -d "$program" | grep -c 'NEEDED.*liborrery' || true)
    case $found in
        none) [ "$needs_shared" = 0 ] || fail "$name: linked with the shared library, not the static one"
              env -u LD_LIBRARY_PATH "$program" 42 >"$work/$name.txt" || fail "$name: did not run" ;;
        rpath) [ "$needs_shared" = 1 ] || fail "$name: not linked with the shared library"
              env -u LD_LIBRARY_PATH "$program" 42 >"$work/$name.txt" || fail "$name: did not start without LD_LIBRARY_PATH" ;;
        LD_LIBRARY_PATH) [ "$needs_shared" = 1 ] || fail "$name: not linked with the shared library"
              LD_LIBRARY_PATH="$p/lib" "$program" 42 >"$work/$name.txt" || fail "$name: did not run" ;;
        *) fail "$name: no way of finding the library named: $found" ;;
    esac
    same_as_golden 42 "$work/$name.txt" "$name"
done <<ROWS
cmake-c++17-static|cmake:fp/report_cxx17_static|none
cmake-c++20-static|cmake:fp/report_cxx20_static|none
cmake-c++17-shared|cmake:fp/report_cxx17_shared|rpath
cmake-c++20-shared|cmake:fp/report_cxx20_shared|rpath
cmake-c-static|cmake:cp/report_c_static|none
cmake-c-shared|cmake:cp/report_c_shared|rpath
pkg-config-c++17-rpath|g++ $cxx_flags -DORRERY_EXPECT_CPLUSPLUS=201703L -o $work/pkg-config-c++17-rpath $pc/report_of_seed.cpp \$(pkg-config --cflags --libs orrery) -Wl,-rpath,$libdir|rpath
pkg-config-c-ld-library-path|gcc $c_flags -o $work/pkg-config-c-ld-library-path $pc/report_of_seed.c \$(pkg-config --cflags --libs orrery)|LD_LIBRARY_PATH
pkg-config-c-static-whole|gcc $c_flags -static -o $work/pkg-config-c-static-whole $pc/report_of_seed.c \$(pkg-config --static --cflags --libs orrery)|none
pkg-config-c-archive|gcc $c_flags -o $work/pkg-config-c-archive $pc/report_of_seed.c \$(pkg-config --cflags --libs orrery-static)|none
pkg-config-c++20-archive|g++ -std=c++20 -Wall -Wextra -Werror -pedantic -o $work/pkg-config-c++20-archive $pc/report_of_seed.cpp \$(pkg-config --static --cflags --libs orrery-static)|none
g++-no-exceptions-no-rtti-archive|g++ $no_exceptions -std=c++17 -o $work/g++-no-exceptions-no-rtti-archive $pc/report_without_exceptions.cpp \$(pkg-config --static --cflags --libs orrery-static)|none
clang++-no-exceptions-no-rtti-shared|clang++ $no_exceptions -std=c++20 -o $work/clang++-no-exceptions-no-rtti-shared $pc/report_without_exceptions.cpp \$(pkg-config --cflags --libs orrery) -Wl,-rpath,$libdir|rpath
ROWS
# The fully static program has no dynamic section at all.
! readelf -d "$work/pkg-config-c-static-whole" | grep -q NEEDED || fail "pkg-config --static with -static left a shared library"

# Python's ctypes.
if command -v python3 >/dev/null; then
    python3 "$source/tests/install/read_planet.py" "$p/lib/liborrery.so.5" 42 "$golden/seed-42/dump.json"
fi

# The Python package, imported from the moved tree and from nowhere else.
if [ -n "$python" ]; then
    site=$p/lib/python3/dist-packages
    for f in __init__.py _orrery.pyi py.typed; do
        [ -e "$site/orrery/$f" ] || fail "the Python package lacks $f"
    done
    (cd "$work" && PYTHONPATH=$site PYTHONDONTWRITEBYTECODE=1 "$python" - "$site" "$golden" <<'PY') \
        || fail "the installed Python package does not work from the moved tree"
import os, sys
site, golden = sys.argv[1:]
import orrery
assert os.path.dirname(os.path.realpath(orrery.__file__)) == os.path.realpath(os.path.join(site, "orrery")), orrery.__file__
assert orrery._orrery.__file__.startswith(os.path.join(site, "orrery")), orrery._orrery.__file__
with open(os.path.join(golden, "seed-4294967295", "New.System")) as f:
    assert orrery.system(4294967295).report() == f.read()
# The library it runs on is the moved tree's, not the build tree's.
with open("/proc/self/maps") as f:
    libraries = {line.split()[-1] for line in f if "liborrery.so" in line}
lib = os.path.realpath(os.path.join(site, "..", ".."))
assert libraries and all(os.path.dirname(l) == lib for l in libraries), libraries
frame = orrery.planets_frame("0..99", threads=2)
assert list(frame["seed"].unique()) == list(range(100))
PY
fi

# The installed programs run from the moved tree.
(cd "$work" && "$p/bin/orrery" >/dev/null && [ -s New.System ]) || fail "the installed orrery did not run"
"$p/bin/orrery-lab" show --seed 2450 >"$work/lab.txt"
same_as_golden 2450 "$work/lab.txt" "installed orrery-lab"
"$p/bin/orrery-census" --seeds 1..20 -o "$work/census" >/dev/null && [ -s "$work/census/summary.json" ] \
    || fail "the installed orrery-census did not run"

# Man pages render without a warning, and name every option of every command.
for page in orrery orrery-lab orrery-census; do
    warnings=$(MANWIDTH=80 man --warnings -l "$p/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
done
man_text=$(MANWIDTH=200 man -l "$p/share/man/man1/orrery-lab.1" 2>/dev/null)
completion=$p/share/bash-completion/completions/orrery-lab
# The commands are listed from "Subcommands:" to the blank line before the examples.
commands=$("$p/bin/orrery-lab" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || fail "no commands in orrery-lab --help"
for command in $commands; do
    printf '%s\n' "$man_text" | grep -q "^   $command\$" || fail "man orrery-lab has no section for $command"
    grep -q "$command" "$completion" || fail "the completion does not know $command"
    for option in $("$p/bin/orrery-lab" "$command" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        printf '%s\n' "$man_text" | grep -qF -- "$option" || fail "man orrery-lab does not name $command $option"
        grep -qF -- "$option" "$completion" || fail "the completion does not offer $command $option"
    done
done

census_man=$(MANWIDTH=200 man -l "$p/share/man/man1/orrery-census.1" 2>/dev/null)
census_completion=$p/share/bash-completion/completions/orrery-census
for option in $("$p/bin/orrery-census" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    printf '%s\n' "$census_man" | grep -qF -- "$option" || fail "man orrery-census does not name $option"
    grep -qF -- "$option" "$census_completion" || fail "the census's completion does not offer $option"
done

# What a completion offers after the words typed so far: the completion
# file, its function, then the words (the last one being completed).
offered_by() {
    bash -c '. "$1"; complete_line=$2; shift 2; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); "$complete_line"
             echo "${COMPREPLY[*]}"' _ "$@"
}

# The completion completes commands and --format values.
complete_words() { offered_by "$completion" _orrery_lab "$@"; }
[ "$(complete_words orrery-lab ba)" = "batch" ] || fail "completion of 'ba': $(complete_words orrery-lab ba)"
[ "$(complete_words orrery-lab batch --format '')" = "jsonl csv save" ] || fail "completion of batch --format"
[ "$(complete_words orrery-lab show --format '')" = "text json save worlds worlds-csv moons-csv" ] || fail "completion of show --format"
[ "$(complete_words orrery-lab find --format '')" = "text jsonl csv" ] || fail "completion of find --format"
[ "$(complete_words orrery-lab find --kind '')" = "rocky gas-giant any" ] || fail "completion of find --kind"
[ "$(complete_words orrery-lab help fi)" = "find" ] || fail "completion of help fi"
census_words() { offered_by "$census_completion" _orrery_census "$@"; }
[ "$(census_words orrery-census --catalogue '')" = "jsonl csv" ] || fail "completion of --catalogue"
[ "$(census_words orrery-census --kind g)" = "gas-giant" ] || fail "completion of the census's --kind"
[ "$(census_words orrery-census --lo)" = "--lowest-first" ] || fail "completion of --lo"
# --rank-by offers exactly the values --help names.
wanted=$("$p/bin/orrery-census" --help | tr -d '\n' | sed 's/  */ /g' | grep -oE ': esi, [a-z_, ]+' | head -1 |
    tr -d ',:' | tr ' ' '\n' | grep -v '^$' | sort | tr '\n' ' ')
offered=$(census_words orrery-census --rank-by '' | tr ' ' '\n' | sort | tr '\n' ' ')
[ -n "$wanted" ] && [ "$wanted" = "$offered" ] || fail "completion of --rank-by: '$offered', --help: '$wanted'"

# The Debian package holds the same tree under /usr.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
contents=$(dpkg-deb -c "$deb")
packaged="./usr/bin/orrery ./usr/bin/orrery-lab ./usr/bin/orrery-census ./usr/include/orrery/orrery.h ./usr/share/man/man1/orrery-lab.1"
[ -z "$python" ] || packaged="$packaged ./usr/lib/python3/dist-packages/orrery/__init__.py"
for f in $packaged; do
    printf '%s\n' "$contents" | grep -qF " $f" || fail "the package lacks $f"
done
echo "check-install: installed tree moved and used by every consumer of the table, ctypes${python:+ and the Python package}; man pages, completion and package checked"
