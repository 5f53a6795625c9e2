"""orrery.read_census: a census that orrery-census wrote, read back as frames,
and its rates and top list recomputed from planets_frame over the same seeds;
the rates' intervals as the package gives them."""

import math
import os
import pickle
import subprocess

import numpy as np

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
    # Planets per system: the mean's normal interval from the systems'
    # own spread, widened to the share's Wilson interval times the mean
    # count of a system with a match, recomputed here from the counts.
    k, n, q = len(found), len(SEEDS), int((per_system * per_system).sum())
    assert overall["matching_planets_squared"] == q
    mean = k / n
    half = Z * math.sqrt((q - k * mean) / (n - 1) / n)
    cluster = k / (per_system > 0).sum()
    assert overall["per_system_low"] == pytest.approx(max(0.0, min(mean - half, low * cluster)), rel=1e-12)
    assert overall["per_system_high"] == pytest.approx(max(mean + half, high * cluster), rel=1e-12)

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
        assert row["matching_planets_squared"] == (counts * counts).sum()
        assert row["share_low"] <= row["share"] <= row["share_high"]


def kroupa_integral(a, b):
    """Kroupa (2001): m^-0.3 below 0.08, 0.08 m^-1.3 to 0.5, 0.04 m^-2.3 above."""
    total = 0.0
    for lo, hi, alpha, c in ((0.0, 0.08, 0.3, 1.0), (0.08, 0.5, 1.3, 0.08), (0.5, math.inf, 2.3, 0.04)):
        x, y = max(a, lo), min(b, hi)
        if y > x:
            total += c * (y ** (1 - alpha) - x ** (1 - alpha)) / (1 - alpha)
    return total


def test_read_census_kroupa_weighting_is_each_systems_weight_recomputed(census_dir):
    census = orrery.read_census(census_dir)
    planets = orrery.planets_frame(SEEDS)
    per_system = matches(planets).groupby("seed").size().reindex(list(SEEDS), fill_value=0)
    stars = planets.groupby("seed")["star_mass_ratio"].first().reindex(list(SEEDS))
    lightest, heaviest = stars.min(), stars.max()
    band_of = (stars * 20.0).apply(math.floor)
    parts = {b: kroupa_integral(max(b / 20.0, lightest), min((b + 1) / 20.0, heaviest)) for b in band_of.unique()}
    total = sum(parts.values())
    sizes = band_of.value_counts()
    # Each system's weight: its band's share of the function, shared among
    # the band's systems.
    w = band_of.map(lambda b: parts[b] / total / sizes[b])
    share = float((w * (per_system > 0)).sum())
    mean = float((w * per_system).sum())
    # The variances of a stratified sample, band by band.
    share_variance = mean_variance = 0.0
    for b, size in sizes.items():
        counts = per_system[band_of == b]
        p, weight = float((counts > 0).mean()), parts[b] / total
        share_variance += weight * weight * p * (1 - p) / (size - 1)
        mean_variance += weight * weight * float(counts.var(ddof=1)) / size
    n_eff = share * (1 - share) / share_variance
    row = census.kroupa.iloc[0]
    assert row["share"] == pytest.approx(share, rel=1e-9)
    assert row["per_system"] == pytest.approx(mean, rel=1e-9)
    assert row["effective_systems"] == pytest.approx(n_eff, rel=1e-9)
    low, high = row["share_low"], row["share_high"]
    assert (low + high) / 2 == pytest.approx((share + Z * Z / (2 * n_eff)) / (1 + Z * Z / n_eff), rel=1e-9)
    cluster = mean / share
    assert row["per_system_high"] == pytest.approx(max(mean + Z * math.sqrt(mean_variance), high * cluster),
                                                   rel=1e-9)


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


# ---------------------------------------------------------------------------
# The library's intervals, called from Python

def test_census_rates_are_rates_of_their_counts_to_the_bit(census_dir):
    rates = orrery.read_census(census_dir).rates
    for _, row in rates.iterrows():
        r = orrery.rates_of(row["systems"], row["matching_systems"], row["matching_planets"],
                            row["star_mass_from"], row["star_mass_to"],
                            matching_planets_squared=row["matching_planets_squared"])
        assert (bits(r.star_mass_from), bits(r.star_mass_to)) == (bits(row["star_mass_from"]),
                                                                  bits(row["star_mass_to"]))
        assert (r.systems, r.matching_systems, r.matching_planets) == (
            row["systems"], row["matching_systems"], row["matching_planets"])
        for name in ("share", "per_system"):
            got = getattr(r, name)
            want = (row[name], row[name + "_low"], row[name + "_high"])
            assert [bits(v) for v in got] == [bits(v) for v in want], name
        assert r.share == orrery.share_with_interval(row["matching_systems"], row["systems"])
        assert r.per_system == orrery.per_system_with_interval(row["matching_planets"],
                                                               row["matching_planets_squared"], row["systems"],
                                                               row["matching_systems"])
        # Without the second moment: the Poisson interval, as before.
        poisson = orrery.rates_of(row["systems"], row["matching_systems"], row["matching_planets"])
        assert poisson.per_system == orrery.rate_with_interval(row["matching_planets"], row["systems"])
        assert poisson.matching_planets_squared is None


@pytest.mark.parametrize("hits, trials", [(0, 1), (1, 1), (0, 600), (3, 10), (7, 600), (599, 600), (600, 600),
                                          (1, 10**12), (2**53, 2**64 - 1)])
def test_share_interval_is_the_wilson_score_interval(hits, trials):
    e = orrery.share_with_interval(hits, trials)
    assert type(e) is orrery.Estimate and e.value == hits / trials
    assert 0.0 <= e.low <= e.value <= e.high <= 1.0
    p = hits / trials
    # Each end p' is where |p - p'| = z sqrt(p' (1 - p') / n), but at no hit
    # (or every hit) the lower (upper) end is the share itself.
    for end, touches in ((e.low, hits == 0), (e.high, hits == trials)):
        if touches:
            assert end == p
        else:
            assert abs(p - end) == pytest.approx(Z * math.sqrt(end * (1 - end) / trials), rel=1e-8)


@pytest.mark.parametrize("events, exposure", [(0, 1), (1, 1), (12, 600), (1000, 600), (5, 10**9)])
def test_rate_interval_is_the_poisson_score_interval(events, exposure):
    e = orrery.rate_with_interval(events, exposure)
    assert e.value == events / exposure and 0.0 <= e.low <= e.value < e.high
    # Each end r is where |K - n r| = z sqrt(n r); with no event the lower is 0.
    for end in (e.low, e.high):
        if end == 0.0:
            assert events == 0
        else:
            assert abs(events - exposure * end) == pytest.approx(Z * math.sqrt(exposure * end), rel=1e-8)


def test_with_nothing_counted_every_value_is_nan():
    for e in (orrery.share_with_interval(0, 0), orrery.rate_with_interval(0, 0), orrery.rates_of(0, 0, 0).share):
        assert all(math.isnan(v) for v in e)


def test_an_estimate_is_a_small_immutable_tuple():
    e = orrery.share_with_interval(3, 10)
    value, low, high = e
    assert (value, low, high) == e == orrery.Estimate(e.value, e.low, e.high)
    assert e != orrery.share_with_interval(3, 11)
    assert repr(e) == f"Estimate(value=0.3, low={low!r}, high={high!r})"
    with pytest.raises(AttributeError):
        e.value = 0.5
    assert pickle.loads(pickle.dumps(e)) == e and hash(e) == hash((value, low, high))
    # Counts come as numpy integers from a frame.
    assert orrery.share_with_interval(np.int64(3), np.uint64(10)) == e
