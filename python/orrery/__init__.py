"""Orrery: random planetary systems grown out of a dust disc, the same for the same seed.

    import orrery
    s = orrery.system(42)                          # one system: star, planets, report, JSON, SVG
    planets = orrery.planets_frame(range(10000))   # many systems: a pandas DataFrame, a row per planet
    orrery.share_with_interval(61, 1000)           # a share with its 95% interval
    s.worksheet()                                  # a worksheet for a class, as HTML

Every system is made by the Orrery library in C++, the same bits as the
programs orrery and orrery-lab make; runs over many seeds use every core
unless told otherwise (threads=N), and stop at Ctrl-C.

For more systems than memory holds, planets_frame(seeds, chunksize=N) gives
the frame in pieces, and orrery.dask (import orrery.dask) makes a dask
DataFrame partitioned by seed. planets_frame, stars_frame and find need
pandas; orrery.dask needs dask; the rest needs nothing beyond this package.
"""

import itertools
import math
import numbers
import operator
import os
import sys
from typing import TYPE_CHECKING, Iterable, Iterator, List, Mapping, NamedTuple, Optional, Tuple, Union

from ._orrery import (
    EARTH_MASSES_PER_SOLAR_MASS,
    GASES,
    REASON_KINDS,
    VERDICTS,
    WORLD_CLASSES,
    Air,
    AirReason,
    Belt,
    Moon,
    Planet,
    Rings,
    Star,
    System,
    SystemIterator,
    World,
    Worlds,
    __version__,
)
from . import _orrery
from .census import Census, read_census
from .sweeps import sobol_points, sweep
from . import parameters as _parameters
from .parameters import PARAMETERS, ParameterInfo, Parameters

if TYPE_CHECKING:
    import pandas

__all__ = [
    "Air",
    "AirReason",
    "Belt",
    "GASES",
    "Moon",
    "REASON_KINDS",
    "Rings",
    "VERDICTS",
    "WORLD_CLASSES",
    "World",
    "Worlds",
    "Census",
    "CriteriaRates",
    "EARTH_MASSES_PER_SOLAR_MASS",
    "Estimate",
    "PARAMETERS",
    "ParameterInfo",
    "Parameters",
    "Planet",
    "Star",
    "System",
    "SystemIterator",
    "WorksheetItem",
    "Z_95",
    "__version__",
    "class_set",
    "find",
    "glossary_html",
    "moons_frame",
    "orbit_view_script",
    "parts_style",
    "planets_frame",
    "per_system_with_interval",
    "rate_with_interval",
    "rates_of",
    "read_census",
    "read_system",
    "read_systems",
    "saved_json",
    "share_with_interval",
    "sobol_points",
    "stars_frame",
    "sweep",
    "system",
    "system_at",
    "systems",
]

Seeds = Union[range, str, Iterable[int]]
Interval = Union[str, Tuple[Optional[float], Optional[float]], None]

# The planet kinds, in the order of their codes in the kind column.
_KINDS = ["rocky", "gas giant"]


#: The model's parameters as the functions that make systems take them.
ParametersArg = Union[Parameters, Mapping[str, Union[float, bool]], None]


def system(seed: int, parameters: ParametersArg = None, **knobs: Union[float, bool]) -> System:
    """The system of one seed.

    seed: an int from 0 to 4294967295 (a numpy integer will do); anything
        else raises TypeError (not an int: a float, a str, a bool) or
        ValueError (out of range).
    parameters: the model's parameters (an orrery.Parameters, or a dict of
        their values); None (the default) for the model's own. Keyword
        arguments named after a parameter (dust_density=0.004, ...) change
        those values on top. A value out of its range raises ValueError
        naming the range; see help(orrery.Parameters).

    The same seed always gives the same system, to the bit: with the model's
    own parameters, the system that orrery wrote in the second whose clock
    value is the seed; with others, the same seed and parameters give the
    same system everywhere.

    >>> orrery.system(42)
    <orrery.System 42: a star of 0.862 solar masses, 13 planets (11 rocky, 2 gas giants)>
    """
    chosen = _parameters.resolve("system", parameters, knobs)
    return _orrery._system(seed, _parameters.values_of(chosen))


