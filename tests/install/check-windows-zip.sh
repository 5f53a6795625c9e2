#!/bin/sh
# The Windows bundle as a game maker gets it: cpack -G ZIP in the build
# directory makes orrery-<version>-win64.zip; unpacked elsewhere, it holds
# the programs, orrery.dll with its import library and list of exports, the
# headers and the CMake package, and needs no DLL but Windows' own. A C
# project and a C++ project build on its CMake package with mingw-w64, on
# the DLL and on the static library, and print seed 42's exact report under
# wine, as do the bundled programs.
# Usage: check-windows-zip.sh BUILD_DIR SOURCE_DIR WORK_DIR VERSION EMULATOR...
set -eu
build=$1 source=$2 work=$3 version=$4
shift 4
golden=$source/tests/golden/seed-42/New.System
rm -rf "$work"
mkdir -p "$work"
fail() { echo "check-windows-zip: $*" >&2; exit 1; }

(cd "$build" && cpack -G ZIP -B "$work/package" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log" >&2; fail "cpack -G ZIP failed"; }
zip=$work/package/orrery-$version-win64.zip
[ -f "$zip" ] || fail "no $(basename "$zip") made; cpack made: $(ls "$work/package")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$zip")
p=$work/unpacked/orrery-$version-win64
for f in bin/orrery.exe bin/orrery-lab.exe bin/orrery.dll lib/liborrery.dll.a lib/orrery.def lib/liborrery.a \
         include/orrery/orrery.h include/orrery/orrery_c.h include/orrery/export.h \
         lib/cmake/orrery/orreryConfig.cmake lib/cmake/orrery/orreryConfigVersion.cmake \
         lib/pkgconfig/orrery.pc lib/pkgconfig/orrery-static.pc share/doc/orrery/README.md share/doc/orrery/LICENSE \
         share/doc/orrery/library.md share/doc/orrery/system.schema.json share/man/man1/orrery-lab.1; do
    [ -e "$p/$f" ] || fail "the zip lacks $f"
done
# Its pkg-config file speaks of Windows' way of finding a DLL, not of
# rpaths and LD_LIBRARY_PATH.
if grep -nE 'rpath|LD_LIBRARY_PATH' "$p/lib/pkgconfig/orrery.pc"; then
    fail "the zip's orrery.pc speaks of rpath or LD_LIBRARY_PATH"
fi
grep -q 'orrery.dll' "$p/lib/pkgconfig/orrery.pc" || fail "the zip's orrery.pc does not say how orrery.dll is found"

# Nothing but Windows' own DLLs (and orrery.dll): no mingw run-time library
# to ship beside them.
for f in "$p/bin/orrery.dll" "$p/bin/orrery.exe" "$p/bin/orrery-lab.exe"; do
    others=$(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\tDLL Name: //p' \
        | grep -viE '^(kernel32|msvcrt|advapi32|user32|shell32|ws2_32|bcrypt|ntdll|api-ms-win-.*)\.dll$' || true)
    [ -z "$others" ] || fail "$(basename "$f") needs DLLs Windows does not have: $others"
done
# The DLL exports the public interface, C and C++, and nothing internal.
exports=$(x86_64-w64-mingw32-objdump -p "$p/bin/orrery.dll" | sed -n '/Ordinal\/Name Pointer/,/^$/p')
for symbol in orrery_system_new orrery_parse_seed orrery_seed_from_utc orrery_planet_has_runaway_greenhouse \
              _ZN6orrery11make_systemEj; do
    printf '%s\n' "$exports" | grep -q "\] $symbol\$" || fail "orrery.dll does not export $symbol"
done
if printf '%s\n' "$exports" | grep -E "accrete_planets|grow_nucleus"; then
    fail "orrery.dll exports internal functions"
fi

# The C and C++ projects of the installed-tree test, with mingw-w64, on the
# unpacked package.
for project in c_project find_package; do
    cmake -S "$source/tests/install/$project" -B "$work/$project" \
        -DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchains/x86_64-w64-mingw32.cmake" \
        -Dorrery_DIR="$p/lib/cmake/orrery" -DCMAKE_BUILD_TYPE=Release >"$work/$project.log" 2>&1 \
        && cmake --build "$work/$project" -j2 >>"$work/$project.log" 2>&1 \
        || { cat "$work/$project.log" >&2; fail "$project does not build on the unpacked zip"; }
done

same_as_golden() {  # output what
    cmp -s "$golden" "$1" || fail "$2: the report of seed 42 differs from the reference"
}
for program in c_project/report_c_static c_project/report_c_shared find_package/report_cxx17_static \
               find_package/report_cxx17_shared find_package/report_cxx20_static find_package/report_cxx20_shared; do
    "$@" "$work/$program.exe" 42 >"$work/out.txt" || fail "$program.exe did not run under wine"
    same_as_golden "$work/out.txt" "$program.exe"
done
# The static library linked by hand with mingw-w64's g++, as
# docs/library.md tells: without -static the program needs mingw-w64's C++
# run-time DLLs (which the docs warn of); with it, none but Windows' own,
# and it runs under wine with no DLL beside it.
static_by_hand() {  # name flags...
    name=$1
    shift
    x86_64-w64-mingw32-g++-posix -std=c++17 -O1 -o "$work/$name.exe" "$source/tests/install/report_of_seed.cpp" \
        $(PKG_CONFIG_PATH="$p/lib/pkgconfig" PKG_CONFIG_LIBDIR="$p/lib/pkgconfig" pkg-config --cflags --libs orrery-static) \
        "$@" >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; fail "$name: does not build"; }
    x86_64-w64-mingw32-objdump -p "$work/$name.exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' '
}
needs=$(static_by_hand static-plain)
case $needs in *libstdc++-6.dll*) ;; *) fail "linked without -static, the program needs only: $needs (docs/library.md says libstdc++-6.dll too)" ;; esac
needs=$(static_by_hand static-whole -static | tr ' ' '\n' \
    | grep -viE '^(kernel32|msvcrt|advapi32|user32|shell32|ws2_32|bcrypt|ntdll|api-ms-win-.*)\.dll$' | tr '\n' ' ' || true)
[ -z "$(echo $needs)" ] || fail "linked with -static, the program still needs DLLs Windows does not have: $needs"
"$@" "$work/static-whole.exe" 42 >"$work/out.txt" || fail "static-whole.exe did not run under wine"
same_as_golden "$work/out.txt" "static-whole.exe"

# The bundled programs, started from the unpacked folder.
"$@" "$p/bin/orrery-lab.exe" show --seed 42 >"$work/lab.txt" || fail "orrery-lab.exe did not run"
same_as_golden "$work/lab.txt" "orrery-lab.exe"
(cd "$work" && "$@" "$p/bin/orrery.exe" >/dev/null && [ -s New.System ]) || fail "orrery.exe did not run"
echo "check-windows-zip: $(basename "$zip") unpacked; C and C++ programs built on it ran under wine with seed 42's report"
