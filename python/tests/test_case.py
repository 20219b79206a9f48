"""zelbar.Case: the document, its keys by dotted name, and its run."""
import copy
import json
import pickle

import numpy as np
import pytest

import zelbar
from conftest import CASES_DIR


def test_design_case_is_the_example_case_in_both_unit_systems():
    assert zelbar.Case.design() == zelbar.Case.from_file(CASES_DIR / "design_ip.json")
    assert zelbar.Case.design("si") == zelbar.Case.from_file(CASES_DIR / "design_si.json")
    assert zelbar.Case.design("SI").units == "SI"
    assert zelbar.Case.design().converted("SI")["process.temperature"] == pytest.approx(30)
    with pytest.raises(ValueError, match="metric"):
        zelbar.Case.design("metric")


def test_document_round_trips_through_dict_file_text_pickle_and_copy(tmp_path):
    case = zelbar.Case.from_file(CASES_DIR / "purge.json")
    case["process.temperature"] = 0.1 + 0.2  # a number with all its digits
    assert zelbar.Case.from_dict(case.to_dict()) == case
    assert zelbar.Case.from_json(case.to_json()) == case
    case.to_file(tmp_path / "copy.json")
    assert zelbar.Case.from_file(tmp_path / "copy.json") == case
    assert json.loads((tmp_path / "copy.json").read_text())["process"]["temperature"] == 0.1 + 0.2
    assert pickle.loads(pickle.dumps(case)) == case
    other = copy.deepcopy(case)
    other["process.temperature"] = 80
    assert case["process.temperature"] == 0.1 + 0.2


def test_from_dict_fills_missing_keys_from_the_design_case():
    case = zelbar.Case.from_dict({"zelbar_case": 1, "units": "SI", "process": {"temperature": 25}})
    expected = zelbar.Case.design("SI")
    expected["process.temperature"] = 25
    assert case == expected


@pytest.mark.parametrize(
    "key, value, read_back",
    [
        ("process.temperature", 90, 90.0),
        ("reactivation.share", 120.5, 120.5),
        ("rotor.search", False, False),
        ("reactivation.flow", "parallel", "parallel"),
        ("model.isotherms", ["Freundlich"], ["Freundlich"]),
        ("velocity_calculator.volumes", (4000, 2000.5, 1000), [4000.0, 2000.5, 1000.0]),
        ("notes", "two\nlines", "two\nlines"),
    ],
)
def test_every_key_is_read_and_set_by_its_dotted_name(key, value, read_back):
    case = zelbar.Case.design()
    case[key] = value
    assert case[key] == read_back
    assert zelbar.Case.from_json(case.to_json())[key] == read_back


def test_numpy_values_set_keys():
    np = pytest.importorskip("numpy")
    case = zelbar.Case.design()
    case["process.temperature"] = np.float64(91.5)
    case["rotor.depth_mm"] = np.int64(150)
    case["rotor.search"] = np.bool_(False)
    assert (case["process.temperature"], case["rotor.depth_mm"], case["rotor.search"]) == (91.5, 150.0, False)


def test_every_key_of_the_file_can_be_read():
    case = zelbar.Case.design()
    document = case.to_dict()
    for key in zelbar.Case.keys():
        value = document
        for part in key.split("."):
            value = value[part]
        assert case[key] == value, key


@pytest.mark.parametrize("key", ["process.temprature", "rotor", "", "process.temperature.x"])
def test_an_unknown_key_is_a_key_error_naming_it(key):
    case = zelbar.Case.design()
    with pytest.raises(KeyError) as error:
        case[key]
    assert error.value.args == (key,)
    with pytest.raises(KeyError):
        case[key] = 1
    assert case == zelbar.Case.design()


