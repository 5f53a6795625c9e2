#!/bin/sh
# Runs a Windows program under wine, as CMAKE_CROSSCOMPILING_EMULATOR of the
# windows preset: wine64 from Debian's wine64 package (not on PATH), its own
# messages off, in the prefix ORRERY_WINEPREFIX names (the build directory's
# own, set up by the configure step) or else in $WINEPREFIX.
set -eu
if [ -n "${ORRERY_WINEPREFIX:-}" ]; then
    WINEPREFIX=$ORRERY_WINEPREFIX
    export WINEPREFIX
fi
WINEDEBUG=-all
# No .NET or browser engine to offer to install: nothing here needs them.
WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}
export WINEDEBUG WINEDLLOVERRIDES
WINE=${ORRERY_WINE:-/usr/lib/wine/wine64}
exec "$WINE" "$@"
