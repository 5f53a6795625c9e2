"""Orrery: random planetary systems grown out of a dust disc, the same for the same seed.

    import orrery
    s = orrery.system(42)                          # one system: star, planets, report, JSON, SVG
    planets = orrery.planets_frame(range(10000))   # many systems: a pandas DataFrame, a row per planet

Every system is made by the Orrery library in C++, the same bits as the
programs orrery and orrery-lab make; runs over many seeds use every core
unless told otherwise (threads=N), and stop at Ctrl-C.

planets_frame, stars_frame and find need pandas; the rest needs nothing beyond
this package.
"""

from __future__ import annotations

from typing import TYPE_CHECKING, Iterable, Optional, Tuple, Union

from ._orrery import (
    EARTH_MASSES_PER_SOLAR_MASS,
    Planet,
    Star,
    System,
    SystemIterator,
    __version__,
    system,
    system_at,
    systems,
)
from . import _orrery
from .census import Census, read_census

if TYPE_CHECKING:
    import pandas

__all__ = [
    "Census",
    "EARTH_MASSES_PER_SOLAR_MASS",
    "Planet",
    "Star",
    "System",
    "SystemIterator",
    "__version__",
    "find",
    "planets_frame",
    "read_census",
    "stars_frame",
    "system",
    "system_at",
    "systems",
]

Seeds = Union[range, str, Iterable[int]]
Interval = Union[str, Tuple[Optional[float], Optional[float]], None]

# The planet kinds, in the order of their codes in the kind column.
_KINDS = ["rocky", "gas giant"]


def _pandas():
    try:
        import pandas
    except ImportError as e:
        raise ImportError("orrery's frames need pandas (Debian: python3-pandas)") from e
    return pandas


def _frame(pandas, columns) -> "pandas.DataFrame":
    data = {}
    for name, values in columns:
        if name == "kind":
            values = pandas.Categorical.from_codes(values, categories=_KINDS)
        data[name] = values
    # The arrays were made for the frame: it takes them over without a copy.
    return pandas.DataFrame(data, copy=False)


def planets_frame(seeds: Seeds, threads: Optional[int] = None) -> "pandas.DataFrame":
    """The planets of many systems as a pandas DataFrame, one row per planet.

    seeds: a range, a string "A..B" (both ends included), or any finite
        iterable of seeds (ints from 0 to 4294967295). Every seed is checked
        before any system is made.
    threads: how many threads make the systems; None (the default) for every
        core. The frame is the same whatever the count.

    The columns: seed, number (the planet's place in its system, from 1),
    kind (a categorical of "rocky" and "gas giant"), the star's six values as
    star_mass_ratio ... star_greenhouse_radius, then every field of the planet
    record under its own name, in the record's units. The rows are in seed
    order, then planet order: the rows of `orrery-lab batch --format csv` for
    the same seeds, value for value. A value the JSON writes as null (a gas
    giant's surface) is NaN; integer fields are int64 columns.

    Ctrl-C raises KeyboardInterrupt within a fraction of a second, with nothing
    left behind.
    """
    pandas = _pandas()
    return _frame(pandas, _orrery._planet_columns(seeds, threads))


def stars_frame(seeds: Seeds, threads: Optional[int] = None) -> "pandas.DataFrame":
    """The stars of many systems as a pandas DataFrame, one row per system.

    seeds and threads as for planets_frame. The columns: seed, the star's six
    values under their record names (mass_ratio, luminosity_ratio,
    main_sequence_life, age, ecosphere_radius, greenhouse_radius) and
    planet_count, the number of planets of the system.
    """
    pandas = _pandas()
    return _frame(pandas, _orrery._star_columns(seeds, threads))


def find(
    seeds: Seeds,
    threads: Optional[int] = None,
    limit: Optional[int] = None,
    **criteria: Union[Interval, bool],
) -> "pandas.DataFrame":
    """The planets of many systems that meet every criterion, as a DataFrame.

    The search of `orrery-lab find`, with the same criteria and the same
    defaults: with no criteria it finds Earth-like worlds; with
    no_defaults=True only the criteria given count. Each criterion is the
    option of `orrery-lab find` with '-' as '_' (--temp-c is temp_c). An
    interval is "lo:hi" as orrery-lab reads it (an empty side leaves that end
    open, so ":1" is everything up to 1), a pair (lo, hi) with None for an
    open end, or None for no bound at all. Criteria that no planet can meet
    (a gas giant's surface temperature) raise ValueError at once.

    seeds and threads as for planets_frame; limit: stop after the first
    `limit` planets found, in seed order (None: no limit). The frame has the
    columns of planets_frame, one row per planet found.

    The criteria:
    """
    pandas = _pandas()
    return _frame(pandas, _orrery._found_columns(seeds, threads, limit, **criteria))


find.__doc__ = (find.__doc__ or "") + "\n" + _orrery._criteria_help()
