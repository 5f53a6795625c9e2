"""Sweeps: the same census over many sets of the model's parameters, as one
pandas frame.

    frame = orrery.sweep({"kind": "grid",
                          "parameters": {"dust_density": [0.001, 0.002, 0.004]}},
                         seeds=range(1, 20001))
    frame[["dust_density", "share", "share_low", "share_high"]]

The sweep is the one `orrery-census --sweep FILE` runs (docs/census.md,
Sweeps): the points come from the library, which reads the file, and each
point's rates from the same functions, so the frame holds the doubles of the
census's points.csv.
"""

from __future__ import annotations

import json
import math
import numbers
import os
from typing import TYPE_CHECKING, Any, Dict, List, Mapping, Optional, Union

from . import _orrery

if TYPE_CHECKING:
    import pandas

__all__ = ["sweep", "sobol_points"]

#: The columns after the point's number and the parameters varied.
_COUNTS = ["systems", "planets", "matching_systems", "matching_planets", "matching_planets_squared"]
_RATES = ["share", "share_low", "share_high", "per_system", "per_system_low", "per_system_high"]


def _sweep_text(plan: Union[Mapping[str, Any], str, "os.PathLike[str]"]) -> str:
    if isinstance(plan, Mapping):
        return json.dumps(plan)
    if isinstance(plan, (str, os.PathLike)):
        with open(plan, encoding="utf-8") as f:
            return f.read()
    raise TypeError(f"a sweep is a dict (the sweep file's object) or a file's path, not {type(plan).__name__}")


def sobol_points(count: int, dimensions: int) -> List[List[float]]:
    """The first `count` points of the unscrambled Sobol sequence in
    `dimensions` dimensions (1 to 12), in Gray-code order, from Joe and Kuo's
    direction numbers: the points a Sobol sweep maps onto its parameters'
    ranges (the first point is the origin).

    Returns a list of `count` points, each a list of `dimensions` floats in
    [0, 1): the same doubles orrery-census --sweep uses, and those of
    scipy.stats.qmc.Sobol(d, scramble=False). A count of 0 gives no point;
    a negative count, or dimensions outside 1 to 12, raise ValueError, and
    a count or dimensions that are not ints TypeError.

    >>> orrery.sobol_points(3, 2)
    [[0.0, 0.0], [0.5, 0.5], [0.75, 0.25]]
    """
    for name, value in (("count", count), ("dimensions", dimensions)):
        if isinstance(value, bool) or not isinstance(value, numbers.Integral):
            raise TypeError(f"sobol_points: {name} is an int, not {value!r}")
    if count < 0:
        raise ValueError(f"sobol_points: the count is 0 or more, not {count}")
    return _orrery._sobol_points(int(count), int(dimensions))


def sweep(
    plan: Union[Mapping[str, Any], str, "os.PathLike[str]"],
    seeds,
    threads: Optional[int] = None,
    parameters: Optional[Dict[str, Union[float, bool]]] = None,
    **criteria,
) -> "pandas.DataFrame":
    """The census of `seeds` at every point of a sweep, one row per point.

    plan: the sweep, a dict as the sweep file holds it ({"kind": "grid" or
    "sobol", "points": N for a Sobol sample, "parameters": {name: values or
    range}}) or the path of a sweep file. seeds and threads as for
    orrery.find; parameters: the values the points start from, a dict of
    name -> value (the model's own where left out); criteria: find's keyword
    arguments (by default an Earth-like world).

    The columns are points.csv's: point (from 1), one per parameter varied,
    parameters (the point's parameters' identity), systems, planets,
    matching_systems, matching_planets, matching_planets_squared, share
    (systems with a match, a fraction) with share_low and share_high (its
    Wilson 95% interval), and per_system (matching planets per system) with
    per_system_low and per_system_high. attrs holds "sweep" (the sweep in
    the form orrery-census keeps in sweep.json) and "kind".

    Raises ValueError, naming the key or the point and the valid range, for
    a sweep that is not one.
    """
    try:
        import pandas
    except ImportError as e:
        raise ImportError("orrery's frames need pandas (Debian: python3-pandas)") from e
    kind, names, points, text = _orrery._sweep_plan(_sweep_text(plan), parameters)
    rows = []
    for number, (values, identity, point_parameters) in enumerate(points, start=1):
        systems, planets, matching_systems, matching_planets, squared = _orrery._census_counts(
            point_parameters, seeds, threads, **criteria
        )
        rates = _orrery._rates_of(-math.inf, math.inf, systems, matching_systems, matching_planets, squared)
        share, per_system = rates[5], rates[6]
        row: Dict[str, Any] = {"point": number}
        row.update(zip(names, values))
        row["parameters"] = identity
        row.update(zip(_COUNTS, (systems, planets, matching_systems, matching_planets, squared)))
        row.update(zip(_RATES, (*share, *per_system)))
        rows.append(row)
    frame = pandas.DataFrame(rows, columns=["point", *names, "parameters", *_COUNTS, *_RATES])
    frame.attrs["sweep"] = text
    frame.attrs["kind"] = kind
    return frame
