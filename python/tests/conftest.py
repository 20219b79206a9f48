"""Shared fixtures: the zelbar program of the same build, the example cases."""
import json
import os
import pathlib
import subprocess

import pytest

SOURCE_DIR = pathlib.Path(os.environ.get("ZELBAR_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
CASES_DIR = SOURCE_DIR / "examples" / "cases"


@pytest.fixture(scope="session")
def zelbar_program():
    bin_dir = os.environ.get("ZELBAR_BIN_DIR")
    if not bin_dir:
        pytest.skip("ZELBAR_BIN_DIR names no build's program folder")
    return pathlib.Path(bin_dir) / "zelbar"


@pytest.fixture(scope="session")
def run_program(zelbar_program, tmp_path_factory):
    """Runs `zelbar ARGS...` with its settings in a scratch folder and gives its standard output."""
    config = tmp_path_factory.mktemp("config")

    def run(*args):
        env = dict(os.environ, XDG_CONFIG_HOME=str(config), LANG="C.UTF-8", LC_ALL="C.UTF-8")
        done = subprocess.run([str(zelbar_program), *map(str, args)], capture_output=True, text=True, env=env)
        assert done.returncode in (0, 1), done.stderr
        return done.stdout

    run.json = lambda *args: json.loads(run(*args))
    return run
