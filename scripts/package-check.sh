#!/usr/bin/env bash
# Builds the Debian packages and checks them as users get them: unpacked
# into a scratch root (dpkg -x), the programs run from there, a C host
# builds against the root through pkg-config and a CMake host through
# find_package(zelbar). The same checks then run on `cmake --install` into a
# scratch prefix.
#   scripts/package-check.sh [build-dir]     (default build/, configured and built)
#
# Each check is a function check_NAME taking the install prefix (ROOT/usr for
# the packages); add a new one to the list `checks` below.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build_dir=$(realpath -m "${1:-build}")
source "$root/scripts/jobs.sh"
jobs=$(zelbar_build_jobs)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelbar-package-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "package-check: FAIL: $*" >&2
  exit 1
}

# Runs a program of the install tree with nothing of the build or the user
# around it: settings in the scratch folder, no library path.
run_isolated() {
  env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
    XDG_RUNTIME_DIR="$scratch/runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$@"
}
mkdir -p "$scratch/home" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"

# The package of each install component, and what it must not pull in.
declare -A package_of=([cli]=zelbar [gui]=zelbar-gui [lib]=libzelbar1 [dev]=libzelbar-dev [python]=python3-zelbar)
cli_must_not_depend='libqt|python3-pandas|python3-numpy'

# ----------------------------------------------------------------- checks

check_programs_run() {
  local prefix=$1
  local out
  out=$(run_isolated "$prefix/bin/zelbar" calc --json) || fail "zelbar calc from $prefix"
  grep -q '"oSect1Wout"' <<<"$out" || fail "zelbar calc printed no process outlet humidity: $out"
  run_isolated "$prefix/bin/zelbar" --help >/dev/null || fail "zelbar --help from $prefix"
  if [[ -x "$prefix/bin/zelbar-gui" ]]; then
    run_isolated "$prefix/bin/zelbar-gui" --help >/dev/null || fail "zelbar-gui --help from $prefix"
  fi
}

# `zelbar serve` serves the installed page and API, and its service unit
# names the installed program.
check_server() {
  local prefix=$1
  [[ -f "$prefix/share/zelbar/web/index.html" ]] || return 0  # built without the server
  local unit="$prefix/lib/systemd/system/zelbar-serve.service"
  [[ -f "$unit" ]] || unit="$prefix/../lib/systemd/system/zelbar-serve.service"  # /lib beside /usr
  grep -q "ExecStart=.*/bin/zelbar serve" "$unit" || fail "no service unit of zelbar serve under $prefix"
  local log="$scratch/serve.log"
  run_isolated "$prefix/bin/zelbar" serve --port 0 -j 1 >"$log" 2>&1 &
  local pid=$!
  local url=""
  for _ in $(seq 100); do
    url=$(grep -o 'http://[0-9.:]*/' "$log" || true)
    [[ -n "$url" ]] && break
    sleep 0.1
  done
  local ok=0
  if [[ -n "$url" ]] && python3 - "$url" <<'PY'
import sys, urllib.request
page = urllib.request.urlopen(sys.argv[1]).read().decode()
assert "app.js" in page, page
assert urllib.request.urlopen(sys.argv[1] + "app.js").status == 200
PY
  then ok=1; fi
  kill "$pid"
  wait "$pid" || true
  [[ $ok == 1 ]] || fail "zelbar serve from $prefix did not serve its page: $(cat "$log")"
}

# Text files (pkg-config file, CMake package, pages) name no folder of the build.
check_no_build_paths() {
  local prefix=$1 found
  found=$(grep -rIl -e "$root" -e "$build_dir" "$prefix" || true)
  [[ -z "$found" ]] || fail "these name the source or build folder: $found"
}

