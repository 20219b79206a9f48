#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# A machine that has them all is left alone (and this takes a moment only).
set -euo pipefail

packages=(
  build-essential
  cmake
  libgtest-dev
  libgmock-dev
  googletest
  libbenchmark-dev
  clang
  libclang-rt-14-dev
  libcli11-dev
  nlohmann-json3-dev
  libceres-dev
  qt6-base-dev
  qt6-charts-dev
  qt6-svg-dev
  fonts-dejavu-core
  xvfb
  openbox
  x11-utils
  poppler-utils
  python3
  help2man
  dpkg-dev
  file
  pkg-config
  desktop-file-utils
  python3-dev
  pybind11-dev
  python3-pybind11
  python3-numpy
  python3-pandas
  python3-tqdm
  python3-matplotlib
  python3-dask
  python3-distributed
  python3-pytest
  lintian
  mypy
  python3-venv
  python3-pip
  python3-setuptools
  python3-wheel
  python3-sphinx
  python3-sphinx-gallery
  python3-myst-parser
  doxygen
  shared-mime-info
  libglib2.0-bin
  libboost-math-dev
)

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps: dpkg-query not found; not a Debian system, install these yourself: ${packages[*]}" >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: not root and sudo is not available; install as root: ${missing[*]}" >&2
  exit 1
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
