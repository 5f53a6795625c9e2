"""Bad arguments raise TypeError or ValueError, with a message that says what is
wanted, before any system is made."""

import pytest

import orrery

SEED_RANGE = "0 to 4294967295"


def calls_with_seed(seed):
    """Every call that takes seeds, given one bad seed among good ones."""
    return [
        lambda: orrery.system(seed),
        lambda: orrery.systems([0, 1, seed]),
        lambda: orrery.planets_frame([0, seed]),
        lambda: orrery.stars_frame([seed]),
        lambda: orrery.find([seed, 1]),
    ]


@pytest.mark.parametrize("seed, error", [
    (-1, ValueError),
    (4294967296, ValueError),
    (2**70, ValueError),
    (-(2**70), ValueError),
    (1.0, TypeError),
    ("42", TypeError),
    (None, TypeError),
    (True, TypeError),
])
def test_a_bad_seed_is_refused_naming_the_range(seed, error):
    for call in calls_with_seed(seed):
        with pytest.raises(error, match=SEED_RANGE):
            call()


@pytest.mark.parametrize("seeds, error, message", [
    (range(-1, 5), ValueError, SEED_RANGE),
    (range(4294967290, 4294967297), ValueError, SEED_RANGE),
    (range(0, 2**33, 2**32), ValueError, SEED_RANGE),
    ("5..3", ValueError, "starts after it ends"),
    ("0..4294967296", ValueError, SEED_RANGE),
    ("a..b", ValueError, "is not a seed range"),
    ("", ValueError, SEED_RANGE),
    (42, TypeError, r"orrery\.system\(seed\)"),
    (3.5, TypeError, "an iterable of seeds"),
    ([1, 2.0], TypeError, SEED_RANGE),
])
def test_bad_seeds_are_refused(seeds, error, message):
    for call in (orrery.systems, orrery.planets_frame, orrery.stars_frame, orrery.find):
        with pytest.raises(error, match=message):
            call(seeds)


def test_nothing_is_made_before_every_seed_is_checked():
    made = []

    def seeds():
        for s in (1, 2, 3, -5):
            made.append(s)
            yield s

    # The iterator is refused when it is made, not later when it is read.
    with pytest.raises(ValueError, match="seed -5 is out of range"):
        orrery.systems(seeds())
    assert made == [1, 2, 3, -5]


@pytest.mark.parametrize("threads, error", [(0, ValueError), (1025, ValueError), (-1, ValueError),
                                            (2.0, TypeError), ("2", TypeError)])
def test_a_bad_thread_count_is_refused(threads, error):
    for call in (orrery.systems, orrery.planets_frame, orrery.stars_frame, orrery.find):
        with pytest.raises(error, match="from 1 to 1024"):
            call(range(3), threads=threads)


@pytest.mark.parametrize("kwargs, error, message", [
    ({"temperature": "0:30"}, TypeError, "no criterion 'temperature'; the criteria are temp_c, "),
    ({"temp_c": "30:0"}, ValueError, "temp_c: '30:0' is not a range"),
    ({"gravity": "heavy"}, ValueError, "gravity: 'heavy' is not a range"),
    ({"gravity": (2, 1)}, ValueError, "lo is above hi"),
    ({"gravity": (1, 2, 3)}, TypeError, "a pair"),
    ({"gravity": 1.0}, TypeError, "a pair"),
    ({"gravity": ("1", 2)}, TypeError, "a number or None"),
    ({"gravity": (float("nan"), 2)}, ValueError, "NaN"),
    ({"allow_runaway": 1}, TypeError, "True or False"),
    ({"no_defaults": "yes"}, TypeError, "True or False"),
    ({"kind": "giant"}, ValueError, "kind: 'giant' is not a kind of planet"),
    ({"kind": 1}, TypeError, "kind is"),
    # Gas giants have no surface: an Earth-like temperature rules them all out.
    ({"kind": "gas giant"}, ValueError, "no surface"),
    ({"limit": 0}, ValueError, "a count of 1 or more"),
    ({"limit": 2.5}, TypeError, "a count of 1 or more"),
    ({"limit": True}, TypeError, "a count of 1 or more"),
    ({"limit": 2**70}, ValueError, "a count of 1 or more, up to 9223372036854775807, not 1180591620717411303424"),
    ({"limit": -(2**70)}, ValueError, "a count of 1 or more"),
])
def test_bad_criteria_are_refused(kwargs, error, message):
    with pytest.raises(error, match=message):
        orrery.find(range(3), **kwargs)


