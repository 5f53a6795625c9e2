#!/bin/sh
# The layout of the C and C++ sources against the tree's .clang-format:
# clang-format --dry-run -Werror on every tracked .h, .cpp and .c file under
# include, src, apps, python/src, web (its top level), tests, bench and
# examples but those in tests/style/laid-out-by-hand.txt, or on the files
# named after the root.
#
#   tests/style/check-format.sh ROOT [FILE...]
#
# The layout is clang-format 14's (Debian's clang-format-14); another version
# lays some lines out otherwise, so without version 14 the check is skipped
# (exit status 77), saying so.
set -eu
root=$1
shift

tool=
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null 2>&1 &&
        "$candidate" --version | grep -q 'version 14\.'; then
        tool=$candidate
        break
    fi
done
if [ -z "$tool" ]; then
    echo "clang-format 14 is not installed: the layout is not checked"
    exit 77
fi

cd "$root"
if [ $# -eq 0 ]; then
    if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        echo "not a git checkout: no list of tracked files, the layout is not checked"
        exit 77
    fi
    list=$(git ls-files -- 'include/*.h' 'include/*.cpp' 'src/*.h' 'src/*.cpp' 'src/*.c' \
        'apps/*.h' 'apps/*.cpp' 'apps/*.c' 'python/src/*.h' 'python/src/*.cpp' \
        ':(glob)web/*.cpp' 'tests/*.h' 'tests/*.cpp' 'tests/*.c' \
        'bench/*.h' 'bench/*.cpp' 'bench/*.c' 'examples/*.h' 'examples/*.cpp' 'examples/*.c')
    if [ -z "$list" ]; then
        echo "no sources found under $root"
        exit 1
    fi
    # Less the files laid out by hand, which wait for their turn.
    kept=tests/style/laid-out-by-hand.txt
    list=$(printf '%s\n' $list | grep -vxF -f "$kept" || true)
    # shellcheck disable=SC2086 # the names hold no spaces
    set -- $list
fi
echo "$tool --dry-run -Werror on $# files"
"$tool" --style="file:$root/.clang-format" --dry-run -Werror "$@"
echo "every file follows .clang-format"