def system_at(moment: str, parameters: ParametersArg = None, **knobs: Union[float, bool]) -> System:
    """The system that orrery writes in the second `moment`.

    moment: "YYYY-MM-DD HH:MM:SS", read as UTC (a "T" may stand for the
        space), in the years 0000 to 9999. The seed is the second's count
        since 1970-01-01 00:00:00 UTC, modulo 2**32. A str that is not such a
        moment raises ValueError; anything but a str raises TypeError.
    parameters and keyword arguments as for system().
    """
    chosen = _parameters.resolve("system_at", parameters, knobs)
    return _orrery._system_at(moment, _parameters.values_of(chosen))


def systems(seeds: Seeds, threads: Optional[int] = None, parameters: ParametersArg = None,
            **knobs: Union[float, bool]) -> SystemIterator:
    """The systems of many seeds, as an iterator of System in the order of the seeds.

    seeds: a range, a str of seeds and ranges ("0..999", "3,17,42",
        "0..99,500"; a range A..B includes both ends), or any finite iterable
        of seeds (ints from 0 to 4294967295). Every seed is checked before any
        system is made: a bad one raises TypeError or ValueError at once.
        Bytes raise TypeError: they are not seeds.
    threads: how many threads make the systems; None (the default) for every
        core. The systems are the same whatever the count.

    The systems are made a few hundred per thread at a time, as the loop asks
    for them, so breaking out of a loop early costs little. Ctrl-C raises
    KeyboardInterrupt within a fraction of a second.

    parameters and keyword arguments as for system().
    """
    chosen = _parameters.resolve("systems", parameters, knobs)
    return _orrery._systems(seeds, threads, _parameters.values_of(chosen))


def read_system(text: Union[str, bytes]) -> System:
    """One system read back from its JSON: System.to_json()'s object (either
    form), a line of orrery-lab batch, or the save form that
    System.to_saved_json() writes. Every value comes back bit for bit, so the
    system is equal to the one written and writes the same JSON again.

    text: a str, or bytes of UTF-8. A text that is not one system (bad JSON,
        a missing, mistyped, out-of-range or unknown field, a save form of a
        newer major version) raises ValueError, naming the field and the line,
        column and byte offset; anything but str or bytes raises TypeError.
        The format is docs/save-format.md.
    """
    return _orrery._read_system(text)


def read_systems(text: Union[str, bytes]) -> List[System]:
    """Systems read back from JSON, in the order of the text: JSON lines
    (what orrery-lab batch writes; an empty text is an empty list), a JSON
    array of systems, or the save form of a list that saved_json() writes.
    Errors as read_system's.
    """
    return _orrery._read_systems(text)


def saved_json(systems: Union[System, Iterable[System]]) -> str:
    """The save form of one System, or of a list (any iterable) of them: one
    line of JSON, newline-terminated, that names its format, the format's
    version and the library's version; read_system or read_systems reads it
    back. Anything but systems raises TypeError.
    """
    if isinstance(systems, System):
        return _orrery._saved_json([systems], True)
    if isinstance(systems, (str, bytes)):
        raise TypeError("saved_json takes a System or an iterable of them, not " + type(systems).__name__)
    items = list(systems)
    for item in items:
        if not isinstance(item, System):
            raise TypeError("saved_json takes Systems, not " + type(item).__name__)
    return _orrery._saved_json(items, False)


def _system_from_json(text: Union[str, bytes]) -> System:
    """The system of a JSON text, as orrery.read_system reads it."""
    return read_system(text)


def _system_to_saved_json(self: System) -> str:
    """The system's save form, as orrery.saved_json writes it."""
    return saved_json(self)


