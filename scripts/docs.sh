#!/usr/bin/env bash
# Builds the documentation as HTML into BUILD/docs/html: the user guide (the
# README's sections), the case keys (generated from the case document's key
# table by zelbar-case-keys), the Python API (autodoc from the docstrings of
# the build's package), the examples run with their charts (sphinx-gallery)
# and the C and C++ reference (Doxygen). Any warning of Sphinx or Doxygen
# fails the build.
#   scripts/docs.sh [build-dir]     (default build/, configured and built)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build_dir=$(realpath -m "${1:-build}")
source "$root/scripts/jobs.sh"
python=${ZELBAR_PYTHON:-/usr/bin/python3}

fail() {
  echo "docs: FAIL: $*" >&2
  exit 1
}

cmake --build "$build_dir" --parallel "$(zelbar_build_jobs)" --target zelbar_case_keys zelbar_python >/dev/null
out=$build_dir/docs
stage=$out/source
rm -rf "$stage" "$out/html"
mkdir -p "$stage/examples" "$stage/doc"

# The sources: these pages, the README with its pictures, the examples.
cp docs/*.py docs/*.rst "$stage/"
# The README is the user guide, under a title of its own.
sed '1s/^# .*/# User guide/' README.md >"$stage/guide.md"
cp doc/*.png "$stage/doc/"
cp examples/python/*.py "$stage/examples/"
cat >"$stage/examples/README.txt" <<'TEXT'
Examples
========

The Python examples, each run as the documentation is built, with what it
prints and the charts it draws.
TEXT
"$build_dir/bin/zelbar-case-keys" >"$out/case_keys.json"
"$python" docs/case_keys.py "$out/case_keys.json" "$stage/case_keys.rst"

echo "docs: Sphinx"
config=$out/config
mkdir -p "$config"
env PYTHONPATH="$build_dir/python" XDG_CONFIG_HOME="$config" MPLBACKEND=Agg PYTHONDONTWRITEBYTECODE=1 \
  "$python" -m sphinx -b html -W --keep-going -q -j 1 -d "$out/doctrees" "$stage" "$out/html" \
  || fail "Sphinx reported warnings or errors"

echo "docs: Doxygen"
doxyfile=$out/Doxyfile
cat >"$doxyfile" <<DOXY
PROJECT_NAME           = "Zelbar"
PROJECT_NUMBER         = $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
PROJECT_BRIEF          = "Rotary desiccant dehumidifier wheel model: the C interface and the C++ public headers"
OUTPUT_DIRECTORY       = $out/doxygen
HTML_OUTPUT            = $out/html/api
GENERATE_LATEX         = NO
INPUT                  = $root/src/component/zelbar.h $root/src/component/automation.h $root/src/component/cls_zelbar.h $root/src/case/case.h
STRIP_FROM_PATH        = $root/src
FULL_PATH_NAMES        = YES
EXTRACT_ALL            = YES
EXTRACT_STATIC         = YES
OPTIMIZE_OUTPUT_FOR_C  = NO
JAVADOC_AUTOBRIEF      = YES
MARKDOWN_SUPPORT       = NO
ENABLE_PREPROCESSING   = YES
MACRO_EXPANSION        = YES
PREDEFINED             = ZELBAR_API=
# The headers' comments are plain C and C++ comments: read as documentation.
FILTER_PATTERNS        = *.h=$root/docs/doxygen_filter.sh
QUIET                  = YES
WARNINGS               = YES
WARN_IF_UNDOCUMENTED   = NO
WARN_IF_DOC_ERROR      = YES
WARN_NO_PARAMDOC       = NO
WARN_AS_ERROR          = FAIL_ON_WARNINGS
HAVE_DOT               = NO
DOXY
(cd "$out" && doxygen "$doxyfile") || fail "Doxygen reported warnings"

# The case-key page names every key of a case document as the program writes it.
missing=$(ZELBAR="$build_dir/bin/zelbar" XDG_CONFIG_HOME="$config" "$python" - "$out/html/case_keys.html" <<'PY'
import json, subprocess, sys, os
page = open(sys.argv[1], encoding="utf-8").read()
document = json.loads(subprocess.run([os.environ["ZELBAR"], "new"], capture_output=True, text=True, check=True).stdout)
def keys(d, prefix=""):
    for k, v in d.items():
        if isinstance(v, dict):
            yield from keys(v, prefix + k + ".")
        else:
            yield prefix + k
print(" ".join(k for k in keys(document) if f"{k}</span>" not in page))
PY
) || fail "checking the case-key page"
[[ -z "$missing" ]] || fail "the case-key page lacks $missing"

echo "docs: $out/html/index.html"
