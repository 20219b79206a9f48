"""The example script, and the package's one-line use, run as users run them."""
import os
import pathlib
import subprocess
import sys

from conftest import SOURCE_DIR


def run_python(*args, cwd):
    done = subprocess.run([sys.executable, *map(str, args)], capture_output=True, text=True, cwd=cwd, env=os.environ)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_the_sweep_example_plots_the_outlet_humidity(tmp_path):
    figure = tmp_path / "humidity.png"
    out = run_python(SOURCE_DIR / "examples" / "python" / "wheel_sweep.py", figure, cwd=tmp_path)
    assert figure.read_bytes().startswith(b"\x89PNG\r\n\x1a\n")
    assert out.startswith("Process outlet humidity, gr/lb")
    table = out.splitlines()[3:8]  # a row per reactivation temperature
    assert [line.split()[0] for line in table] == ["200", "225", "250", "275", "300"]
    # Hotter reactivation dries the process air more, at every velocity.
    by_velocity = list(zip(*[[float(x) for x in line.split()[1:]] for line in table]))
    assert all(list(column) == sorted(column, reverse=True) for column in by_velocity)


def test_the_design_case_runs_in_one_line(tmp_path):
    out = run_python("-c", "import zelbar; print(zelbar.Case.design().run().results)", cwd=tmp_path)
    assert out.startswith("{'rotor_speed': 10.0") and "'outlet_moisture'" in out


def test_the_year_example_compares_three_depths(tmp_path):
    from test_year import epw_year

    weather = epw_year(tmp_path / "humid.epw", humid_days=(180,))
    figure = tmp_path / "year.png"
    out = run_python(SOURCE_DIR / "examples" / "python" / "year_depths.py", weather, figure, cwd=tmp_path)
    assert figure.read_bytes().startswith(b"\x89PNG\r\n\x1a\n")
    rows = {int(line.split()[0]): line.split()[1:] for line in out.splitlines() if line.split()[0] in ("100", "200", "400")}
    water = {depth: float(values[0].replace(",", "")) for depth, values in rows.items()}
    # A deeper wheel removes more water, on the same 24 on-hours.
    assert water[100] < water[200] < water[400]
    assert all(values[3] == "24" for values in rows.values())
