"""`python -m zelbar`: the command line run by the package's own module."""
import os
import subprocess
import sys

import pytest

from conftest import CASES_DIR


def run(command, tmp_path):
    env = dict(os.environ, XDG_CONFIG_HOME=str(tmp_path), LANG="C.UTF-8", LC_ALL="C.UTF-8")
    done = subprocess.run(command, capture_output=True, text=True, env=env, cwd=tmp_path)
    return done.returncode, done.stdout, done.stderr


@pytest.mark.parametrize(
    "args",
    [
        ["run", CASES_DIR / "design_ip.json"],
        ["run", "--format", "json", "--units", "si", CASES_DIR / "purge.json"],
        # A file that cannot be used: status 2, the other file still runs.
        ["run", "--format", "csv", "missing.json", CASES_DIR / "design_si.json"],
        ["runn"],
        ["--version"],
    ],
)
def test_the_module_prints_what_the_program_prints(args, zelbar_program, tmp_path):
    words = [str(a) for a in args]
    module = run([sys.executable, "-m", "zelbar", *words], tmp_path)
    program = run([str(zelbar_program), *words], tmp_path)
    assert module == program