@pytest.mark.parametrize(
    "key, value",
    [
        ("process.temperature", "hot"),
        ("process.temperature", True),
        ("process.temperature", float("nan")),
        ("rotor.search", "yes"),
        ("reactivation.flow", "sideways"),
        ("model.cell_model", "No Such Model"),
        ("model.isotherms", ["No Such Isotherm"]),
        ("velocity_calculator.volumes", [1, 2]),
    ],
)
def test_a_bad_value_is_a_value_error_naming_the_key_and_changes_nothing(key, value):
    case = zelbar.Case.design()
    with pytest.raises(ValueError) as error:
        case[key] = value
    assert key in str(error.value)
    if isinstance(error.value, zelbar.CaseError):
        assert error.value.key == key
    assert case == zelbar.Case.design()


def test_the_unit_system_and_version_are_not_set_as_keys():
    case = zelbar.Case.design()
    for key in ("units", "zelbar_case"):
        with pytest.raises(ValueError, match=key):
            case[key] = "SI"
    assert case["units"] == "IP" and case["zelbar_case"] == zelbar.CASE_FORMAT_VERSION


def test_bad_documents_are_case_errors_naming_the_fault(tmp_path):
    with pytest.raises(zelbar.CaseError) as error:
        zelbar.Case.from_dict({"zelbar_case": 1, "rotor": {"sped": 10}})
    assert error.value.key == "rotor.sped"
    with pytest.raises(zelbar.CaseError, match="missing.json"):
        zelbar.Case.from_file(tmp_path / "missing.json")
    (tmp_path / "torn.json").write_text('{"zelbar_case": 1,\n "units": ')
    with pytest.raises(zelbar.CaseError) as error:
        zelbar.Case.from_file(tmp_path / "torn.json")
    assert error.value.line == 2
    with pytest.raises(TypeError, match="process.temperature"):
        zelbar.Case.from_dict({"zelbar_case": 1, "process": {"temperature": object()}})


@pytest.mark.parametrize("name", ["design_ip.json", "design_si.json", "purge.json", "other_model.json"])
def test_run_gives_what_zelbar_run_writes(name, run_program):
    expected = run_program.json("run", CASES_DIR / name, "--format", "json")[0]
    del expected["file"]
    result = zelbar.Case.from_file(CASES_DIR / name).run()
    assert result.to_dict() == expected
    assert result.results == expected["results"]
    assert (result.cycles, result.evaluations, result.trials) == (
        expected["cycles"],
        expected["evaluations"],
        expected["trials"],
    )


def test_results_and_errors_pickle_as_dask_workers_send_them():
    result = zelbar.Case.design().run()
    assert pickle.loads(pickle.dumps(result)).to_dict() == result.to_dict()
    case = zelbar.Case.design()
    case["elevation"] = 30000
    with pytest.raises(zelbar.CalculationError) as error:
        case.run()
    again = pickle.loads(pickle.dumps(error.value))
    assert (again.number, again.description, again.result.to_dict()) == (
        error.value.number,
        error.value.description,
        error.value.result.to_dict(),
    )


def test_run_in_other_units_and_its_warnings():
    case = zelbar.Case.design()
    case["process.temperature"] = 500  # above the range: replaced, with a warning
    result = case.run(units="SI")
    assert result.units == "SI" and result.case.units == "SI"
    assert [w["field"] for w in result.warnings] == ["process.temperature"]
    assert result.warnings[0]["given"] == pytest.approx((500 - 32) / 1.8)
    assert result.results["process"]["outlet_temperature"] < 100  # °C


def test_a_run_time_error_raises_calculation_error_with_number_and_description():
    case = zelbar.Case.design()
    case["elevation"] = 30000  # no barometric pressure left for the inlet's vapour
    with pytest.raises(zelbar.CalculationError) as error:
        case.run()
    assert error.value.number == 1009 and "elevation" in error.value.description
    assert str(error.value) == f"error {error.value.number}: {error.value.description}"
    assert error.value.result.results is None
    assert error.value.result.error == {"number": error.value.number, "description": error.value.description}
    # Shares that leave no process share are refused before the run, naming them.
    case = zelbar.Case.design()
    with pytest.raises(zelbar.CaseError, match="reactivation.share") as refused:
        case["reactivation.share"] = 400
    assert refused.value.key == "reactivation.share" and case["reactivation.share"] == 90


