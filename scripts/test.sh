#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test.
#   scripts/test.sh [extra cmake args...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/install-deps.sh
# Continuous integration builds with warnings as errors.
extra=()
if [[ "${CI:-}" == "true" ]]; then
  extra+=(-DZELBAR_WERROR=ON)
fi
scripts/build.sh build "${extra[@]}" "$@"
source "$root/scripts/jobs.sh"
jobs=$(zelbar_test_jobs)
ctest --test-dir build --output-on-failure -j"$jobs"
