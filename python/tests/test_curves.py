"""zelbar.curves: the performance curves of a case, as `zelbar curves` fits them."""
import json
import subprocess

import numpy as np
import pytest

import zelbar


@pytest.fixture(scope="module")
def case():
    c = zelbar.Case.design("SI")
    c["rotor.search"] = False
    return c


@pytest.fixture(scope="module")
def fitted(case):
    return zelbar.curves(case, points=40, jobs=4)


def test_equals_the_command_line(case, fitted, tmp_path_factory, zelbar_program):
    path = tmp_path_factory.mktemp("curves") / "case.json"
    case.to_file(path)
    out = subprocess.run([str(zelbar_program), "curves", str(path), "--points", "40", "-j", "4"], check=True,
                         capture_output=True, text=True).stdout
    document = json.loads(out)
    assert document["forms"] == fitted.coefficients
    assert document["validation"] == fitted.to_dict()["validation"]
    assert fitted.idf.startswith("! Desiccant wheel") and "record" in fitted.modelica


def test_predict_gives_the_curves_at_the_validation_points(fitted):
    points = fitted.to_dict()["validation_points"]
    edb = np.array([p["dry_bulb"] for p in points])
    ew = np.array([p["humidity_ratio"] for p in points])
    v = np.array([p["velocity"] for p in points])
    for form in ("user", "sixteen"):
        values = fitted.predict(edb, ew, v, form=form)
        model = np.array([p["leaving_humidity_ratio"] for p in points])
        rms = np.sqrt(np.mean((values["leaving_humidity_ratio"] - model) ** 2)) * 1000  # g/kg
        table = fitted.validation_table()
        reported = table[(table.form == form) & (table.quantity == "leaving_humidity_ratio")]["rms"].item()
        assert rms == pytest.approx(reported, rel=1e-9)
    one = fitted.predict(30.0, 0.012, 3.0)
    assert isinstance(one["leaving_dry_bulb"], float)
    assert list(fitted.validation_table().columns[:4]) == ["form", "quantity", "rms", "largest"]


def test_refusals_name_the_option(case):
    with pytest.raises(zelbar.CurvesInputError) as e:
        zelbar.curves(case, temperature=(-20, 60))
    assert e.value.option == "temperature"
    with pytest.raises(zelbar.CurvesInputError) as e:
        zelbar.curves(case, points=8)
    assert e.value.option == "points"
    with pytest.raises(TypeError):
        zelbar.curves(case, moisture=5)
    with pytest.raises(ValueError):
        zelbar.curves(case, form="three")