System.from_json = staticmethod(_system_from_json)
System.to_saved_json = _system_to_saved_json


class Estimate(NamedTuple):
    """An estimate with its 95% confidence interval, low <= value <= high; all NaN
    when there was nothing to count. A tuple: value, low, high = estimate."""

    value: float
    low: float
    high: float


class CriteriaRates(NamedTuple):
    """How often a group of systems holds what a search looks for, as
    orrery-lab stats and orrery-census give it (see rates_of)."""

    #: The group's band of star mass, [from, to) in solar masses; -inf and
    #: inf for all systems.
    star_mass_from: float
    star_mass_to: float
    systems: int
    #: Systems with at least one planet that meets the criteria.
    matching_systems: int
    #: Planets that meet them.
    matching_planets: int
    #: matching_systems / systems, a fraction, with its Wilson score interval.
    share: Estimate
    #: matching_planets / systems, with the interval from the systems'
    #: spread (per_system_with_interval), or the score interval of a Poisson
    #: count where matching_planets_squared was not given.
    per_system: Estimate
    #: The sum over systems of the square of each one's matching planets;
    #: None where it was not given.
    matching_planets_squared: Optional[int] = None


class WorksheetItem(NamedTuple):
    """One question of a system's worksheet (System.worksheet_items())."""

    question: str
    #: Taken from the system's values.
    answer: str
    #: The numbers (from 1, as in the report) of the planets the answer
    #: names, in increasing order; () where it names none.
    planets: Tuple[int, ...]


#: The two-sided 95% point of the standard normal distribution, the z of
#: every interval here.
Z_95 = 1.959963984540054


def _count(name: str, value) -> int:
    """A count: an int (or a numpy integer) from 0 to 2**64 - 1."""
    if isinstance(value, bool) or not hasattr(type(value), "__index__"):
        raise TypeError(f"{name} is a count, a whole number from 0 up, not {value!r}")
    value = operator.index(value)
    if not 0 <= value < 2**64:
        raise ValueError(f"{name} is a count from 0 to 2**64 - 1, not {value}")
    return value


def share_with_interval(hits: int, trials: int) -> Estimate:
    """The share `hits` of `trials`, a fraction from 0 to 1, with its 95% interval.

    The interval is the Wilson score interval, the shares p for which
    |hits/trials - p| <= z sqrt(p (1 - p) / trials), z = Z_95: unlike the
    textbook p +- z sqrt(p (1 - p) / n) it stays within 0 and 1 and keeps
    near its 95% coverage for shares near 0 or 1 and for few trials. The
    same doubles as orrery-lab stats and orrery-census give.

    hits, trials: counts (ints from 0 up; hits at most trials). A count
        that is not an int (a float, a str, a bool) raises TypeError; a
        negative one, or hits above trials, ValueError. With no trials every
        value is NaN.

    >>> orrery.share_with_interval(3, 10)
    Estimate(value=0.3, low=0.10779126740630099, high=0.6032218525388546)
    """
    hits, trials = _count("hits", hits), _count("trials", trials)
    if hits > trials:
        raise ValueError(f"hits ({hits}) cannot exceed trials ({trials})")
    return Estimate(*_orrery._share_with_interval(hits, trials))


def rate_with_interval(events: int, exposure: int) -> Estimate:
    """`events` per unit of `exposure` (matching planets per system) with its 95% interval.

    The interval is the score interval of a Poisson count: the rates r for
    which |events - exposure r| <= z sqrt(exposure r), z = Z_95. It takes the
    events as a Poisson count; events that come in clusters (several planets
    in one system) make the true interval somewhat wider.

    events, exposure: counts (ints from 0 up), checked as share_with_interval
        checks its own. With no exposure every value is NaN.
    """
    events, exposure = _count("events", events), _count("exposure", exposure)
    return Estimate(*_orrery._rate_with_interval(events, exposure))


