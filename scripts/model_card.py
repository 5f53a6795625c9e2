#!/usr/bin/env python3
"""The figures of docs/model-card.md, from a census anyone can rerun:

    PYTHONPATH=build/release/python python3 scripts/model_card.py --seeds 1..1000000

Prints, as Markdown:
  - the model's known departures from physics over the seeds, each as a share of planets and of
    systems with its 95% interval (Wilson), with the definitions of orrery-lab differs;
  - the validation: the population grown with the star's mass fixed at 1.0 solar mass, beside our
    own Solar System (how many planets, how many giants, where the giants form, the spacing).

The systems come from the package orrery (the library's own systems, bit for bit), a block of seeds
at a time, so that memory stays small whatever the range.
"""

import argparse
import math
import sys
import time

import numpy as np

import orrery

EARTH_MASSES = orrery.EARTH_MASSES_PER_SOLAR_MASS
CRITICAL_POINT_K = 374.0 + 273.0  # the pages' own conversion, kelvin - 273
ROCKY_GIANT_EARTH_MASSES = 50.0
# The critical mass's law, with the model's own coefficient (orrery.Parameters().critical_mass):
# crit = coefficient * ((a - e a) sqrt(L)) ** -0.75 solar masses. numpy's power is not the library's
# correctly rounded one; a planet within a rounding of the boundary could be counted otherwise.
CRITICAL_COEFFICIENT = orrery.Parameters().critical_mass

# Our Solar System: semi-major axes in AU, and which planets are giants.
SOLAR_SYSTEM = [("Mercury", 0.387, False), ("Venus", 0.723, False), ("Earth", 1.000, False),
                ("Mars", 1.524, False), ("Jupiter", 5.203, True), ("Saturn", 9.537, True),
                ("Uranus", 19.19, True), ("Neptune", 30.07, True)]


def seed_range(text):
    first, _, last = text.partition("..")
    first, last = int(first), int(last or first)
    if not 0 <= first <= last <= 2**32 - 1:
        raise argparse.ArgumentTypeError(f"{text!r} is not a range A..B of seeds")
    return range(first, last + 1)


def pct(estimate):
    value, low, high = estimate
    return f"{100 * value:.3g}% ({100 * low:.3g}% to {100 * high:.3g}%)"


def departures(seeds, block, threads):
    kinds = {
        "negative_albedo": "An albedo below 0",
        "liquid_above_374": "Liquid water above 374 °C",
        "rocky_above_critical": "A rocky planet heavier than its own critical mass",
        "rocky_above_critical_50": "... of them, heavier than 50 Earth masses (orrery-lab differs' count)",
        "ocean_in_runaway": "Oceans (over half the surface) under a runaway greenhouse",
    }
    planets = {k: 0 for k in kinds}
    systems = {k: 0 for k in kinds}
    total_planets = total_systems = 0
    for frame in orrery.planets_frame(seeds, threads, chunksize=block):
        rocky = frame["kind"] == "rocky"
        a, e = frame["distance"].to_numpy(), frame["eccentricity"].to_numpy()
        critical = CRITICAL_COEFFICIENT * np.power((a - e * a) * np.sqrt(frame["star_luminosity_ratio"].to_numpy()),
                                                   -0.75)
        above = rocky & (frame["mass"] > critical)
        flags = {
            "negative_albedo": frame["albedo"] < 0,
            "liquid_above_374": rocky & (frame["hydrosphere"] > 0) & (frame["surface_temp"] > CRITICAL_POINT_K),
            "rocky_above_critical": above,
            "rocky_above_critical_50": above & (frame["mass"] * EARTH_MASSES > ROCKY_GIANT_EARTH_MASSES),
            # The report's rule: a rocky planet with some air whose greenhouse has run away.
            "ocean_in_runaway": rocky & (frame["hydrosphere"] > 0.5) & (frame["surface_pressure"] > 1e-5) &
                                (frame["runaway_greenhouse"] != 0),
        }
        for k, f in flags.items():
            planets[k] += int(f.sum())
            systems[k] += int(frame["seed"][f].nunique())
        total_planets += len(frame)
        total_systems += frame["seed"].nunique()
    return kinds, planets, systems, total_planets, total_systems


def spacing_ratios(distances):
    d = np.sort(np.asarray(distances))
    return d[1:] / d[:-1]


