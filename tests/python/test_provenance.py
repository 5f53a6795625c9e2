"""Every output of the programs grown with other parameters than the model's own says how it was
made (docs/provenance.md): the sidecar files beside JSON, JSON lines and CSV, the metadata of pages
and pictures, the census's directory, each record valid against docs/provenance.schema.json, and the
outputs' own bytes unchanged. The model's own outputs, and the files beside them, are what they were."""

import html
import json
import os
import pathlib
import re
import subprocess

import pytest

import orrery

DOCS = pathlib.Path(__file__).resolve().parent.parent.parent / "docs"
LAB = os.environ.get("ORRERY_LAB")
CENSUS = os.environ.get("ORRERY_CENSUS")


@pytest.fixture(scope="module")
def validate():
    jsonschema = pytest.importorskip("jsonschema")
    schema = json.loads((DOCS / "provenance.schema.json").read_text())
    validator = jsonschema.Draft202012Validator(schema)

    def check(record):
        errors = sorted(validator.iter_errors(record), key=str)
        assert not errors, [e.message for e in errors]
        return record

    return check


def run(program, *args, cwd):
    if not program:
        pytest.skip("ORRERY_LAB and ORRERY_CENSUS (the programs) are not set")
    r = subprocess.run([program, *args], cwd=cwd, capture_output=True)
    assert r.returncode == 0, r.stderr.decode()
    return r.stdout


def in_metadata(text):
    """The record in a page's meta tag or a picture's metadata element, read here by its markup."""
    m = re.search(r'<meta name="orrery-provenance" content="([^"]*)">', text) or \
        re.search(r'<metadata id="orrery-provenance">([^<]*)</metadata>', text)
    assert m, "no provenance in the document's metadata"
    return json.loads(html.unescape(m.group(1)))


def without_metadata(text):
    text = re.sub(r'<meta name="orrery-provenance" content="[^"]*">\n', "", text)
    return re.sub(r'<metadata id="orrery-provenance">[^<]*</metadata>\n', "", text)


DENSE = ["--param", "dust_density=0.004", "--param", "gas_to_dust=80"]
DENSE_PARAMETERS = orrery.Parameters(dust_density=0.004, gas_to_dust=80)

# Files written with -o: the output's bytes are those of standard output, and the sidecar says how.
SIDECAR_CASES = [
    (["show", "--seed", "42", "--format", "json"] + DENSE, "show json", "42", DENSE_PARAMETERS),
    (["show", "--seeds", "3,17,40..42", "--format", "save"] + DENSE, "show save", "3,17,40..42", DENSE_PARAMETERS),
    (["show", "--seed", "7", "--param", "eccentricity_exponent=0.1"], "show text", "7",
     orrery.Parameters(eccentricity_exponent=0.1)),
    (["batch", "--seeds", "1..30", "--format", "csv", "--quiet"] + DENSE, "batch csv", "1..30", DENSE_PARAMETERS),
    (["batch", "--seeds", "5..9", "--quiet", "--param", "star_mass_min=1", "--param", "star_mass_max=1"],
     "batch jsonl", "5..9", orrery.Parameters(star_mass_min=1, star_mass_max=1)),
    (["find", "--seeds", "1..300", "--format", "jsonl", "--quiet"] + DENSE, "find jsonl", "1..300", DENSE_PARAMETERS),
]


@pytest.mark.parametrize("args,kind,seeds,parameters", SIDECAR_CASES, ids=[" ".join(c[0][:4]) for c in SIDECAR_CASES])
def test_files_have_their_provenance_beside_them_and_keep_their_bytes(tmp_path, validate, args, kind, seeds,
                                                                      parameters):
    to_stdout = run(LAB, *args, cwd=tmp_path)
    run(LAB, *args, "-o", "out", cwd=tmp_path)
    assert (tmp_path / "out").read_bytes() == to_stdout
    record = validate(json.loads((tmp_path / "out.provenance.json").read_text()))
    assert record["format"] == kind and record["seeds"] == seeds
    assert record["library_version"] == orrery.__version__
    assert orrery.Parameters.from_dict(record["parameters"]) == parameters
    assert record["parameters_identity"] == parameters.identity
    assert record["model_parameters"] == parameters.is_default
    assert sorted(p.name for p in tmp_path.iterdir()) == ["out", "out.provenance.json"]


MODEL_S_OWN = [
    ["show", "--seed", "42", "--format", "json"],
    ["batch", "--seeds", "1..10", "--format", "csv", "--quiet"],
    ["find", "--seeds", "1..300", "--quiet"],
    ["story", "--seed", "12", "--format", "jsonl"],
    # The model's own values, given: the model's own outputs.
    ["batch", "--seeds", "1..10", "--quiet", "--param", "gas_to_dust=50"],
]