def per_system_with_interval(events: int, squares: int, systems: int, systems_with_events: int) -> Estimate:
    """Matching planets per system with a 95% interval that holds for counts that are not Poisson.

    events: matching planets over the systems; squares: the sum over systems
    of the square of each one's count; systems: how many; systems_with_events:
    how many hold at least one. The interval is the normal interval of a mean
    from the sample's variance, (squares - events m) / (systems - 1) with
    m = events / systems, widened at either end to the share's Wilson
    interval times the mean count of a system that has any (1 when none
    has), and never below 0 (docs/census.md). The same doubles as
    orrery-lab stats and orrery-census give.

    Counts are checked as share_with_interval checks its own, and must come
    from one set of systems: systems_with_events <= events <= squares, and
    systems_with_events <= systems.
    """
    events, squares = _count("events", events), _count("squares", squares)
    systems, with_events = _count("systems", systems), _count("systems_with_events", systems_with_events)
    if with_events > systems:
        raise ValueError(f"systems_with_events ({with_events}) cannot exceed systems ({systems})")
    if not with_events <= events <= squares:
        raise ValueError(f"the counts must satisfy systems_with_events <= events <= squares, not "
                         f"{with_events}, {events}, {squares}")
    if (events == 0) != (with_events == 0):
        raise ValueError(f"events ({events}) and systems_with_events ({with_events}) must be 0 together")
    return Estimate(*_orrery._per_system_with_interval(events, squares, systems, with_events))


def rates_of(systems: int, matching_systems: int, matching_planets: int,
             star_mass_from: float = -math.inf, star_mass_to: float = math.inf, *,
             matching_planets_squared: Optional[int] = None) -> CriteriaRates:
    """The rates over one group of systems, as orrery-lab stats and orrery-census give them.

    systems: how many systems the group has; matching_systems: how many hold
        at least one planet that meets the criteria (at most systems);
        matching_planets: how many planets meet them (at least
        matching_systems). Counts, checked as share_with_interval checks its
        own.
    star_mass_from, star_mass_to: the group's band of star mass, [from, to)
        in solar masses, kept as given; -inf and inf (the defaults) for all
        systems.

    matching_planets_squared: the sum over systems of the square of each
        one's matching planets (the summaries' matching_planets_squared).
        With it, as orrery-lab stats and orrery-census do, the planets per
        system are per_system_with_interval(...); without it,
        rate_with_interval(matching_planets, systems), the Poisson interval,
        which is too narrow where matches cluster in systems.

    The share is share_with_interval(matching_systems, systems).
    """
    systems = _count("systems", systems)
    matching_systems = _count("matching_systems", matching_systems)
    matching_planets = _count("matching_planets", matching_planets)
    if matching_systems > systems:
        raise ValueError(f"matching_systems ({matching_systems}) cannot exceed systems ({systems})")
    if matching_planets < matching_systems:
        raise ValueError(f"matching_planets ({matching_planets}) cannot be fewer than matching_systems "
                         f"({matching_systems}): each matching system holds at least one")
    for name, value in (("star_mass_from", star_mass_from), ("star_mass_to", star_mass_to)):
        if isinstance(value, bool) or not isinstance(value, numbers.Real):
            raise TypeError(f"{name} is a star mass in solar masses, a number, not {value!r}")
    low, high = float(star_mass_from), float(star_mass_to)
    if math.isnan(low) or math.isnan(high) or low > high:
        raise ValueError(f"the band of star mass runs from star_mass_from up to star_mass_to, not "
                         f"{star_mass_from!r} to {star_mass_to!r}")
    if matching_planets_squared is not None:
        matching_planets_squared = _count("matching_planets_squared", matching_planets_squared)
        if matching_planets_squared < matching_planets:
            raise ValueError(f"matching_planets_squared ({matching_planets_squared}) cannot be fewer than "
                             f"matching_planets ({matching_planets})")
    f, t, n, k, m, share, per_system = _orrery._rates_of(low, high, systems, matching_systems, matching_planets,
                                                         matching_planets_squared)
    return CriteriaRates(f, t, n, k, m, Estimate(*share), Estimate(*per_system), matching_planets_squared)