def validation(seeds, block, threads):
    fixed = orrery.Parameters(star_mass_min=1.0, star_mass_max=1.0)
    counts, giants, innermost_giant, ratios, rocky_inside_giants = [], [], [], [], []
    for frame in orrery.planets_frame(seeds, threads, chunksize=block, parameters=fixed):
        for _, system in frame.groupby("seed", sort=False):
            d = system["distance"].to_numpy()
            g = (system["kind"] == "gas giant").to_numpy()
            counts.append(len(system))
            giants.append(int(g.sum()))
            if g.any():
                innermost_giant.append(float(d[g].min()))
                rocky_inside_giants.append(int((~g & (d < d[g].min())).sum()))
            ratios.extend(spacing_ratios(d))
    return (np.array(counts), np.array(giants), np.array(innermost_giant), np.array(ratios),
            np.array(rocky_inside_giants))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seeds", type=seed_range, default=seed_range("1..1000000"),
                        help="the seeds of the departures' census, A..B (default 1..1000000)")
    parser.add_argument("--validation-seeds", type=seed_range, default=None,
                        help="the seeds of the validation (default: the same)")
    parser.add_argument("--threads", type=int, default=None, help="threads (default: every core)")
    parser.add_argument("--block", type=int, default=50000, help="systems per frame held at once")
    args = parser.parse_args()
    seeds = args.seeds
    vseeds = args.validation_seeds or seeds
    started = time.monotonic()

    kinds, planets, systems, n_planets, n_systems = departures(seeds, args.block, args.threads)
    print(f"## Departures over seeds {seeds[0]}..{seeds[-1]} ({n_systems} systems, {n_planets} planets)\n")
    print("| Departure | Planets | Share of planets (95% interval) | Systems | Share of systems (95% interval) |")
    print("|---|---|---|---|---|")
    for k, title in kinds.items():
        print(f"| {title} | {planets[k]} | {pct(orrery.share_with_interval(planets[k], n_planets))} | {systems[k]} | "
              f"{pct(orrery.share_with_interval(systems[k], n_systems))} |")

    counts, giants, innermost, ratios, rocky_inside = validation(vseeds, args.block, args.threads)
    sol_d = [d for _, d, _ in SOLAR_SYSTEM]
    sol_ratios = spacing_ratios(sol_d)
    q = lambda x, p: float(np.quantile(x, p)) if len(x) else math.nan  # noqa: E731
    print(f"\n## Validation: the star's mass fixed at 1.0, seeds {vseeds[0]}..{vseeds[-1]} ({len(counts)} systems)\n")
    print("| | This model: median (middle 90%) | Mean | Our Solar System |")
    print("|---|---|---|---|")
    print(f"| Planets | {q(counts, .5):.0f} ({q(counts, .05):.0f} to {q(counts, .95):.0f}) | {counts.mean():.2f} | 8 |")
    print(f"| Gas giants | {q(giants, .5):.0f} ({q(giants, .05):.0f} to {q(giants, .95):.0f}) | {giants.mean():.2f} | 4 |")
    print(f"| Systems with a gas giant | | {100 * (giants > 0).mean():.1f}% | yes |")
    print(f"| Innermost giant, AU | {q(innermost, .5):.2f} ({q(innermost, .05):.2f} to {q(innermost, .95):.2f}) | "
          f"{innermost.mean():.2f} | 5.20 (Jupiter) |")
    print(f"| Rocky planets inside the innermost giant | {q(rocky_inside, .5):.0f} ({q(rocky_inside, .05):.0f} to "
          f"{q(rocky_inside, .95):.0f}) | {rocky_inside.mean():.2f} | 4 |")
    print(f"| Spacing: ratio of neighbouring distances | {q(ratios, .5):.2f} ({q(ratios, .05):.2f} to "
          f"{q(ratios, .95):.2f}) | {ratios.mean():.2f} | {np.median(sol_ratios):.2f} ({sol_ratios.min():.2f} to "
          f"{sol_ratios.max():.2f}) |")
    share_within = float(((innermost >= 4.0) & (innermost <= 6.5)).mean()) if len(innermost) else math.nan
    print(f"| Innermost giant between 4 and 6.5 AU (Jupiter's neighbourhood) | | {100 * share_within:.1f}% | yes |")
    print(f"\nMade by scripts/model_card.py --seeds {seeds[0]}..{seeds[-1]} with orrery {orrery.__version__} "
          f"in {time.monotonic() - started:.0f} s.", file=sys.stderr)


if __name__ == "__main__":
    main()
