"""Reads what scripts/libm-calls/run left in its work folder and tells which
calls of pow, exp and log give different results with the C library's FMA code
and without it, which of the two results is the correctly rounded one, and
what a correctly rounded libm would change in the systems.

    python3 analyze.py WORK_DIR ORRERY_LAB FIRST LAST
"""
import collections
import struct
import subprocess
import sys

work, lab, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
seeds = range(first, last + 1)


def read(path):
    with open(f"{work}/{path}") as f:
        return f.read()


def calls(path):
    """The calls of one run, in order: (function, call site, arguments, result)."""
    out = []
    for line in read(path).splitlines():
        p = line.split()
        out.append((p[0], p[1], tuple(p[2:-1]), p[-1]))
    return out


def evaluated(path):
    """Argument -> (the C library's result, the correctly rounded one)."""
    out = {}
    for line in read(path).splitlines():
        p = line.split()
        out[(p[0], tuple(p[1:-2]))] = (p[-2], p[-1])
    return out


def ulps_apart(a, b):
    """How many units in the last place apart two finite results of the same sign are."""
    bits = lambda h: struct.unpack("<q", struct.pack("<d", float.fromhex(h)))[0]
    return abs(bits(a) - bits(b))


def show(fn, args):
    return f"{fn}(" + ", ".join(f"{a} = {float.fromhex(a)!r}" for a in args) + ")"


fma_eval, sse2_eval = evaluated("eval-fma.txt"), evaluated("eval-sse2.txt")
sites = {}


def site_name(offset):
    """Where a call was made: the source line of the call (and of the calls
    it was inlined into) when the program has debugging information, else the
    function and the offset."""
    if offset not in sites:
        # The return address is just past the call; one byte back is in it.
        at = hex(int(offset, 16) - 1)
        lines = subprocess.run(["addr2line", "-i", "-f", "-C", "-e", lab, at],
                               capture_output=True, text=True).stdout.splitlines()
        functions = [f.split("(")[0] for f in lines[0::2]]
        places = [p.split(" ")[0].split("/src/")[-1] for p in lines[1::2]]
        if places and not places[0].startswith(("?", ":")):
            # The call and the one around it name the quantity well enough.
            sites[offset] = " < ".join(f"{p} ({f})" for f, p in list(zip(functions, places))[:2])
        else:
            sites[offset] = f"{functions[0] if functions else '?'}+{offset}"
    return sites[offset]


differ = {"json": [], "text": [], "correct json": [], "correct text": []}
first_differences = []
count = collections.Counter()
by_site = collections.Counter()
distinct = {"differ": set(), "fma wrong": set(), "sse2 wrong": set()}
exponents = {}
apart = collections.Counter()
for seed in seeds:
    if read(f"fma/{seed}.json") != read(f"sse2/{seed}.json"):
        differ["json"].append(seed)
    if read(f"fma/{seed}.txt") != read(f"sse2/{seed}.txt"):
        differ["text"].append(seed)
    if read(f"fma/{seed}.json") != read(f"correct/{seed}.json"):
        differ["correct json"].append(seed)
    if read(f"fma/{seed}.txt") != read(f"correct/{seed}.txt"):
        differ["correct text"].append(seed)
    fma_calls, sse2_calls = calls(f"fma/{seed}.log"), calls(f"sse2/{seed}.log")
    for a, b in zip(fma_calls, sse2_calls):
        if a != b:
            first_differences.append((seed, a, b))
            break
    # Every call the FMA code's run makes (the reference systems' calls),
    # each argument evaluated by both codes and by MPFR.
    for fn, site, args, result in fma_calls:
        fma, right = fma_eval[(fn, args)]
        sse2, right2 = sse2_eval[(fn, args)]
        if fma != result or right != right2:
            sys.exit(f"seed {seed}: {show(fn, args)} gave {result} in the run, {fma} alone")
        count[(fn, "calls")] += 1
        key = (fn, args)
        if fma != right:
            count[(fn, "fma not correctly rounded")] += 1
            distinct["fma wrong"].add(key)
        if sse2 != right:
            count[(fn, "sse2 not correctly rounded")] += 1
            distinct["sse2 wrong"].add(key)
        if fma != sse2:
            verdict = "fma right" if fma == right else "sse2 right" if sse2 == right else "neither right"
            count[(fn, "differ")] += 1
            apart[ulps_apart(fma, sse2)] += 1
            count[(fn, verdict)] += 1
            distinct["differ"].add(key)
            by_site[(fn, site_name(site), verdict)] += 1
            if fn == "pow":
                exponents.setdefault(site_name(site), set()).add(float.fromhex(args[1]))

n = len(seeds)
print(f"seeds {first}..{last} ({n})")
print(f"JSON differs between FMA and non-FMA code: {len(differ['json'])} seeds {differ['json'][:12]}{' ...' if len(differ['json']) > 12 else ''}")
print(f"report or progress lines differ between them: {len(differ['text'])} seeds {differ['text'][:12]}")
print(f"with correctly rounded results, JSON differs from the FMA code's: {len(differ['correct json'])} seeds {differ['correct json'][:12]}{' ...' if len(differ['correct json']) > 12 else ''}")
print(f"with correctly rounded results, report or progress differ from the FMA code's: {len(differ['correct text'])} seeds {differ['correct text'][:12]}")
print()
print("calls made by the FMA code's runs (every call, counted as made):")
fns = sorted({fn for fn, _ in count})
for fn in fns:
    c = lambda what: count[(fn, what)]
    print(f"  {fn}: {c('calls')} calls; results differ in {c('differ')} "
          f"(FMA code correctly rounded in {c('fma right')}, non-FMA code in {c('sse2 right')}, neither in {c('neither right')}); "
          f"not correctly rounded: FMA code {c('fma not correctly rounded')}, non-FMA code {c('sse2 not correctly rounded')}")
print(f"  distinct arguments: results differ for {len(distinct['differ'])}; "
      f"not correctly rounded: FMA code {len(distinct['fma wrong'])}, non-FMA code {len(distinct['sse2 wrong'])}")
print("  where they differ, the two results are apart by: " +
      ", ".join(f"{u} ulp in {k} calls" for u, k in sorted(apart.items())))
print()
print("calls whose results differ, by call site (FMA code right / non-FMA code right / neither):")
for fn, site in sorted({(fn, site) for fn, site, _ in by_site}, key=lambda k: (k[1], k[0])):
    k = [by_site[(fn, site, v)] for v in ("fma right", "sse2 right", "neither right")]
    e = exponents.get(site, set()) if fn == "pow" else set()
    print(f"  {k[0]:5d} {k[1]:5d} {k[2]:3d}  {fn}" + (f" (exponent {e.pop()!r})" if len(e) == 1 else "") + f" at {site}")
print()
print("first call whose result differs, in each seed whose calls differ:")
for seed, a, b in first_differences:
    fn, site, args, r_fma = a
    r_sse2 = b[3]
    if b[2] != args:
        print(f"  seed {seed}: arguments part first at {fn} {site_name(site)}")
        continue
    right = fma_eval[(fn, args)][1]
    verdict = "FMA code" if r_fma == right else "non-FMA code" if r_sse2 == right else "neither"
    print(f"  seed {seed}: {show(fn, args)} at {site_name(site)}: "
          f"FMA {r_fma}, non-FMA {r_sse2}; correctly rounded: {verdict}")