def orbit_view_script() -> str:
    """The script (JavaScript text, no markup) that brings every orbit view of a page to life.

    Run once, it starts each System.orbits_html() section in the document and
    defines window.orreryOrbits(root), which starts those added under root
    later. It computes nothing of the model, only positions along the orbits
    the sections carry. Motion starts by itself unless the reader prefers
    reduced motion.
    """
    return _orrery._orbit_view_script()


def parts_style() -> str:
    """The style sheet (CSS text) of the pages' parts: System.diagram_html(),
    System.orbits_html() and glossary_html(), so that another page or a
    notebook shows them as System.html() does. Light colours, no rules for a
    page's body, headings or fonts."""
    return _orrery._parts_style()


def glossary_html() -> str:
    """The glossary of every page that shows a system, as an HTML <dl class="glossary">:
    the words a newcomer meets there (AU, the logarithmic scale, luminosity,
    the ecosphere, eccentricity, ...), each said as this model uses it."""
    return _orrery._glossary_html()


def class_set(seeds) -> str:
    """A class set as one printable HTML page, as `orrery-lab class --seeds SEEDS`
    writes it: one pupil's worksheet per seed, each starting a new printed
    page, then one table of every answer for the teacher.

    seeds: a list as orrery-lab reads it, "101..130", "7,42,1999" or
    "2011-05-14,2010-11-02" (a day stands for the system orrery writes at its
    first second, UTC), or an iterable of seeds (ints); at most 1000 sheets.
    Raises ValueError for anything else."""
    if not isinstance(seeds, str):
        items = []
        for s in seeds:
            if isinstance(s, bool) or not isinstance(s, int):
                raise TypeError(f"class_set: a seed is an int, not {type(s).__name__}")
            items.append(str(s))
        seeds = ",".join(items)
    return _orrery._class_set(seeds)


def _pandas():
    try:
        import pandas
    except ImportError as e:
        raise ImportError("orrery's frames need pandas (Debian: python3-pandas)") from e
    return pandas


def _units():
    star, planet = _orrery._units()
    return star, planet


def _frame(pandas, columns, provenance=None) -> "pandas.DataFrame":
    data = {}
    for name, values in columns:
        if name == "kind":
            values = pandas.Categorical.from_codes(values, categories=_KINDS)
        data[name] = values
    # The arrays were made for the frame: it takes them over without a copy.
    frame = pandas.DataFrame(data, copy=False)
    star, planet = _units()
    observed = _orrery._observable_units()
    units = {}
    for name in frame.columns:
        if name in observed:
            units[name] = observed[name]
        elif name in planet:
            units[name] = planet[name]
        elif name.startswith("star_") and name[5:] in star:
            units[name] = star[name[5:]]
        elif name in star:
            units[name] = star[name]
        else:
            # seed, number, kind, planet_count and esi: whole numbers, names
            # and an index from 0 to 1.
            units[name] = ""
    frame.attrs["units"] = units
    if provenance is not None:
        frame.attrs["provenance"] = provenance
    return frame


