"""One system as Python objects: every value against the reference dumps, to
the bit, and every text against what orrery and orrery-lab write."""

import html
import json

import pytest

import orrery
from conftest import GOLDEN_SEEDS, HUGE_VALUE, bits, golden_dump, golden_text

STAR_FIELDS = ["mass_ratio", "luminosity_ratio", "main_sequence_life", "age", "ecosphere_radius", "greenhouse_radius"]
SURFACE_FIELDS = {"surface_gravity", "volatile_inventory", "surface_pressure", "boiling_point", "hydrosphere",
                  "surface_temp", "cloud_cover", "ice_cover"}


def same_value(got, want):
    """Ints equal as ints, doubles equal bit for bit."""
    if isinstance(want, int):
        return type(got) is int and got == want
    return type(got) is float and bits(got) == bits(want)


@pytest.mark.parametrize("seed", GOLDEN_SEEDS)
def test_every_dump_value_is_the_attribute_bit_for_bit(seed):
    dump = golden_dump(seed)
    s = orrery.system(seed)
    assert s.seed == dump["seed"] == seed
    assert list(dump["star"]) == STAR_FIELDS
    for name, want in dump["star"].items():
        assert same_value(getattr(s.star, name), want), f"star.{name}"

    planets = s.planets
    assert len(planets) == len(dump["planets"])
    for number, (p, want_planet) in enumerate(zip(planets, dump["planets"]), start=1):
        assert p.number == number
        assert p.kind == ("gas giant" if want_planet["is_gas_giant"] else "rocky")
        for name, want in want_planet.items():
            got = getattr(p, name)
            where = f"planet {number}.{name}"
            if got is None:
                # Only a gas giant's surface has no value; the record holds
                # the marker there, or nothing at all.
                assert p.is_gas_giant == 1 and name in SURFACE_FIELDS, where
                assert want is None or want == HUGE_VALUE, where
            else:
                assert want is not None and want != HUGE_VALUE, where
                assert same_value(got, want), f"{where}: {got!r} != {want!r}"


@pytest.mark.parametrize("seed", GOLDEN_SEEDS)
def test_report_is_the_reference_new_system(seed):
    assert orrery.system(seed).report() == golden_text(seed, "New.System")


@pytest.mark.parametrize("seed", GOLDEN_SEEDS)
def test_json_is_the_lab_json_and_its_floats_are_the_attributes(seed, lab):
    s = orrery.system(seed)
    assert s.to_json() + "\n" == lab("batch", "--seeds", f"{seed}..{seed}")
    assert s.to_json(pretty=True) == lab("show", "--format", "json", "--seed", str(seed))

    d = s.to_dict()
    assert d == json.loads(lab("show", "--format", "json", "--seed", str(seed)))
    for name in STAR_FIELDS:
        assert bits(d["star"][name]) == bits(getattr(s.star, name))
    for p, pd in zip(s.planets, d["planets"]):
        assert pd == p.to_dict()
        for name, value in pd.items():
            attr = getattr(p, name)
            assert (value is None) == (attr is None), name
            if isinstance(value, float):
                assert bits(value) == bits(attr), name
            elif value is not None:
                assert value == attr, name


@pytest.mark.parametrize("seed", [42, 4294967295])
def test_pictures_are_the_labs(seed, lab):
    s = orrery.system(seed)
    assert s.svg() == lab("draw", "--seed", str(seed))
    assert s._repr_svg_() == s.svg()
    assert s.html() == lab("page", "--seed", str(seed))


@pytest.mark.parametrize("moment, seed", [
    ("1970-01-01 00:00:42", 42),
    ("1970-01-01T00:00:42", 42),
    ("2106-02-07 06:28:15", 4294967295),   # the last second before the seeds wrap
    ("2106-02-07 06:28:16", 0),
    ("1969-12-31 23:59:59", 4294967295),
])
def test_system_at_is_the_system_of_that_second(moment, seed):
    s = orrery.system_at(moment)
    assert s.seed == seed
    if seed in GOLDEN_SEEDS:
        assert s.report() == golden_text(seed, "New.System")


def test_planets_belong_to_their_system_and_outlive_it():
    planets = orrery.system(42).planets  # the System itself is gone
    assert [p.number for p in planets] == list(range(1, len(planets) + 1))
    want = golden_dump(42)["planets"]
    assert [bits(p.distance) for p in planets] == [bits(w["distance"]) for w in want]


