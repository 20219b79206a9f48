#!/usr/bin/env bash
# Installs what is missing, builds, and runs the calculation of the command
# line program; further arguments go to "zelbar calc".
#   scripts/run.sh [calc args...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/install-deps.sh
scripts/build.sh build
exec build/bin/zelbar calc "$@"