def _memory_available() -> Optional[int]:
    """Bytes of memory this process can still take, or None when that cannot be told.

    The least of what the machine has available (MemAvailable on Linux: free
    memory and what the page cache can give back) and what the process's
    control group still allows.
    """
    limits = []
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemAvailable:"):
                    limits.append(int(line.split()[1]) * 1024)
                    break
    except (OSError, ValueError, IndexError):
        pass
    # A container's limit: cgroup v2, then v1.
    for limit_file, usage_file in (("/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"),
                                   ("/sys/fs/cgroup/memory/memory.limit_in_bytes",
                                    "/sys/fs/cgroup/memory/memory.usage_in_bytes")):
        try:
            with open(limit_file) as f:
                limit = f.read().strip()
            with open(usage_file) as f:
                usage = int(f.read().strip())
        except (OSError, ValueError):
            continue
        if limit.isdigit() and int(limit) < 2**60:
            limits.append(max(0, int(limit) - usage))
        break
    if not limits:
        if sys.platform == "win32":
            limits.append(_windows_memory_available())
        else:
            try:
                limits.append(os.sysconf("SC_AVPHYS_PAGES") * os.sysconf("SC_PAGE_SIZE"))
            except (ValueError, OSError, AttributeError):
                pass
    limits = [x for x in limits if x is not None]
    return min(limits) if limits else None


def _windows_memory_available() -> Optional[int]:
    import ctypes

    class MemoryStatus(ctypes.Structure):
        _fields_ = [("dwLength", ctypes.c_ulong), ("dwMemoryLoad", ctypes.c_ulong),
                    ("ullTotalPhys", ctypes.c_ulonglong), ("ullAvailPhys", ctypes.c_ulonglong),
                    ("ullTotalPageFile", ctypes.c_ulonglong), ("ullAvailPageFile", ctypes.c_ulonglong),
                    ("ullTotalVirtual", ctypes.c_ulonglong), ("ullAvailVirtual", ctypes.c_ulonglong),
                    ("ullAvailExtendedVirtual", ctypes.c_ulonglong)]

    status = MemoryStatus()
    status.dwLength = ctypes.sizeof(MemoryStatus)
    try:
        if ctypes.windll.kernel32.GlobalMemoryStatusEx(ctypes.byref(status)):
            return int(status.ullAvailPhys)
    except (AttributeError, OSError):
        pass
    return None


def _check_chunksize(chunksize) -> int:
    if isinstance(chunksize, bool) or not hasattr(chunksize, "__index__"):
        raise TypeError(f"chunksize is None or a count of systems from 1 up, not {chunksize!r}")
    chunksize = chunksize.__index__()
    if chunksize < 1:
        raise ValueError(f"chunksize is None or a count of systems from 1 up, not {chunksize!r}")
    return chunksize


def _seed_chunks(seeds: Seeds, chunksize: int) -> Iterator[Union[range, list]]:
    """The seeds in consecutive pieces of at most `chunksize`, in order.

    A range or a str is checked whole before the first piece (and cut into
    ranges, never spelled out); another iterable is read a piece at a time,
    each piece checked when it is made.
    """
    if _orrery._count_seeds(seeds) < 0:
        def pieces():
            it = iter(seeds)
            while True:
                piece = list(itertools.islice(it, chunksize))
                if not piece:
                    return
                yield piece
        return pieces()

    parts = [seeds] if isinstance(seeds, range) else [range(a, b + 1) for a, b in _orrery._seed_parts(seeds)]

    def pieces():
        held, count = [], 0
        for part in parts:
            while len(part):
                take = min(chunksize - count, len(part))
                held.append(part[:take])
                count += take
                part = part[take:]
                if count == chunksize:
                    yield held[0] if len(held) == 1 else list(itertools.chain(*held))
                    held, count = [], 0
        if count:
            yield held[0] if len(held) == 1 else list(itertools.chain(*held))
    return pieces()


def _frames(make, seeds, threads, chunksize):
    """make(pandas, piece) for each piece of the seeds; the arguments checked now, not at the first frame."""
    chunksize = _check_chunksize(chunksize)
    _orrery._threads(threads)
    pandas = _pandas()
    pieces = _seed_chunks(seeds, chunksize)
    return (make(pandas, piece) for piece in pieces)


def _provenance(what: str, seeds, chosen: Optional[Parameters]) -> dict:
    """How a frame was made (frame.attrs["provenance"]): see orrery.provenance."""
    from . import provenance
    return provenance.record(what, seeds, chosen)


