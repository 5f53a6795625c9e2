"""Orrery's frames as dask DataFrames, for more systems than one machine's memory holds.

    import orrery.dask
    planets = orrery.dask.planets_frame(range(10_000_000))     # lazy: nothing made yet
    planets[planets.kind == "rocky"].groupby("orbit_zone").esi.mean().compute()

Each partition is the planets_frame (or stars_frame) of a block of
consecutive seeds, made where dask runs it: on the threads of this process,
or on the workers of a distributed cluster, which need the package orrery
too. The partitions follow the seeds in order, so the rows of the computed
frame are those of orrery.planets_frame for the same seeds, with an index
that starts again at 0 in each partition.

For whole ranges of seeds on many machines, orrery-census under MPI
checkpoints its work and resumes after a failure; these frames suit an
analysis that dask runs anyway.
"""

from __future__ import annotations

from typing import Optional

import dask
import dask.dataframe

import orrery

__all__ = ["planets_frame", "stars_frame"]


def _planets(piece, threads, parameters=None):
    return orrery.planets_frame(piece, threads=threads, parameters=parameters)


def _stars(piece, threads, parameters=None):
    return orrery.stars_frame(piece, threads=threads, parameters=parameters)


def _dask_frame(make, seeds, partition_size, threads, parameters=None):
    partition_size = orrery._check_chunksize(partition_size)
    orrery._orrery._threads(threads)
    meta = make([], 1, parameters)
    pieces = list(orrery._seed_chunks(seeds, partition_size))
    if not pieces:
        return dask.dataframe.from_pandas(meta, npartitions=1)
    parts = [dask.delayed(make, pure=True)(piece, threads, parameters) for piece in pieces]
    frame = dask.dataframe.from_delayed(parts, meta=meta, verify_meta=False)
    frame.attrs["units"] = meta.attrs["units"]
    return frame


def planets_frame(seeds: orrery.Seeds, partition_size: int = 20_000,
                  threads: Optional[int] = 1, parameters: orrery.ParametersArg = None,
                  **knobs) -> "dask.dataframe.DataFrame":
    """The planets of many systems as a dask DataFrame, one partition per block of seeds.

    seeds: as for orrery.planets_frame (a range, a str such as "0..99999",
        or an iterable of seeds, which is read here to cut it into blocks).
    partition_size: the number of systems in each partition, the last of
        which may hold fewer. A system takes about 3.3 KB of frame (12
        planets), so a partition of the default 20,000 about 66 MB.
    threads: the threads each partition is made on; 1 (the default) leaves
        the parallel work to dask's workers, None takes every core for each.

    Nothing is made until dask computes it. The columns, their types and
    frame.attrs["units"] are those of orrery.planets_frame, and the rows,
    partition after partition, are its rows for the same seeds.

    parameters and keyword arguments (dust_density=0.004, ...) as for
    orrery.system(); they travel to the workers with each partition.
    """
    chosen = orrery._parameters.resolve("planets_frame", parameters, knobs)
    return _dask_frame(_planets, seeds, partition_size, threads, chosen)


def stars_frame(seeds: orrery.Seeds, partition_size: int = 100_000,
                threads: Optional[int] = 1, parameters: orrery.ParametersArg = None,
                **knobs) -> "dask.dataframe.DataFrame":
    """The stars of many systems as a dask DataFrame, one partition per block of seeds.

    The arguments as for planets_frame; the columns those of orrery.stars_frame.
    """
    chosen = orrery._parameters.resolve("stars_frame", parameters, knobs)
    return _dask_frame(_stars, seeds, partition_size, threads, chosen)