check_rpath() {
  local prefix=$1 program runpath
  for program in "$prefix"/bin/zelbar*; do
    runpath=$(readelf -d "$program" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
    # shellcheck disable=SC2016  # $ORIGIN is the loader's, not the shell's
    [[ "$runpath" == '$ORIGIN/'* ]] || fail "$program: RPATH '$runpath' is not relative to the program"
  done
}

check_pkg_config_host() {
  local prefix=$1 pc_dir flags out
  pc_dir=$(dirname "$(find "$prefix" -name zelbar.pc -print -quit)")
  [[ "$pc_dir" != . ]] || fail "no zelbar.pc under $prefix"
  # PKG_CONFIG_LIBDIR alone: the system's own .pc files stay out of it.
  flags=$(PKG_CONFIG_LIBDIR="$pc_dir" pkg-config --cflags --libs zelbar) || fail "pkg-config zelbar"
  [[ "$flags" == *"$prefix"* ]] || fail "pkg-config points outside $prefix: $flags"
  mkdir -p "$scratch/pc_host"
  # shellcheck disable=SC2086  # the flags are words
  cc -std=c99 -Wall -Wextra -pedantic -Werror "$root/tests/package/host.c" $flags -o "$scratch/pc_host/host" \
    || fail "building the C host with pkg-config"
  out=$(run_isolated env LD_LIBRARY_PATH="$(dirname "$(find "$prefix" -name 'libzelbar.so.1' -print -quit)")" \
    "$scratch/pc_host/host") || fail "the pkg-config host: $out"
  echo "  $out"
  rm -rf "$scratch/pc_host"
}

check_cmake_host() {
  local prefix=$1 out
  cmake -S "$root/tests/package/cmake_host" -B "$scratch/cmake_host" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >"$scratch/cmake_host.log" \
    || { cat "$scratch/cmake_host.log" >&2; fail "configuring the CMake host"; }
  grep -q "zelbar .* from $prefix" "$scratch/cmake_host.log" || fail "find_package(zelbar) found another package: $(grep 'zelbar ' "$scratch/cmake_host.log")"
  cmake --build "$scratch/cmake_host" >/dev/null || fail "building the CMake host"
  # The imported target carries the library's location; the program still
  # needs the loader to find it, as any host of an unpacked tree does.
  out=$(run_isolated env LD_LIBRARY_PATH="$(dirname "$(find "$prefix" -name 'libzelbar.so.1' -print -quit)")" \
    "$scratch/cmake_host/host") || fail "the CMake host: $out"
  echo "  $out"
  rm -rf "$scratch/cmake_host" "$scratch/cmake_host.log"
}

check_man_pages() {
  local prefix=$1 page
  for page in zelbar zelbar-gui; do
    [[ "$page" == zelbar-gui && ! -x "$prefix/bin/zelbar-gui" ]] && continue
    [[ -f "$prefix/share/man/man1/$page.1.gz" ]] || fail "no compressed man page $page.1.gz"
    if command -v groff >/dev/null; then
      local warnings
      warnings=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
      [[ -z "$warnings" ]] || fail "$page.1: $warnings"
    fi
  done
}

check_bash_completion() {
  local prefix=$1 replies
  replies=$(bash -c 'source "$1"; COMP_WORDS=(zelbar ca); COMP_CWORD=1; _zelbar; echo "${COMPREPLY[*]}"' _ \
    "$prefix/share/bash-completion/completions/zelbar") || fail "bash completion"
  [[ "$replies" == calc ]] || fail "bash completion of 'zelbar ca' gave '$replies'"
}

check_desktop_entry() {
  local prefix=$1
  [[ -x "$prefix/bin/zelbar-gui" ]] || return 0
  local entry=$prefix/share/applications/zelbar-gui.desktop
  local icon=$prefix/share/icons/hicolor/scalable/apps/zelbar.svg
  [[ -f "$entry" && -f "$icon" ]] || fail "desktop entry or icon missing"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop entry"
  fi
  python3 -c 'import sys, xml.etree.ElementTree as e; e.parse(sys.argv[1])' "$icon" || fail "icon is no SVG"
  grep -q '^Exec=zelbar-gui %f$' "$entry" || fail "the desktop entry opens no file"
  # A case file is recognised by its content as the type the entry opens;
  # another JSON file is not.
  local mime=$scratch/mime case_type other_type
  rm -rf "$mime" && mkdir -p "$mime/mime/packages"
  cp "$prefix/share/mime/packages/zelbar.xml" "$mime/mime/packages/" || fail "no MIME type of case files"
  update-mime-database "$mime/mime" || fail "update-mime-database"
  cp "$root/examples/cases/design_si.json" "$mime/case.json"
  echo '{"zelbar": 1}' >"$mime/other.json"
  content_type() {
    env XDG_DATA_HOME="$mime/none" XDG_DATA_DIRS="$mime:/usr/share" gio info -a standard::content-type "$1" \
      | sed -n 's/.*standard::content-type: //p'
  }
  case_type=$(content_type "$mime/case.json")
  other_type=$(content_type "$mime/other.json")
  [[ "$case_type" == application/x-zelbar-case ]] || fail "a case file is taken for $case_type"
  [[ "$other_type" == application/json ]] || fail "another JSON file is taken for $other_type"
  grep -q "^MimeType=$case_type;$" "$entry" || fail "the desktop entry does not open $case_type"
  rm -rf "$mime"
}

# The Python package imports from the tree with Debian's interpreter and
# runs the design case.
check_python_import() {
  local prefix=$1 dir out
  [[ -n "${package_of[python]:-}" ]] || return 0
  dir=$(find "$prefix" -path '*/zelbar/__init__.py' -print -quit)
  [[ -n "$dir" ]] || fail "no Python package zelbar under $prefix"
  dir=$(dirname "$(dirname "$dir")")
  [[ "$dir" == "$prefix/lib/python3/dist-packages" ]] || fail "the Python package is in $dir"
  out=$(run_isolated env PYTHONPATH="$dir" python3 -c \
    'import zelbar; print(zelbar.__file__); print(zelbar.Case.design().run().results)') \
    || fail "importing zelbar from $dir: $out"
  [[ "$(head -1 <<<"$out")" == "$dir/zelbar/__init__.py" ]] || fail "zelbar was imported from $(head -1 <<<"$out")"
  grep -q "'outlet_moisture'" <<<"$out" || fail "the design case printed no results: $out"
  echo "  $(tail -1 <<<"$out" | cut -c1-100)..."
}

# The library, pkg-config file and CMake package in the multiarch folder;
# each package's copyright and changelog.
check_debian_layout() {
  local prefix=$1 arch package
  arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  for file in libzelbar.so.1 pkgconfig/zelbar.pc cmake/zelbar/zelbarConfig.cmake; do
    [[ -e "$prefix/lib/$arch/$file" ]] || fail "no lib/$arch/$file under $prefix"
  done
  for package in "${package_of[@]}"; do
    [[ $package == zelbar-gui && ! -x "$prefix/bin/zelbar-gui" ]] && continue
    [[ -f "$prefix/share/doc/$package/copyright" ]] || fail "no copyright of $package"
    zcat "$prefix/share/doc/$package/changelog.Debian.gz" | head -1 | grep -q "^zelbar ($version-" \
      || fail "the changelog of $package does not begin with version $version"
  done
}

checks=(programs_run server debian_layout no_build_paths rpath pkg_config_host cmake_host man_pages bash_completion desktop_entry
  python_import)

check_tree() {
  local prefix=$1 check
  for check in "${checks[@]}"; do
    echo "package-check: $check ($prefix)"
    "check_$check" "$prefix"
  done
}

# --------------------------------------------------------------- packages

cmake -S "$root" -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/debs" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")