def planets_frame(seeds: Seeds, threads: Optional[int] = None, *,
                  chunksize: Optional[int] = None, observables: bool = False, parameters: ParametersArg = None,
                  **knobs: Union[float, bool]) -> "pandas.DataFrame":
    """The planets of many systems as a pandas DataFrame, one row per planet.

    seeds: a range, a str of seeds and ranges ("0..999", "3,17,42",
        "0..99,500"; a range A..B includes both ends), or any finite iterable
        of seeds (ints from 0 to 4294967295). Every seed is checked before any
        system is made. Bytes raise TypeError: they are not seeds.
    threads: how many threads make the systems; None (the default) for every
        core. The frame is the same whatever the count.
    chunksize: None (the default) for one frame; a count N for an iterator of
        frames, each of the planets of at most N consecutive systems, as
        pandas.read_csv(chunksize=N) gives them: for work on more systems
        than memory holds. Their rows, one after another, are those of the
        one frame.

    The columns: seed, number (the planet's place in its system, from 1),
    kind (a categorical of "rocky" and "gas giant"), the star's six values as
    star_mass_ratio ... star_greenhouse_radius, every field of the planet
    record under its own name, in the record's units, and esi, the Earth
    Similarity Index (0 to 1; NaN for a gas giant). frame.attrs["units"]
    gives every column's unit ("" for a pure number, a count or a flag). The
    rows are in seed order, then planet order: the rows of
    `orrery-lab batch --format csv` for the same seeds, value for value. A
    value the JSON writes as null (a gas giant's surface) is NaN; integer
    fields are int64 columns.

    observables=True adds, after esi, what a survey of exoplanets lists:
    radius_earth (Earth radii), period_days, insolation_earth (the Earth's
    = 1) and equilibrium_temp (kelvin, Bond albedo 0), the values of
    orrery-lab find --observables (docs/record.md gives the formulas).

    A frame that would not fit in the memory available raises MemoryError at
    once, with its estimated size (273 bytes a planet, 12.1 planets a
    system): take it with chunksize, or with orrery.dask.

    Ctrl-C raises KeyboardInterrupt within a fraction of a second, with nothing
    left behind.

    parameters and keyword arguments (dust_density=0.004, ...) as for
    system(). frame.attrs["provenance"] says how the frame was made: the
    library's version, the parameters with their identity, and the seeds.
    """
    if not isinstance(observables, bool):
        raise TypeError(f"observables is True or False, not {observables!r}")
    chosen = _parameters.resolve("planets_frame", parameters, knobs)
    values = _parameters.values_of(chosen)
    if chunksize is not None:
        return _frames(lambda pandas, piece: _frame(pandas, _orrery._planet_columns(piece, threads,
                                                                                       _memory_available(), values,
                                                                                       observables),
                                                    _provenance("planets", piece, chosen)),
                       seeds, threads, chunksize)
    pandas = _pandas()
    return _frame(pandas, _orrery._planet_columns(seeds, threads, _memory_available(), values, observables),
                  _provenance("planets", seeds, chosen))


def stars_frame(seeds: Seeds, threads: Optional[int] = None, *,
                chunksize: Optional[int] = None, parameters: ParametersArg = None,
                **knobs: Union[float, bool]) -> "pandas.DataFrame":
    """The stars of many systems as a pandas DataFrame, one row per system.

    seeds, threads and chunksize as for planets_frame. The columns: seed, the
    star's six values under their record names (mass_ratio,
    luminosity_ratio, main_sequence_life, age, ecosphere_radius,
    greenhouse_radius) and planet_count, the number of planets of the
    system; frame.attrs["units"] gives their units, frame.attrs["provenance"]
    how it was made (as for planets_frame). parameters and keyword arguments
    as for system().
    """
    chosen = _parameters.resolve("stars_frame", parameters, knobs)
    values = _parameters.values_of(chosen)
    if chunksize is not None:
        return _frames(lambda pandas, piece: _frame(pandas, _orrery._star_columns(piece, threads,
                                                                                     _memory_available(), values),
                                                    _provenance("stars", piece, chosen)),
                       seeds, threads, chunksize)
    pandas = _pandas()
    return _frame(pandas, _orrery._star_columns(seeds, threads, _memory_available(), values),
                  _provenance("stars", seeds, chosen))