@pytest.mark.parametrize("name", ["design_ip.json", "purge.json"])
def test_profiles_are_those_of_zelbar_run_profiles_as_numpy_arrays(name, run_program):
    expected = run_program.json("run", CASES_DIR / name, "--profiles", "--format", "json")[0]
    del expected["file"]
    result = zelbar.Case.from_file(CASES_DIR / name).run(profiles=True)
    assert result.to_dict() == expected

    def as_floats(values):
        return np.array([np.nan if v is None else v for v in values], dtype=float)

    profiles = expected["profiles"]
    for got in (result.profiles, pickle.loads(pickle.dumps(result)).profiles):
        assert list(got) == list(profiles)
        assert got["converged"] is profiles["converged"] is True
        for section in set(profiles) - {"convergence", "converged"}:
            assert list(got[section]) == list(profiles[section])
            for field, values in profiles[section].items():
                assert got[section][field].dtype == np.float64
                assert np.array_equal(got[section][field], as_floats(values)), (section, field)
        convergence = got["convergence"]
        assert list(convergence.columns) == list(profiles["convergence"][0])
        assert convergence["cycle"].tolist() == [p["cycle"] for p in profiles["convergence"]]
        for column in convergence.columns[1:]:
            column_values = as_floats(p[column] for p in profiles["convergence"])
            assert np.array_equal(convergence[column].to_numpy(), column_values, equal_nan=True), column
    if name == "purge.json":  # the first cycle with a purge section has no balances
        assert "purge" in result.profiles and np.isnan(result.profiles["convergence"]["moisture_balance"][0])

    plain = zelbar.Case.from_file(CASES_DIR / name).run()
    assert plain.profiles is None and "profiles" not in plain.to_dict()


def test_array_likes_are_taken_where_a_key_holds_a_list_and_a_scalar_array_is_its_value():
    case = zelbar.Case.design()
    case["velocity_calculator.volumes"] = np.array([5000.0, 2500, 2500])
    case["process.temperature"] = np.array(80.0)
    case["elevation"] = 2**70  # beyond 64 bits, within a double
    assert case["velocity_calculator.volumes"] == [5000.0, 2500.0, 2500.0]
    assert (case["process.temperature"], case["elevation"]) == (80.0, float(2**70))
    document = zelbar.Case.design().to_dict()
    document["velocity_calculator"]["volumes"] = np.array([5000, 2500, 2500], dtype=np.int32)
    assert zelbar.Case.from_dict(document)["velocity_calculator.volumes"] == [5000.0, 2500.0, 2500.0]


@pytest.mark.parametrize(
    "key, value, error",
    [
        ("process.temperature", np.array([80.0, 81.0]), TypeError),
        ("model.isotherms", np.array([["Langmuir"]]), TypeError),
        ("elevation", {"feet": 0}, TypeError),
        ("elevation", 10**400, zelbar.CaseError),
        ("elevation", float("inf"), zelbar.CaseError),
        ("project", "lone \ud800 surrogate", zelbar.CaseError),
    ],
)
def test_every_python_value_is_checked_and_a_refusal_names_the_key(key, value, error):
    case = zelbar.Case.design()
    with pytest.raises(error, match=key.replace(".", r"\.")):
        case[key] = value
    assert case == zelbar.Case.design()
    document = zelbar.Case.design().to_dict()
    head, _, leaf = key.rpartition(".")
    (document[head] if head else document)[leaf] = value
    with pytest.raises(error, match=key.replace(".", r"\.")):
        zelbar.Case.from_dict(document)


def test_a_number_beyond_a_double_in_a_file_is_a_case_error_naming_the_key(tmp_path):
    (tmp_path / "huge.json").write_text('{"zelbar_case": 1, "elevation": 1e400}')
    with pytest.raises(zelbar.CaseError) as error:
        zelbar.Case.from_file(tmp_path / "huge.json")
    assert (error.value.key, error.value.line, error.value.column) == ("elevation", 1, 33)