@pytest.mark.parametrize("args", MODEL_S_OWN, ids=[" ".join(a[:3]) for a in MODEL_S_OWN])
def test_the_model_s_own_outputs_are_what_they_were(tmp_path, args):
    to_stdout = run(LAB, *args, cwd=tmp_path)
    run(LAB, *args, "-o", "out", cwd=tmp_path)
    assert (tmp_path / "out").read_bytes() == to_stdout
    assert [p.name for p in tmp_path.iterdir()] == ["out"]
    page = run(LAB, "page", "--seed", "9", cwd=tmp_path).decode()
    assert page == orrery.system(9).html() and "orrery-provenance" not in page


def test_the_report_keeps_its_bytes(tmp_path):
    golden = (pathlib.Path(__file__).resolve().parent.parent / "golden" / "seed-42" / "New.System").read_bytes()
    assert run(LAB, "show", "--seed", "42", cwd=tmp_path) == golden
    # Read back with --from, the systems were made elsewhere: no sidecar is claimed for them.
    run(LAB, "show", "--seed", "42", "--format", "save", "-o", "s.json", *DENSE, cwd=tmp_path)
    run(LAB, "show", "--from", "s.json", "--format", "json", "-o", "back.json", cwd=tmp_path)
    assert not (tmp_path / "back.json.provenance.json").exists()


PICTURE_CASES = [
    (["draw", "--seed", "42"] + DENSE, "draw svg", "42", DENSE_PARAMETERS, orrery.system(42, DENSE_PARAMETERS).svg),
    (["page", "--seed", "9"] + DENSE, "system page", "9", DENSE_PARAMETERS, orrery.system(9, DENSE_PARAMETERS).html),
    (["page", "--seed", "9", "--worksheet"] + DENSE, "worksheet page", "9", DENSE_PARAMETERS,
     orrery.system(9, DENSE_PARAMETERS).worksheet),
    (["page", "--seed", "9", "--compare", "10", "--param", "cloud_eccentricity=0.1"], "comparison page", "9,10",
     orrery.Parameters(cloud_eccentricity=0.1), None),
]


@pytest.mark.parametrize("args,kind,seeds,parameters,plain", PICTURE_CASES,
                         ids=[" ".join(c[0][:4]) for c in PICTURE_CASES])
def test_pages_and_pictures_carry_it_in_their_metadata(tmp_path, validate, args, kind, seeds, parameters, plain):
    text = run(LAB, *args, cwd=tmp_path).decode()
    record = validate(in_metadata(text))
    assert record["format"] == kind and record["seeds"] == seeds
    assert orrery.Parameters.from_dict(record["parameters"]) == parameters
    if plain is not None:
        # Nothing else of the page or picture changes: it is the library's own rendering.
        assert without_metadata(text) == plain()


def test_stats_and_the_census_record_it_in_their_directories(tmp_path, validate):
    run(LAB, "stats", "--seeds", "1..300", "--quiet", "-o", "plots", *DENSE, cwd=tmp_path)
    run(CENSUS, "--seeds", "1..300", "-o", "census", "--catalogue", "csv", *DENSE, cwd=tmp_path)
    for directory in ("plots", "census"):
        record = validate(json.loads((tmp_path / directory / "provenance.json").read_text()))
        assert record["format"] == "stats" and record["seeds"] == "1..300"
        assert record["parameters_identity"] == DENSE_PARAMETERS.identity
        for picture in (tmp_path / directory).glob("*.svg"):
            assert in_metadata(picture.read_text()) == record
        assert in_metadata((tmp_path / directory / "index.html").read_text()) == record
    census = tmp_path / "census"
    for name, kind in (("summary.json", "census summary"), ("catalogue.csv", "census catalogue csv")):
        record = validate(json.loads((census / (name + ".provenance.json")).read_text()))
        assert record["format"] == kind and record["seeds"] == "1..300"
        assert orrery.Parameters.from_dict(record["parameters"]) == DENSE_PARAMETERS
    # The summary itself is the census's, unchanged: no field was added to it.
    assert "provenance" not in json.loads((census / "summary.json").read_text())
    # And the census's plots are stats's, byte for byte.
    for picture in (tmp_path / "plots").iterdir():
        assert (census / picture.name).read_bytes() == picture.read_bytes(), picture.name
    # The model's own census: no record beside it, no metadata in it.
    run(CENSUS, "--seeds", "1..50", "-o", "own", cwd=tmp_path)
    assert not list((tmp_path / "own").glob("*provenance*"))
    assert "orrery-provenance" not in (tmp_path / "own" / "index.html").read_text()


def test_a_star_outside_the_model_s_range_is_said(tmp_path, validate):
    args = ["--param", "allow_star_mass_outside_model=true", "--param", "star_mass_min=0.3",
            "--param", "star_mass_max=2"]
    run(LAB, "batch", "--seeds", "1..5", "--quiet", "-o", "b.jsonl", *args, cwd=tmp_path)
    record = validate(json.loads((tmp_path / "b.jsonl.provenance.json").read_text()))
    assert record["star_mass_outside_model"] is True
    page = run(LAB, "page", "--seed", "3", *args, cwd=tmp_path).decode()
    assert in_metadata(page)["star_mass_outside_model"] is True