def moons_frame(seeds: Seeds, threads: Optional[int] = None) -> "pandas.DataFrame":
    """The moons of many systems as a pandas DataFrame, one row per moon.

    seeds and threads as for planets_frame. The columns: seed and planet (the
    planet's number in its system, from 1), which join the frame to
    planets_frame's seed and number, then every value of a moon under its
    own name (System.worlds's Moon: name, mass, radius, ...), in its units;
    frame.attrs["units"] gives each column's unit ("" for a pure number, a
    flag or a name). The rows are in seed order, then planet order, then by
    distance from the planet: the rows of `orrery-lab show --format
    moons-csv` for the same seeds.
    """
    pandas = _pandas()
    fields = _orrery._worlds_description()["moon"]
    columns = {"seed": [], "planet": []}
    for name, *_ in fields:
        columns[name] = []
    for s in systems(seeds, threads):
        for world in s.worlds.planets:
            for moon in world.moons:
                columns["seed"].append(s.seed)
                columns["planet"].append(world.number)
                for name, *_ in fields:
                    columns[name].append(getattr(moon, name))
    types = {"double": "float64", "int": "int64", "text": "object"}
    data = {"seed": pandas.Series(columns["seed"], dtype="int64"),
            "planet": pandas.Series(columns["planet"], dtype="int64")}
    for name, kind, *_ in fields:
        data[name] = pandas.Series(columns[name], dtype=types[kind])
    frame = pandas.DataFrame(data)
    frame.attrs["units"] = {"seed": "", "planet": "", **{name: unit for name, _, _, unit, _ in fields}}
    return frame


def find(
    seeds: Seeds,
    threads: Optional[int] = None,
    limit: Optional[int] = None,
    parameters: ParametersArg = None,
    **criteria: Union[Interval, bool, float],
) -> "pandas.DataFrame":
    """The planets of many systems that meet every criterion, as a DataFrame.

    The search of `orrery-lab find`, with the same criteria and the same
    defaults: with no criteria it finds Earth-like worlds; with
    no_defaults=True only the criteria given count. Each criterion is the
    option of `orrery-lab find` with '-' as '_' (--temp-c is temp_c). An
    interval is "lo:hi" as orrery-lab reads it (an empty side leaves that end
    open, so ":1" is everything up to 1), a pair (lo, hi) with None for an
    open end, or None for no bound at all. Criteria that no planet can meet
    (a gas giant's surface temperature, water over 150 percent of the
    surface) raise ValueError at once.

    seeds and threads as for planets_frame; limit: stop after the first
    `limit` planets found, in seed order (None: no limit). The frame has the
    columns of planets_frame, one row per planet found, and its
    attrs["provenance"].

    parameters as for system(); a keyword named after a parameter
    (dust_density=0.004, ...) sets it, every other keyword is a criterion.

    The criteria:
    """
    knobs = {k: criteria.pop(k) for k in list(criteria) if _parameters.is_parameter(k)}
    chosen = _parameters.resolve("find", parameters, knobs)
    pandas = _pandas()
    return _frame(pandas, _orrery._found_columns(seeds, threads, limit, _parameters.values_of(chosen), **criteria),
                  _provenance("found planets", seeds, chosen))


find.__doc__ = (find.__doc__ or "") + "\n" + _orrery._criteria_help()


def __getattr__(name: str):
    # orrery.dask on first use, so that import orrery does not import dask.
    if name == "dask":
        import importlib
        return importlib.import_module(".dask", __name__)
    raise AttributeError(f"module 'orrery' has no attribute {name!r}")
