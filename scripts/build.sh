#!/usr/bin/env bash
# Configures and builds the project with all cores.
#   scripts/build.sh [build-dir] [extra cmake args...]
# The build directory defaults to build/ and is taken relative to the project
# root; a first argument starting with '-' is a CMake argument. The build type
# is RelWithDebInfo unless the extra arguments set another.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build_dir=build
if [[ $# -gt 0 && "$1" != -* ]]; then
  build_dir=$1
  shift
fi

source "$root/scripts/jobs.sh"
jobs=$(zelbar_build_jobs)

cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" --parallel "$jobs"
