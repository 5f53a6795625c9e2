#!/bin/sh
# The built artifacts must not call the C library's pow, exp or log: the
# library computes them itself, correctly rounded, so that every platform gives
# the same bits. Nor sin, cos, tan or atan2, whose last bits differ between C
# libraries too: the orbits in space use the library's own sine and cosine.
# Reads each artifact's symbol table and fails on any reference to these
# (float, long double, versioned or _finite forms too).
# exp2, log2, log10, exp10, expm1, log1p and cbrt are listed as a note.
#
#   no_libm_calls.sh NM CONTROL ARTIFACT=EXPECTED...
#
# NM reads the symbol tables (nm, llvm-nm, or emscripten's emnm for
# WebAssembly objects). CONTROL is an object that calls pow, exp, log, sin and
# cos on purpose: the check must find all five there, or it could not find
# them anywhere. EXPECTED is a regular expression that some symbol of the
# artifact, defined or not, must match: proof that its table was read at all.
#
# A WebAssembly module has the C library linked into it, so the question there
# is whether the C library's pow, exp or log is among its functions: an
# ARTIFACT ending in .symbols is the symbol map emscripten writes with
# --emit-symbol-map (one "index:name" line per function), and a forbidden
# name in it fails the check.
set -u
if [ $# -lt 3 ]; then
    echo "usage: $0 NM CONTROL ARTIFACT=EXPECTED..." >&2
    exit 2
fi
nm=$1
control=$2
shift 2

forbidden='^(pow|exp|log|powf|expf|logf|powl|expl|logl|__pow_finite|__exp_finite|__log_finite|__powf_finite|__expf_finite|__logf_finite|sin|cos|tan|sincos|atan2|sinf|cosf|tanf|sincosf|atan2f|sinl|cosl|tanl|sincosl|atan2l)$'
noted='^(exp2|log2|exp10|log10|expm1|log1p|cbrt|exp2f|log2f|log10f)$'

# Every symbol an object or program refers to without defining, one name a
# line, the version (pow@GLIBC_2.29) taken off. Shared objects and programs:
# the dynamic table, which is what the loader binds (and the static one when
# the program has it); archives and objects: each member's table.
undefined() {
    case $1 in *.symbols) sed 's/^[^:]*://' "$1" | sort -u; return ;; esac
    {
        "$nm" -u "$1" 2>/dev/null
        "$nm" -D -u "$1" 2>/dev/null
    } | awk '{ print $NF }' | sed 's/@.*//' | sort -u
}
all_symbols() {
    case $1 in *.symbols) sed 's/^[^:]*://' "$1" | sort -u; return ;; esac
    {
        "$nm" "$1" 2>/dev/null
        "$nm" -D "$1" 2>/dev/null
    } | awk 'NF { print $NF }' | sed 's/@.*//' | sort -u
}

failed=0
control_found=$(undefined "$control" | grep -E "$forbidden" | tr '\n' ' ')
for f in pow exp log sin cos; do
    case " $control_found" in
        *" $f "*) ;;
        *) echo "FAIL: the control object $control calls $f, but $nm does not show it: the check sees nothing"
           failed=1 ;;
    esac
done

for spec in "$@"; do
    artifact=${spec%%=*}
    expected=${spec#*=}
    if [ ! -f "$artifact" ]; then
        echo "FAIL: $artifact does not exist"
        failed=1
        continue
    fi
    if ! all_symbols "$artifact" | grep -Eq "$expected"; then
        echo "FAIL: $artifact: no symbol matches '$expected'; its symbol table was not read"
        failed=1
        continue
    fi
    bad=$(undefined "$artifact" | grep -E "$forbidden" | tr '\n' ' ')
    note=$(undefined "$artifact" | grep -E "$noted" | tr '\n' ' ')
    if [ -n "$bad" ]; then
        echo "FAIL: $artifact calls the C library's: $bad"
        failed=1
    else
        echo "ok:   $artifact calls none of pow, exp, log, sin, cos, tan, atan2"
    fi
    [ -z "$note" ] || echo "      (and calls the C library's $note)"
done
exit $failed
