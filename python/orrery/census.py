"""Reading what orrery-census wrote: its summary, its rates and its top list as
pandas frames.

    census = orrery.read_census("census-dir")
    census.rates            # a row for all systems, then one per band of star mass
    census.top.head()       # the best matching planets, each with its star

The census is made by the program orrery-census (docs/census.md); this module
only reads its summary.json, whose schema is docs/summary.schema.json.
"""

from __future__ import annotations

import json
import os
from typing import TYPE_CHECKING, Any, Dict, NamedTuple, Optional, Union

if TYPE_CHECKING:
    import pandas

__all__ = ["Census", "read_census"]


class Census(NamedTuple):
    """A census read back. Every frame holds the numbers of summary.json as they
    are (the same doubles); units as in the planet record."""

    #: One row: first_seed, last_seed, systems, planets, rocky, gas_giants,
    #: criteria (orrery-lab find's options; "" for its Earth-like defaults),
    #: matching_systems, matching_planets, top_rank_by, top_order, catalogue.
    summary: "pandas.DataFrame"
    #: One row for all systems (group "all", star_mass_from -inf, star_mass_to
    #: inf), then one per band of star mass (group "star mass"; from included,
    #: to excluded, solar masses): systems, matching_systems, matching_planets,
    #: share (a fraction) with share_low and share_high, its Wilson score 95%
    #: interval, matching_planets_squared (the sum over systems of the square
    #: of each one's matching planets), and per_system (matching planets per
    #: system) with per_system_low and per_system_high, its interval from the
    #: systems' spread (orrery.per_system_with_interval).
    rates: "pandas.DataFrame"
    #: The top list, best first: rank (from 1), seed, planet (its number in the
    #: system, from 1), value (what the list ranks by), the planet's record
    #: fields under their names, then the star's as star_mass_ratio ...
    #: star_greenhouse_radius. A value the record writes as null is NaN.
    top: "pandas.DataFrame"
    #: The path of the catalogue (catalogue.jsonl or catalogue.csv), or None.
    catalogue: Optional[str]
    #: summary.json as it was read, for what the frames leave out (the
    #: histograms, the extremes, the list of the index).
    document: Dict[str, Any]
    #: One row: the overall rates reweighted from the model's uniform draw of
    #: the star's mass to Kroupa's (2001) initial mass function (post-
    #: stratified by band of star mass; docs/census.md): effective_systems
    #: (Kish's effective sample size), share with share_low and share_high
    #: (Wilson's interval with that many systems), per_system with
    #: per_system_low and per_system_high (the normal interval of the
    #: weighted mean with that many systems). None for a summary written
    #: before the weighting was added.
    kroupa: Optional["pandas.DataFrame"] = None


def _estimate_columns(row: Dict[str, Any], name: str, estimate: Dict[str, Any]) -> None:
    def number(v):
        return float("nan") if v is None else v

    row[name] = number(estimate["value"])
    row[name + "_low"] = number(estimate["low"])
    row[name + "_high"] = number(estimate["high"])


def _group_row(group: str, low: float, high: float, g: Dict[str, Any]) -> Dict[str, Any]:
    row: Dict[str, Any] = {
        "group": group,
        "star_mass_from": low,
        "star_mass_to": high,
        "systems": g["systems"],
        "matching_systems": g["matching_systems"],
        "matching_planets": g["matching_planets"],
        "matching_planets_squared": g["matching_planets_squared"],
    }
    _estimate_columns(row, "share", g["share"])
    _estimate_columns(row, "per_system", g["per_system"])
    return row


def read_census(directory: Union[str, "os.PathLike[str]"]) -> Census:
    """The census in `directory`, as orrery-census wrote it: its summary, its
    rates and its top list as pandas DataFrames (see Census).

    Raises FileNotFoundError when the directory holds no summary.json (a
    census not yet complete: run orrery-census again with --resume), and
    ValueError when the summary is not a census's.
    """
    try:
        import pandas
    except ImportError as e:
        raise ImportError("orrery's frames need pandas (Debian: python3-pandas)") from e
    path = os.path.join(os.fspath(directory), "summary.json")
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    try:
        top = doc["top"]
        summary = pandas.DataFrame(
            [
                {
                    "first_seed": doc["first_seed"],
                    "last_seed": doc["last_seed"],
                    "systems": doc["systems"],
                    "planets": doc["planets"],
                    "rocky": doc["rocky"],
                    "gas_giants": doc["gas_giants"],
                    "criteria": doc["criteria"],
                    "matching_systems": doc["matching_systems"],
                    "matching_planets": doc["matching_planets"],
                    "top_rank_by": top["rank_by"],
                    "top_order": top["order"],
                    "catalogue": doc["catalogue"],
                }
            ]
        )
        rates = doc["rates"]
        rows = [_group_row("all", float("-inf"), float("inf"), rates["overall"])]
        for band in rates["by_star_mass"]["bands"]:
            rows.append(_group_row("star mass", band["from"], band["to"], band))
        rates_frame = pandas.DataFrame(rows)
        kroupa_frame = None
        if "kroupa_weighted" in rates:
            weighted = rates["kroupa_weighted"]
            row = {"effective_systems": weighted["effective_systems"]}
            _estimate_columns(row, "share", weighted["share"])
            _estimate_columns(row, "per_system", weighted["per_system"])
            kroupa_frame = pandas.DataFrame([row])
        entries = []
        for rank, e in enumerate(top["planets"], start=1):
            row: Dict[str, Any] = {"rank": rank, "seed": e["seed"], "planet": e["planet"], "value": e["value"]}
            for k, v in e["record"].items():
                if k != "number":
                    row[k] = float("nan") if v is None else v
            for k, v in e["star"].items():
                row["star_" + k] = float("nan") if v is None else v
            entries.append(row)
        top_frame = pandas.DataFrame(entries, columns=None if entries else ["rank", "seed", "planet", "value"])
    except (KeyError, TypeError) as e:
        raise ValueError(f"{path} is not the summary of a census: {e!r} is missing or malformed") from e
    catalogue = None
    if doc.get("catalogue"):
        catalogue = os.path.join(os.fspath(directory), "catalogue." + doc["catalogue"])
    return Census(summary, rates_frame, top_frame, catalogue, doc, kroupa_frame)