def test_a_limit_is_any_integer_type():
    numpy = pytest.importorskip("numpy")
    by_int = orrery.find(range(0, 3000), limit=2)
    assert len(by_int) == 2
    for limit in (numpy.int64(2), numpy.uint8(2), numpy.int32(2)):
        assert orrery.find(range(0, 3000), limit=limit).equals(by_int), type(limit)


class Boastful:
    """Two seeds, with a length that claims a trillion."""

    def __iter__(self):
        return iter([3, 17])

    def __len__(self):
        return 2**40


def test_a_claimed_length_is_not_trusted_for_room():
    # Room is made for the seeds read, not for the ones claimed: no
    # MemoryError before the first seed is read.
    assert [s.seed for s in orrery.systems(Boastful())] == [3, 17]
    assert list(orrery.planets_frame(Boastful())["seed"].unique()) == [3, 17]
    assert list(orrery.stars_frame(Boastful())["seed"]) == [3, 17]
    assert len(orrery.find(Boastful(), no_defaults=True)) == len(orrery.planets_frame([3, 17]))


@pytest.mark.parametrize("moment", ["2025-02-29 00:00:00", "2025-01-01", "yesterday", "2025-01-01 24:00:00"])
def test_a_moment_that_is_not_one_is_refused(moment):
    with pytest.raises(ValueError, match="YYYY-MM-DD HH:MM:SS|does not exist|not a date"):
        orrery.system_at(moment)


@pytest.mark.parametrize("call, error, message", [
    (lambda: orrery.share_with_interval(11, 10), ValueError, r"hits \(11\) cannot exceed trials \(10\)"),
    (lambda: orrery.share_with_interval(-1, 10), ValueError, "hits is a count from 0"),
    (lambda: orrery.share_with_interval(1, 2**64), ValueError, "trials is a count from 0 to 2"),
    (lambda: orrery.share_with_interval(1.0, 10), TypeError, "hits is a count, a whole number"),
    (lambda: orrery.share_with_interval(1, "10"), TypeError, "trials is a count"),
    (lambda: orrery.share_with_interval(True, 10), TypeError, "hits is a count"),
    (lambda: orrery.share_with_interval(None, 10), TypeError, "hits is a count"),
    (lambda: orrery.rate_with_interval(-3, 10), ValueError, "events is a count from 0"),
    (lambda: orrery.rate_with_interval(3, 2.5), TypeError, "exposure is a count"),
    (lambda: orrery.rates_of(10, 11, 12), ValueError, r"matching_systems \(11\) cannot exceed systems \(10\)"),
    (lambda: orrery.rates_of(10, 5, 4), ValueError, r"matching_planets \(4\) cannot be fewer"),
    (lambda: orrery.rates_of(10, 5, 6, 1.0, 0.9), ValueError, "band of star mass"),
    (lambda: orrery.rates_of(10, 5, 6, float("nan")), ValueError, "band of star mass"),
    (lambda: orrery.rates_of(10, 5, 6, "0.9"), TypeError, "star_mass_from is a star mass"),
    (lambda: orrery.rates_of(10, 5, 6.0), TypeError, "matching_planets is a count"),
    (lambda: orrery.rates_of(10, 5, 6, matching_planets_squared=5), ValueError,
     r"matching_planets_squared \(5\) cannot be fewer than matching_planets \(6\)"),
    (lambda: orrery.per_system_with_interval(3, 9, 10, 4), ValueError, "systems_with_events <= events <= squares"),
    (lambda: orrery.per_system_with_interval(3, 2, 10, 1), ValueError, "systems_with_events <= events <= squares"),
    (lambda: orrery.per_system_with_interval(2, 4, 10, 0), ValueError, "must be 0 together"),
    (lambda: orrery.per_system_with_interval(1, 1, 1, 2), ValueError, r"systems_with_events \(2\) cannot exceed"),
    (lambda: orrery.system(42).compare("7"), TypeError, "an orrery.System or the seed of one .*, not str"),
    (lambda: orrery.system(42).compare(orrery.system(7).star), TypeError, "the seed of one .*, not Star"),
    (lambda: orrery.system(42).compare(True), TypeError, "the seed of one"),
    (lambda: orrery.system(42).compare(-1), ValueError, SEED_RANGE),
    (lambda: orrery.system(42).svg(True), TypeError, "incompatible function arguments"),
])
def test_bad_counts_and_pictures_arguments_are_refused(call, error, message):
    with pytest.raises(error, match=message):
        call()
