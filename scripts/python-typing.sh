#!/usr/bin/env bash
# The Python package's type information, checked against the package of a
# build (build/python): mypy's stubtest compares the compiled module's stubs
# (python/zelbar/_zelbar.pyi) with the module itself, mypy checks the
# package, and mypy --strict checks the typed example against it.
#   scripts/python-typing.sh [build-dir]     (default build/, built)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$(realpath -m "${1:-build}")
package_dir=$build_dir/python
[[ -f "$package_dir/zelbar/_zelbar.pyi" ]] || { echo "python-typing: no package in $package_dir (build it first)" >&2; exit 1; }
python=${ZELBAR_PYTHON:-/usr/bin/python3}
mypy=("$python" -m mypy --config-file "$root/pyproject.toml" --cache-dir "$build_dir/mypy-cache")

cd "$package_dir"
echo "python-typing: stubtest zelbar._zelbar"
"$python" -m mypy.stubtest --mypy-config-file "$root/pyproject.toml" \
  --allowlist "$root/python/stubtest-allowlist.txt" zelbar._zelbar
echo "python-typing: mypy -p zelbar"
MYPYPATH=$package_dir "${mypy[@]}" -p zelbar
echo "python-typing: mypy --strict examples/python/typed_example.py"
MYPYPATH=$package_dir "${mypy[@]}" --strict "$root/examples/python/typed_example.py"
