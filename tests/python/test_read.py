"""Systems read back from their JSON: seeds 1 to 20000 equal to the bit and
writing the same JSON again, in every form; lists as orrery-lab batch writes
them; and refusals that name the field and the place."""

import math
import pickle

import pytest

import orrery
from conftest import HUGE_VALUE, bits


def test_seeds_1_to_20000_read_back_equal_and_write_the_same_json():
    for s in orrery.systems(range(1, 20001)):
        text = s.to_json()
        back = orrery.read_system(text)
        assert back == s, s.seed
        assert back.to_json() == text, s.seed
        assert orrery.System.from_json(s.to_saved_json()) == s, s.seed


def test_lists_as_lines_arrays_and_the_save_form(lab):
    seeds = list(orrery.systems(range(1, 201)))
    lines = lab("batch", "--seeds", "1..200", "--format", "jsonl")
    assert orrery.read_systems(lines) == seeds
    assert orrery.read_systems(lines.encode()) == seeds
    assert orrery.read_systems("[" + ",".join(s.to_json() for s in seeds) + "]") == seeds
    saved = orrery.saved_json(seeds)
    assert saved.startswith('{"format":"orrery-systems","format_version":"1.0","library_version":"%s",'
                            % orrery.__version__)
    assert orrery.read_systems(saved) == seeds
    assert orrery.saved_json(iter(seeds[:3])) == orrery.saved_json(seeds[:3])
    assert orrery.read_systems("") == []
    # A read system is a system like any other: pickled, compared, drawn.
    back = orrery.read_system(seeds[41].to_json(pretty=True))
    assert pickle.loads(pickle.dumps(back)) == seeds[41]
    assert back.report() == seeds[41].report()


def test_a_gas_giants_surface_comes_back_as_the_model_holds_it():
    s = orrery.system(42)
    back = orrery.read_system(s.to_json())
    # The record's own values, as a pickle holds them: the markers of a gas
    # giant's surface among them, bit for bit.
    assert back.__getstate__() == s.__getstate__()
    giants = [i for i, p in enumerate(back.planets) if p.is_gas_giant]
    assert giants
    for i in giants:
        values = back.__getstate__()[3][i]
        assert values.count(HUGE_VALUE) == 6
        assert back.planets[i].surface_pressure is None and back.planets[i].cloud_cover is None
        assert bits(values[-1]) == bits(0.0) and bits(values[-2]) == bits(0.0)  # ice and cloud cover


@pytest.mark.parametrize("edit, message", [
    (lambda t: t.replace('"seed":42', '"seed":4294967296', 1),
     "line 1, column 9 (offset 8): seed: 4294967296 is out of range"),
    (lambda t: t.replace('"kind":"rocky"', '"kind":"moon"', 1), 'planets[0].kind: expected "rocky" or "gas giant"'),
    (lambda t: t.replace('"mass":', '"mass":"heavy","x":', 1), "planets[0].mass: expected a number or null, found a string"),
    (lambda t: t[:-1], "found the end of the text"),
    (lambda t: t.replace("{", '{"format":"orrery-system","format_version":"7.0","library_version":"9.0.0",', 1),
     "format version 7.0 is newer than this reader's 1.0"),
    (lambda t: t.replace('"seed"', '"colour":1,"seed"', 1), "colour: unknown field"),
])
def test_bad_json_is_refused_with_its_field_and_place(edit, message):
    text = edit(orrery.system(42).to_json())
    with pytest.raises(ValueError) as caught:
        orrery.read_system(text)
    assert message in str(caught.value)


def test_what_is_not_json_text_is_a_type_error():
    for wrong in (None, 42, [orrery.system(1).to_json()]):
        with pytest.raises(TypeError):
            orrery.read_system(wrong)
    with pytest.raises(TypeError):
        orrery.saved_json([orrery.system(1), "a system"])
    with pytest.raises(ValueError):
        orrery.read_system(b"\xff")
