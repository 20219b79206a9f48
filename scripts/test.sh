#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test.
#   scripts/test.sh [extra cmake args...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/install-deps.sh
scripts/build.sh build "$@"
jobs=$(nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
ctest --test-dir build --output-on-failure -j"$jobs"
