"""orrery.read_census: a census that orrery-census wrote, read back as frames,
and its rates and top list recomputed from planets_frame over the same seeds."""

import math
import os
import subprocess

import pytest

import orrery
from conftest import bits

pandas = pytest.importorskip("pandas")

SEEDS = range(1, 601)
Z = 1.959963984540054


@pytest.fixture(scope="module")
def census_dir(tmp_path_factory):
    program = os.environ.get("ORRERY_CENSUS")
    if not program:
        pytest.skip("ORRERY_CENSUS (the path of orrery-census) is not set")
    out = tmp_path_factory.mktemp("census") / "out"
    # Rocky planets from -50 to 50 degrees C: several in some systems.
    subprocess.run(
        [program, "--seeds", "1..600", "-o", str(out), "--chunk", "150", "--threads", "2", "--no-defaults",
         "--kind", "rocky", "--temp-c", "-50:50", "--top", "12", "--rank-by", "surface_temp", "--catalogue", "csv"],
        check=True, capture_output=True)
    return out


def matches(frame):
    return frame[(frame["kind"] == "rocky") & (frame["surface_temp"] - 273.0 >= -50.0)
                 & (frame["surface_temp"] - 273.0 <= 50.0)]


def wilson(k, n):
    p = k / n
    scale = 1 + Z * Z / n
    centre = (p + Z * Z / (2 * n)) / scale
    half = Z / scale * math.sqrt(p * (1 - p) / n + Z * Z / (4 * n * n))
    return centre - half, centre + half


def test_read_census_rates_equal_the_planets_recounted(census_dir):
    census = orrery.read_census(census_dir)
    planets = orrery.planets_frame(SEEDS)
    found = matches(planets)
    per_system = found.groupby("seed").size().reindex(list(SEEDS), fill_value=0)
    stars = planets.groupby("seed")["star_mass_ratio"].first()
    assert (per_system > 1).any(), "no system with two matches: planets per system go untested"

    rates = census.rates
    overall = rates[rates["group"] == "all"].iloc[0]
    assert overall["systems"] == len(SEEDS)
    assert overall["matching_systems"] == (per_system > 0).sum()
    assert overall["matching_planets"] == len(found)
    assert overall["share"] == (per_system > 0).sum() / len(SEEDS)
    assert overall["per_system"] == len(found) / len(SEEDS)
    low, high = wilson((per_system > 0).sum(), len(SEEDS))
    assert overall["share_low"] == pytest.approx(low, rel=1e-12)
    assert overall["share_high"] == pytest.approx(high, rel=1e-12)
    k, n = len(found), len(SEEDS)
    root = Z * math.sqrt(k + Z * Z / 4)
    assert overall["per_system_low"] == pytest.approx((k + Z * Z / 2 - root) / n, rel=1e-12)
    assert overall["per_system_high"] == pytest.approx((k + Z * Z / 2 + root) / n, rel=1e-12)

    # Per band of 0.05 solar masses: band k holds [k, k + 1) * 0.05.
    band_of = (stars * 20.0).apply(math.floor)
    bands = rates[rates["group"] == "star mass"]
    assert list(bands["star_mass_from"]) == [b / 20.0 for b in sorted(band_of.unique())]
    for _, row in bands.iterrows():
        in_band = band_of.index[band_of == round(row["star_mass_from"] * 20.0)]
        counts = per_system.loc[in_band]
        assert row["systems"] == len(in_band)
        assert row["matching_systems"] == (counts > 0).sum()
        assert row["matching_planets"] == counts.sum()
        assert row["share_low"] <= row["share"] <= row["share_high"]


def test_read_census_top_list_is_the_hottest_matches(census_dir):
    census = orrery.read_census(census_dir)
    found = matches(orrery.planets_frame(SEEDS))
    best = found.sort_values(["surface_temp", "seed", "number"], ascending=[False, True, True], kind="stable").head(12)
    top = census.top
    assert list(top["rank"]) == list(range(1, 13))
    assert list(top["seed"]) == list(best["seed"])
    assert list(top["planet"]) == list(best["number"])
    for column in ["surface_temp", "mass", "radius", "star_mass_ratio", "star_age"]:
        assert [bits(v) for v in top[column]] == [bits(v) for v in best[column]], column
    assert [bits(v) for v in top["value"]] == [bits(v) for v in best["surface_temp"]]


def test_read_census_summary_and_catalogue(census_dir):
    census = orrery.read_census(census_dir)
    s = census.summary.iloc[0]
    assert (s["first_seed"], s["last_seed"], s["systems"]) == (1, 600, 600)
    assert s["criteria"] == "--no-defaults --kind rocky --temp-c -50:50"
    assert (s["top_rank_by"], s["top_order"], s["catalogue"]) == ("surface_temp", "highest first", "csv")
    catalogue = pandas.read_csv(census.catalogue)
    assert len(catalogue) == s["matching_planets"] == census.rates.iloc[0]["matching_planets"]


def test_read_census_of_an_unfinished_or_foreign_directory(tmp_path):
    with pytest.raises(FileNotFoundError):
        orrery.read_census(tmp_path)
    (tmp_path / "summary.json").write_text('{"systems": 3}')
    with pytest.raises(ValueError, match="not the summary of a census"):
        orrery.read_census(tmp_path)
