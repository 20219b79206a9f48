#!/usr/bin/env bash
# `pip install .` as a Python user makes it: into a fresh virtual
# environment over Debian's interpreter and packages, offline, with Debian's
# build tools (no build isolation). Then the installed package imports,
# `python -m zelbar run` prints what the build's `zelbar run` prints, `pip
# show` gives the version and licence, and mypy checks the typed example
# against the installed type information.
#   scripts/pip-check.sh [build-dir]     (default build/, built: its zelbar is the reference)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build_dir=$(realpath -m "${1:-build}")
python=${ZELBAR_PYTHON:-/usr/bin/python3}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelbar-pip-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "pip-check: FAIL: $*" >&2
  exit 1
}

echo "pip-check: pip install --no-build-isolation . into a fresh environment"
"$python" -m venv --system-site-packages "$scratch/venv"
venv_python=$scratch/venv/bin/python
"$venv_python" -m pip install --quiet --no-build-isolation --no-index --disable-pip-version-check "$root" \
  >"$scratch/pip.log" 2>&1 || { tail -40 "$scratch/pip.log" >&2; fail "pip install"; }

show=$("$venv_python" -m pip show zelbar)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
grep -qx "Version: $version" <<<"$show" || fail "pip show gives no version $version: $show"
grep -qx "License: MIT" <<<"$show" || fail "pip show gives no MIT licence: $show"
grep -q "^Location: $scratch/venv/" <<<"$show" || fail "zelbar is not installed in the environment: $show"

# Away from the source tree, so that nothing of it is imported.
cd "$scratch"
env=(env -u PYTHONPATH XDG_CONFIG_HOME="$scratch/config" LANG=C.UTF-8 LC_ALL=C.UTF-8)
imported=$("${env[@]}" "$venv_python" -c 'import zelbar; print(zelbar.__file__)')
[[ "$imported" == "$scratch/venv/"* ]] || fail "zelbar was imported from $imported"

case_file=$root/examples/cases/design_ip.json
"${env[@]}" "$venv_python" -m zelbar run "$case_file" >"$scratch/module.txt" || fail "python -m zelbar run"
"${env[@]}" "$build_dir/bin/zelbar" run "$case_file" >"$scratch/program.txt" || fail "zelbar run"
cmp -s "$scratch/module.txt" "$scratch/program.txt" \
  || fail "python -m zelbar run differs from zelbar run: $(diff "$scratch/module.txt" "$scratch/program.txt" | head)"
"${env[@]}" "$scratch/venv/bin/zelbar" --version | grep -qx "zelbar $version" || fail "the environment's zelbar command"
echo "  $(grep -m1 'Outlet moisture\|outlet' "$scratch/module.txt" || head -1 "$scratch/module.txt")"

echo "pip-check: mypy --strict of the typed example against the installed package"
"${env[@]}" "$python" -m mypy --config-file "$root/pyproject.toml" --cache-dir "$scratch/mypy-cache" \
  --python-executable "$venv_python" --strict "$root/examples/python/typed_example.py" || fail "mypy"

echo "pip-check: all checks passed"
