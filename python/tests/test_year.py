"""zelbar.read_weather, zelbar.year and zelbar.dask.years."""
import json
import pathlib
import subprocess

import pandas as pd
import pytest

import zelbar

SHARED = pathlib.Path("/work/shared/weather")


def epw_year(path, humid_days=()):
    """A year of EPW records: dry air (dew point -10 °C) but for `humid_days`
    (days of the year, 0-based) at 30 °C and a dew point of 22 °C."""
    lines = ["LOCATION,Testville,-,-,test,000000,30.0,-90.0,-6.0,10"]
    lines += ["DESIGN CONDITIONS,0", "TYPICAL/EXTREME PERIODS,0", "GROUND TEMPERATURES,0",
              "HOLIDAYS/DAYLIGHT SAVING,No,0,0,0", "COMMENTS 1,", "COMMENTS 2,", "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31"]
    rest = ",".join(["9999"] * 25)
    for n, day in enumerate(pd.date_range("2001-01-01", "2001-12-31")):
        dry, dew = (30, 22) if n in humid_days else (5, -10)
        for hour in range(1, 25):
            lines.append(f"2001,{day.month},{day.day},{hour},60,?9,{dry},{dew},50,101000,{rest}")
    path.write_text("\n".join(lines) + "\n")
    return path


@pytest.fixture(scope="module")
def weather(tmp_path_factory):
    return epw_year(tmp_path_factory.mktemp("weather") / "humid.epw", humid_days=(180, 181))


@pytest.mark.skipif(not SHARED.exists(), reason="no shared weather files")
def test_read_weather_gives_the_files_hours_with_a_time_index():
    tmy3 = zelbar.read_weather(SHARED / "723170TYA.CSV")
    assert len(tmy3) == 8760 and tmy3.attrs["format"] == "TMY3"
    assert tmy3.index[0] == pd.Timestamp("2001-01-01 01:00") and tmy3.index[-1] == pd.Timestamp("2002-01-01 00:00")
    assert tmy3["dry_bulb"].iloc[0] == 10.0 and tmy3["pressure"].iloc[-1] == 98000
    epw = zelbar.read_weather(SHARED / "tmy_45.000_8.000_2005_2023.epw")
    assert epw.attrs["site"]["elevation"] == 250 and epw["dew_point"].iloc[4380] == 13.43


def test_bad_weather_names_the_file_and_line(tmp_path):
    path = epw_year(tmp_path / "bad.epw")
    lines = path.read_text().splitlines()
    lines[20] = lines[20].replace(",5,-10,", ",5,cold,")
    path.write_text("\n".join(lines))
    with pytest.raises(zelbar.WeatherError) as e:
        zelbar.read_weather(path)
    assert e.value.line == 21 and e.value.field == 8 and "bad.epw" in str(e.value)


def test_year_equals_the_command_line(weather, tmp_path, zelbar_program):
    case = zelbar.Case.design().to_dict()
    case["year"] = {"control": "bypass", "set_point": 75}
    case_file = tmp_path / "case.json"
    case_file.write_text(json.dumps(case))
    subprocess.run([str(zelbar_program), "year", str(case_file), str(weather), "-o", str(tmp_path / "h.csv"),
                    "--summary", str(tmp_path / "s.json"), "-j", "2"], check=True, capture_output=True)
    hours, summary = zelbar.year(case_file, weather, jobs=2)
    assert summary == json.loads((tmp_path / "s.json").read_text())
    assert summary["year"]["hours_on"] == 48 and summary["months"][6]["hours_on"] == 24
    table = pd.read_csv(tmp_path / "h.csv", keep_default_na=False)
    assert list(table.columns) == list(hours.columns)
    on = hours[hours["on"]]
    assert len(on) == 48 and (on["supply_moisture (gr/lb)"] - 75).abs().max() <= 0.075
    pd.testing.assert_series_equal(on["water_removed (lb/h)"].reset_index(drop=True),
                                   table[table["on"] == 1]["water_removed (lb/h)"].reset_index(drop=True))
    assert hours["water_removed (lb/h)"].sum() == pytest.approx(summary["year"]["water_removed"], rel=1e-12)


def test_year_refuses_a_set_point_beyond_saturation(weather):
    with pytest.raises(zelbar.YearError, match="beyond saturation"):
        zelbar.year(zelbar.Case.design(), weather, control="speed", set_point=900)


def test_dask_years_runs_each_case_and_file(weather, tmp_path):
    distributed = pytest.importorskip("distributed")
    import zelbar.dask

    # Wheels of two depths, off but in the humid days.
    cases = {}
    for depth in (100, 200):
        c = zelbar.Case.design()
        c["rotor.depth_mm"] = depth
        cases[depth] = dict(c.to_dict(), year={"control": "bypass", "set_point": 75})
    other = epw_year(tmp_path / "dry.epw")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        frame = zelbar.dask.years(cases, [weather, other], client=client)
    assert list(frame.index) == [(100, str(weather)), (100, str(other)), (200, str(weather)), (200, str(other))]
    _, local = zelbar.year(cases[200], weather)
    assert frame.loc[(200, str(weather)), "water_removed"] == local["year"]["water_removed"]
    assert frame.loc[(100, str(other)), "hours_off"] == 8760
    assert frame.loc[(200, str(weather)), "water_removed"] > frame.loc[(100, str(weather)), "water_removed"]