# Every package as Debian's checker sees it: no error and no warning but the
# ones each package's overrides file keeps, with their reasons.
echo "package-check: lintian"
lintian --fail-on error,warning "$scratch"/debs/*.deb \
  || fail "lintian found faults in the packages"

deb_of() {
  local deb
  deb=$(find "$scratch/debs" -maxdepth 1 -name "$1_*.deb" -print -quit)
  [[ -n "$deb" ]] || fail "no package $1 was built"
  echo "$deb"
}

grep -q '^ZELBAR_PYTHON_DIR:INTERNAL=' "$build_dir/CMakeCache.txt" || unset 'package_of[python]'
for component in "${!package_of[@]}"; do
  [[ $component == gui ]] && ! grep -q '^ZELBAR_GUI:BOOL=ON' "$build_dir/CMakeCache.txt" && continue
  deb=$(deb_of "${package_of[$component]}")
  echo "package-check: $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version): $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -x "$deb" "$scratch/root"
done
dpkg-deb -f "$(deb_of zelbar)" Depends | grep -Eq "$cli_must_not_depend" \
  && fail "the command line package pulls in $(dpkg-deb -f "$(deb_of zelbar)" Depends)"
if [[ -n "$(find "$scratch/debs" -maxdepth 1 -name 'zelbar-gui_*.deb')" ]]; then
  dpkg-deb -f "$(deb_of zelbar-gui)" Depends | grep -q libqt6widgets6 || fail "zelbar-gui does not declare Qt"
fi
dpkg-deb -f "$(deb_of libzelbar-dev)" Depends | grep -q 'libzelbar1 (= ' || fail "libzelbar-dev does not depend on libzelbar1"
# The BLAS and LAPACK are Debian's alternatives, not this machine's choice of them.
for deb in "$scratch"/debs/*.deb; do
  dpkg-deb -f "$deb" Depends | grep -Eq 'libatlas|libopenblas|libblis|libmkl' \
    && fail "$(dpkg-deb -f "$deb" Package) depends on one BLAS implementation: $(dpkg-deb -f "$deb" Depends)"
done

check_tree "$scratch/root/usr"

# ------------------------------------------------------- cmake --install

cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
check_tree "$scratch/prefix"

echo "package-check: all checks passed"
