"""zelbar.fit: model parameters of a case fitted to measured points, as `zelbar fit` fits them."""
import json

import pandas as pd
import pytest

import zelbar

RATE_FACTOR, LOADING_FACTOR = 1.6, 0.8  # the points' parameters against the design's
INLETS = [(20, 6), (25, 10), (30, 13), (35, 18), (30, 8), (22, 14)]  # process °C, g/kg


@pytest.fixture(scope="module")
def base():
    case = zelbar.Case.design("SI")
    case["rotor.search"] = False
    return case


@pytest.fixture(scope="module")
def points(base):
    """The model's own outlets at a spread of inlets, with the rate constant and
    maximum loading changed; indexed by labels of their own."""
    truth = base.copy()
    truth["model.parameters.rate_constant"] *= RATE_FACTOR
    truth["model.parameters.max_loading_pct"] *= LOADING_FACTOR
    table = pd.DataFrame(INLETS, columns=["process.temperature", "process.moisture"], index=list("abcdef"))
    made = zelbar.sweep(truth, table)
    assert made["error"].isna().all()
    for output in zelbar.MEASURED_OUTPUTS:
        table["measured." + output] = made[output]
    return table


def test_recovers_the_parameters_the_points_were_made_with(base, points):
    report = zelbar.fit(base, points, ["rate_constant", "max_loading_pct"])
    assert report.converged, report.termination
    truth = {
        "rate_constant": base["model.parameters.rate_constant"] * RATE_FACTOR,
        "max_loading_pct": base["model.parameters.max_loading_pct"] * LOADING_FACTOR,
    }
    for name, value in truth.items():
        assert report.parameters[name] == pytest.approx(value, rel=0.005)
        assert report.standard_errors[name] > 0
        assert report.start[name] == base["model.parameters." + name]
    assert report.not_identifiable == []
    for output in zelbar.MEASURED_OUTPUTS:
        assert report.rms_after[output] < 0.01 < report.rms_before[output]

    expected = base.copy()
    for name, value in report.parameters.items():
        expected["model.parameters." + name] = value
    assert report.calibrated == expected
    residuals = report.residual_table()
    assert len(residuals) == len(INLETS) * len(zelbar.MEASURED_OUTPUTS)
    assert list(residuals["row"].unique()) == list(points.index)
    assert str(report).startswith("Fit of 2 parameters to 6 points (24 measured values), SI units")


def test_gives_the_report_zelbar_fit_writes(base, points, run_program, tmp_path):
    base.to_file(tmp_path / "base.json")
    points.to_csv(tmp_path / "points.csv", index=False)
    run_program("fit", "--base", tmp_path / "base.json", "--points", tmp_path / "points.csv",
                "--params", "rate_constant,max_loading_pct=20:60", "--report", tmp_path / "report.json")
    expected = json.loads((tmp_path / "report.json").read_text())
    del expected["solver"]["seconds"]
    for params in ("rate_constant,max_loading_pct=20:60", {"rate_constant": None, "max_loading_pct": (20, 60)}):
        for table in (points, tmp_path / "points.csv"):
            report = zelbar.fit(tmp_path / "base.json", table, params).to_dict()
            del report["solver"]["seconds"]
            for point in report["points"]:
                del point["row"]
            assert report == expected, (params, type(table))


@pytest.mark.parametrize(
    "change, params, text",
    [
        (None, ["rate_constnt"], "rate_constnt"),
        (None, ["rate_constant=5:1"], "rate_constant=5:1"),
        (None, ["rate_constant", "rate_constant"], "twice"),
        ("unknown column", ["rate_constant"], "process.temprature"),
        ("bad cell", ["rate_constant"], "points:3: .*process.temperature"),
        ("bad measured cell", ["rate_constant"], "points:2: .*measured.process.outlet_moisture"),
        ("search", ["rate_constant"], "rotor.search"),
    ],
)
def test_unusable_points_and_parameters_raise_a_value_error_naming_them(base, points, change, params, text):
    table = points.astype(object)
    case = base
    if change == "unknown column":
        table = table.rename(columns={"process.temperature": "process.temprature"})
    elif change == "bad cell":
        table.iloc[1, 0] = "warm"
    elif change == "bad measured cell":
        table.loc["a", "measured.process.outlet_moisture"] = "dry"
    elif change == "search":
        case = base.copy()
        case["rotor.search"] = True
    with pytest.raises(zelbar.FitInputError, match=text) as error:
        zelbar.fit(case, table, params)
    assert isinstance(error.value, ValueError)


def test_too_few_points_left_stop_the_fit(base, points):
    table = points.iloc[:2].copy()
    table.iloc[1, 1] = 80  # saturated inlet air: the point cannot be calculated as measured
    with pytest.raises(zelbar.FitError, match="measured values remain"):
        zelbar.fit(base, table, ["rate_constant", "max_loading_pct", "matrix_density", "adsorption_heat_factor"])
    report = zelbar.fit(base, table, ["rate_constant"])
    assert report.points[0]["error"] is None and "process.moisture" in report.points[1]["error"]


def test_none_and_nan_cells_of_the_points_are_not_used_and_an_empty_input_keeps_the_base(base, points):
    table = points.iloc[:3].astype(object)
    table.loc["a", "measured.process.outlet_moisture"] = None
    table.loc["b", "measured.reactivation.outlet_temperature"] = float("nan")
    table.loc["c", "process.temperature"] = pd.NA  # the base's 30 °C
    report = zelbar.fit(base, table, ["rate_constant"], max_iterations=1)
    assert report.measured_values == 3 * len(zelbar.MEASURED_OUTPUTS) - 2
    assert "process.outlet_moisture" not in report.points[0]["outputs"]
    assert "reactivation.outlet_temperature" not in report.points[1]["outputs"]
    assert set(report.points[2]["outputs"]) == set(zelbar.MEASURED_OUTPUTS)
    # Point c is the base's inlet: before the fit it is what the base gives.
    c = report.points[2]["outputs"]["process.outlet_moisture"]
    assert c["before"] == base.run().results["process"]["outlet_moisture"]
