"""zelbar.sweep: rows of dotted case keys over a base case, on worker threads."""
import csv
import io
import os
import signal
import threading
import time

import pandas as pd
import pytest

import zelbar
from conftest import CASES_DIR

RESULTS = [c for c in zelbar.RESULT_COLUMNS if c not in ("cycles", "evaluations", "warnings", "error")]


@pytest.fixture
def table():
    return pd.DataFrame(
        {
            "reactivation.temperature": [240.0, 250.0, 262.5, 275.0, 250.0, 230.0],
            "process.velocity": [600, 700, 800, 900, 650, 750],
            "rotor.search": [True, True, False, True, False, True],
        },
        index=[10, 11, 12, 13, 14, 15],
    )


def test_rows_give_what_zelbar_sweep_base_and_case_run_give(table, run_program, tmp_path):
    base = zelbar.Case.from_file(CASES_DIR / "design_ip.json")
    frame = zelbar.sweep(base, table, jobs=3)
    assert list(frame.columns) == list(table.columns) + list(zelbar.RESULT_COLUMNS)
    assert list(frame.index) == list(table.index)
    pd.testing.assert_frame_equal(frame[table.columns], table)

    csv_table = tmp_path / "table.csv"
    # The command line's booleans are lower case.
    table.astype(str).replace({"True": "true", "False": "false"}).to_csv(csv_table, index=False, lineterminator="\n")
    cli = list(csv.DictReader(io.StringIO(run_program("sweep", "--base", CASES_DIR / "design_ip.json", csv_table))))
    assert len(cli) == len(table)
    for (label, row), cli_row in zip(frame.iterrows(), cli):
        for name in RESULTS:
            expected = float(cli_row[name]) if cli_row[name] else None
            got = None if pd.isna(row[name]) else row[name]
            assert got == expected, (label, name)
        assert (row["cycles"], row["evaluations"]) == (int(cli_row["cycles"]), int(cli_row["evaluations"]))
        assert row["warnings"] == cli_row["warnings"] and row["error"] is None

    case = base.copy()
    for key, value in table.loc[12].items():
        case[key] = value
    one = case.run()
    assert frame.loc[12, "process.outlet_moisture"] == one.results["process"]["outlet_moisture"]
    assert frame.loc[12, "cycles"] == one.cycles


def test_each_row_on_a_worker_engine_gives_what_it_gives_alone():
    # One thread: every row starts from the snapshot of the engine the rows
    # before it used, after a failing row, the purge feedback, another cell
    # model and isotherm and the speed search off.
    rows = [
        {"purge.share": 30, "purge.to_reactivation": True, "reactivation.temperature": 260},
        {"elevation": 30000},
        {"model.cell_model": "Pellan Type 1", "model.isotherms": ["Langmuir"]},
        {"rotor.search": False, "rotor.speed": 14},
        {},
    ]
    base = zelbar.Case.design()
    frame = zelbar.sweep(base, rows, jobs=1)
    for i, row in enumerate(rows):
        case = base.copy()
        for key, value in row.items():
            case[key] = value
        try:
            alone = case.run()
        except zelbar.CalculationError as error:
            assert frame.loc[i, "error"] == f"{error.number}: {error.description}"
            continue
        assert frame.loc[i, "error"] is None
        flat = {f"{section}.{name}": value for section, values in alone.results.items() if isinstance(values, dict)
                for name, value in values.items()}
        flat.update({name: value for name, value in alone.results.items() if not isinstance(value, dict)})
        for name in RESULTS:
            got = frame.loc[i, name]
            assert (None if pd.isna(got) else got) == flat.get(name), (i, name)
        assert (frame.loc[i, "cycles"], frame.loc[i, "evaluations"]) == (alone.cycles, alone.evaluations), i


def test_a_list_of_dicts_and_missing_values_keep_the_base_case(tmp_path):
    base = zelbar.Case.design()
    base.to_file(tmp_path / "base.json")
    rows = [{"process.temperature": 90}, {"process.moisture": 80.0}, {"process.temperature": None}]
    frame = zelbar.sweep(str(tmp_path / "base.json"), rows, jobs=2)
    assert list(frame.columns[:2]) == ["process.temperature", "process.moisture"]
    assert list(frame.index) == [0, 1, 2]
    design = base.run().results["process"]["outlet_moisture"]
    assert frame.loc[2, "process.outlet_moisture"] == design
    nan_rows = pd.DataFrame({"process.temperature": [float("nan")], "process.moisture": [pd.NA]})
    assert zelbar.sweep(base, nan_rows).loc[0, "process.outlet_moisture"] == design
    assert frame.loc[0, "process.outlet_moisture"] != design
    pd.testing.assert_frame_equal(zelbar.sweep(base.to_dict(), rows), frame)


def test_text_cells_read_as_the_command_line_table_reads_them():
    base = zelbar.Case.design()
    typed = zelbar.sweep(base, [{"rotor.search": False, "model.isotherms": ["Freundlich"], "rotor.speed": 12.5}])
    texts = zelbar.sweep(base, [{"rotor.search": "false", "model.isotherms": "Freundlich", "rotor.speed": "12.5"}])
    assert typed[RESULTS].equals(texts[RESULTS])