def test_repr_says_which_system_and_planet():
    s = orrery.system(42)
    assert repr(s).startswith("<orrery.System 42: ") and f" {len(s.planets)} planets " in repr(s)
    assert repr(s.planets[2]).startswith("<orrery.Planet 3 of system 42: rocky, ")
    assert repr(s.star).startswith("<orrery.Star 0.862 solar masses")
    assert [type(x).__module__ for x in (s, s.star, s.planets[0])] == ["orrery"] * 3


@pytest.mark.parametrize("seed", [42, 4294967295])
@pytest.mark.parametrize("make, args", [
    (lambda s: s.worksheet(), ["page", "--worksheet"]),
    (lambda s: s.worksheet_answers(), ["page", "--answers"]),
    (lambda s: s.compare(7), ["page", "--compare", "7"]),
    (lambda s: s.compare(orrery.system(4294967295)), ["page", "--compare", "4294967295"]),
], ids=["worksheet", "answers", "compare-seed", "compare-system"])
def test_classroom_pages_are_the_labs(seed, make, args, lab):
    assert make(orrery.system(seed)) == lab(*args, "--seed", str(seed))


@pytest.mark.parametrize("seeds, given, first", [
    ("101..103", "101..103", "seed 101"),
    ("7, 42,2011-05-14", "7,42,2011-05-14", "seed 7"),
    ([5, 5, 4294967295], "5,5,4294967295", "seed 5"),
], ids=["range", "list-and-day", "ints"])
def test_class_set_is_the_labs(seeds, given, first, lab):
    page = orrery.class_set(seeds)
    assert page == lab("class", "--seeds", given)
    assert page.count('class="sheet pupil"') == 3
    assert f"<h1>The planets of {first}</h1>" in page


@pytest.mark.parametrize("seeds, error", [
    ("1..1001", ValueError), ("2011-02-30", ValueError), ("7,,8", ValueError), ([7, "8"], TypeError),
    ([True], TypeError),
])
def test_class_set_refuses_what_is_not_a_list_of_seeds(seeds, error):
    with pytest.raises(error):
        orrery.class_set(seeds)


@pytest.mark.parametrize("seed", [42, 4294967295])
def test_the_page_is_made_of_the_parts_given_alone(seed):
    s = orrery.system(seed)
    page = s.html()
    for part in (s.diagram_html(), s.orbits_html(), orrery.orbit_view_script(), orrery.parts_style(),
                 orrery.glossary_html()):
        assert part and part in page
    # The Solar System's row is the reference row only where asked for.
    plain, solar = s.svg(), s.svg(solar_system=True)
    assert plain == s.svg(solar_system=False)
    assert solar.startswith("<?xml") and solar != plain
    assert "Jupiter" in solar and "Jupiter" not in plain
    assert "Jupiter" in s.diagram_html(solar_system=True) and "Jupiter" not in s.diagram_html()


@pytest.mark.parametrize("seed", [42, 4294967295])
def test_worksheet_items_are_the_worksheets_questions_about_its_planets(seed):
    s = orrery.system(seed)
    items = s.worksheet_items()
    sheet = html.unescape(s.worksheet())
    answers = html.unescape(s.worksheet_answers())
    assert items and all(type(item) is orrery.WorksheetItem for item in items)
    for question, answer, planets in items:
        # The pupil's sheet: the questions, and none of the teacher's answers.
        assert question in sheet and answer not in sheet
        assert answer in answers
        assert list(planets) == sorted(set(planets))
        assert all(1 <= n <= len(s.planets) for n in planets)
    # Every question about a planet names one.
    assert any(item.planets for item in items)


@pytest.mark.parametrize("seed", GOLDEN_SEEDS)
def test_derived_values_are_the_reports_and_the_frames(seed):
    s = orrery.system(seed)
    marked = sum(1 for p in s.planets if p.has_runaway_greenhouse)
    assert marked == s.report().count("RUNAWAY GREENHOUSE EFFECT")
    frame = orrery.planets_frame(range(seed, seed + 1))
    assert len(frame) == len(s.planets)
    for p, esi in zip(s.planets, frame["esi"]):
        if p.kind == "gas giant":
            assert p.esi is None and esi != esi, p
        else:
            assert type(p.esi) is float and bits(p.esi) == bits(esi), p


def test_the_bare_flag_and_the_runaway_greenhouse_that_means_something():
    # Seed 42's first two planets are airless with the model's flag set.
    for p in orrery.system(42).planets[:2]:
        assert p.runaway_greenhouse == 1 and p.has_runaway_greenhouse is False
    # One help text, the description's, says so wherever the flag is shown.
    assert "airless" in orrery.Planet.runaway_greenhouse.__doc__
    assert "has_runaway_greenhouse" in orrery.Planet.runaway_greenhouse.__doc__
