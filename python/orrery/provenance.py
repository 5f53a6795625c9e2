"""How an output was made: what frames carry in frame.attrs["provenance"].

The record is the library's own (the same object every output of the
programs carries, docs/provenance.schema.json): the library's version, the
output's format and that format's version, the model's parameters with their
identity, and the seeds.
"""

import json
from typing import Optional

from . import _orrery
from .parameters import Parameters

__all__ = ["record", "seeds_text"]


def _ranges_text(seeds) -> str:
    """A list of seeds as the ranges it runs through, "a..b,c", in its own order."""
    parts = []
    start = previous = None
    for seed in seeds:
        seed = int(seed)
        if previous is not None and seed == previous + 1:
            previous = seed
            continue
        if start is not None:
            parts.append(str(start) if start == previous else f"{start}..{previous}")
        start = previous = seed
    if start is not None:
        parts.append(str(start) if start == previous else f"{start}..{previous}")
    return ",".join(parts)


def seeds_text(seeds) -> str:
    """The seeds as orrery-lab's --seeds takes them; "" when they cannot be told without
    reading them (an iterator, which the frame's own making has read)."""
    if isinstance(seeds, range):
        if len(seeds) == 0:
            return ""
        if seeds.step == 1:
            return f"{seeds[0]}..{seeds[-1]}" if len(seeds) > 1 else str(seeds[0])
        return _ranges_text(seeds)
    if isinstance(seeds, str):
        return ",".join(str(a) if a == b else f"{a}..{b}" for a, b in _orrery._seed_parts(seeds))
    if hasattr(seeds, "__len__") and hasattr(seeds, "__getitem__"):
        return _ranges_text(seeds)
    return ""


def record(what: str, seeds, parameters: Optional[Parameters]) -> dict:
    """The provenance of a frame of `what` ("planets", "stars", "found planets") made from seeds
    with these parameters (None: the model's own)."""
    values = None if parameters is None else parameters.to_dict()
    return json.loads(_orrery._provenance_json(what + " frame", _orrery._RECORD_VERSION, values, seeds_text(seeds)))