def test_a_failing_row_is_reported_and_the_others_go_on():
    base = zelbar.Case.design()
    rows = [
        {"reactivation.temperature": 250},
        {"reactivation.temperature": "hot"},
        {"elevation": 30000},
        {"reactivation.temperature": 260},
        {"reactivation.share": 300, "purge.share": 60},
    ]
    frame = zelbar.sweep(base, rows, jobs=2)
    assert frame["error"][0] is None and frame["error"][3] is None
    assert "reactivation.temperature" in frame["error"][1] and "hot" in frame["error"][1]
    number, description = frame["error"][2].split(": ", 1)
    with pytest.raises(zelbar.CalculationError) as error:
        case = base.copy()
        case["elevation"] = 30000
        case.run()
    assert (int(number), description) == (error.value.number, error.value.description)
    assert "leave no process share" in frame["error"][4]
    for failed in (1, 2, 4):
        assert frame.loc[failed, RESULTS].isna().all() and pd.isna(frame.loc[failed, "cycles"])
    assert not frame.loc[[0, 3], "process.outlet_moisture"].isna().any()


@pytest.mark.parametrize(
    "table, error, text",
    [
        ([{"process.temprature": 90}], KeyError, "process.temprature"),
        ([{"units": "SI"}], ValueError, "units"),
        ([{"zelbar_case": 1}], ValueError, "zelbar_case"),
        (pd.DataFrame([[1, 2]], columns=["process.temperature"] * 2), ValueError, "twice"),
        ([{"process.temperature": {"a": 1}}], TypeError, "process.temperature"),
        ([90], TypeError, "row 0"),
    ],
)
def test_a_bad_table_is_refused_before_any_row_runs(table, error, text):
    with pytest.raises(error, match=text):
        zelbar.sweep(zelbar.Case.design(), table)


@pytest.mark.parametrize("jobs", [0, -1, 1.5, True])
def test_jobs_must_be_a_whole_number_from_one(jobs):
    with pytest.raises(ValueError, match="jobs"):
        zelbar.sweep(zelbar.Case.design(), [{}], jobs=jobs)


def test_an_empty_table_gives_an_empty_frame():
    frame = zelbar.sweep(zelbar.Case.design(), [])
    assert frame.empty and list(frame.columns) == list(zelbar.RESULT_COLUMNS)


def test_progress_shows_a_bar(capsys):
    zelbar.sweep(zelbar.Case.design(), [{"rotor.speed": 10}, {"rotor.speed": 11}], progress=True)
    assert "2/2" in capsys.readouterr().err


def test_ctrl_c_stops_the_rows_being_run_and_the_next_sweep_runs():
    # A row that never reaches a periodic state runs the solver to its cycle
    # limit: Ctrl-C must stop it there, not wait for it to end.
    slow = zelbar.Case.design()
    slow["rotor.search"] = False
    slow["model.parameters.rate_constant"] = 0.001
    start = time.perf_counter()
    with pytest.raises(zelbar.CalculationError):
        slow.run()
    row_seconds = time.perf_counter() - start

    rows = [{"reactivation.temperature": 200 + i} for i in range(8)]
    done = []
    timer = threading.Timer(row_seconds / 10, os.kill, (os.getpid(), signal.SIGINT))
    start = time.perf_counter()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            done.append(zelbar.sweep(slow, rows, jobs=2))
    finally:
        timer.cancel()
    stopped_after = time.perf_counter() - start
    assert not done
    # Both rows in flight stopped well before either could have ended.
    assert stopped_after < row_seconds * 0.6, (stopped_after, row_seconds)
    assert zelbar.sweep(zelbar.Case.design(), rows[:2], jobs=2)["error"].isna().all()


def test_none_nan_and_na_cells_keep_the_base_and_missing_results_are_nan():
    # Each form of a missing cell, in a list of dicts and in a DataFrame,
    # keeps the base case's value; a result the row does not have (no purge
    # section) is NaN, never a number.
    import numpy as np

    base = zelbar.Case.design()
    base["rotor.search"] = False
    design = base.run().results
    missing = [None, float("nan"), np.nan, pd.NA]
    rows = [{"reactivation.temperature": m, "purge.share": m} for m in missing]
    rows.append({"reactivation.temperature": 260.0, "purge.share": 30})
    frame_from_dicts = zelbar.sweep(base, rows, jobs=1)
    frame = zelbar.sweep(base, pd.DataFrame(rows, dtype=object), jobs=1)
    for f in (frame_from_dicts, frame):
        for i in range(len(missing)):
            assert f.loc[i, "process.outlet_moisture"] == design["process"]["outlet_moisture"], i
            assert f.loc[i, "enthalpy_balance"] == design["enthalpy_balance"], i
            purge = f.loc[i, [c for c in RESULTS if c.startswith("purge.")]]
            assert purge.isna().all(), (i, purge.to_dict())
            assert pd.isna(f.loc[i, "reactivation.temperature"]), i
        assert not f.loc[len(missing), [c for c in RESULTS if c.startswith("purge.")]].isna().any()
    assert frame_from_dicts[RESULTS].equals(frame[RESULTS])
