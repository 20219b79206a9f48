#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ and runs each for a while.
#   scripts/fuzz.sh SECONDS [HARNESS...]
# HARNESS is a name of fuzz/fuzz_NAME.cpp (all of them by default), whose
# dictionary, if any, is fuzz/NAME.dict. The build is its own, in build-fuzz/
# (FUZZ_BUILD_DIR to change it): clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, RelWithDebInfo. Each harness starts from its
# seeds in fuzz/corpus/NAME/ and keeps the inputs it finds in
# build-fuzz/corpus/NAME/, so the seeds stay as committed.
#
# Prints each harness's executions. On a finding (a crash, a broken
# invariant, a leak, a time-out or running out of memory) the input is kept in
# build-fuzz/findings/NAME/ and copied into fuzz/corpus/NAME/, so that every
# later run tries it first: commit it with the fix. Exits 1 when a harness
# found something, 2 on a usage or build error or a harness that did not run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

usage="usage: scripts/fuzz.sh SECONDS [HARNESS...]"
if [[ $# -lt 1 || ! "$1" =~ ^[1-9][0-9]*$ ]]; then
  echo "$usage" >&2
  exit 2
fi
seconds=$1
shift

all=()
for source in fuzz/fuzz_*.cpp; do
  name=${source#fuzz/fuzz_}
  all+=("${name%.cpp}")
done
harnesses=("$@")
if [[ ${#harnesses[@]} -eq 0 ]]; then
  harnesses=("${all[@]}")
fi
for name in "${harnesses[@]}"; do
  if [[ ! -f "fuzz/fuzz_$name.cpp" ]]; then
    echo "fuzz: no harness \"$name\"; there are: ${all[*]}" >&2
    exit 2
  fi
done

scripts/install-deps.sh
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$build_dir"
source "$root/scripts/jobs.sh"
jobs=$(zelbar_build_jobs)
# -fsanitize=fuzzer-no-link gives every object file the coverage that guides
# the fuzzer; the harnesses themselves link the fuzzer's main.
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DZELBAR_SANITIZE=ON -DZELBAR_FUZZ=ON -DZELBAR_GUI=OFF -DZELBAR_BENCH=OFF >"$build_dir/configure.log" 2>&1 || {
  cat "$build_dir/configure.log" >&2
  exit 2
}
targets=()
for name in "${harnesses[@]}"; do targets+=("fuzz_$name"); done
cmake --build "$build_dir" --target "${targets[@]}" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$jobs}" \
  >"$build_dir/build.log" 2>&1 || {
  grep -E 'error|Error' "$build_dir/build.log" | head -n 40 >&2
  echo "fuzz: the build failed; log: $build_dir/build.log" >&2
  exit 2
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

found=0
for name in "${harnesses[@]}"; do
  seeds=fuzz/corpus/$name
  corpus=$build_dir/corpus/$name
  findings=$build_dir/findings/$name
  log=$build_dir/fuzz-$name.log
  rm -rf "$findings"
  mkdir -p "$seeds" "$corpus" "$findings"
  options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$findings/")
  # Words of the input's language that the fuzzer splices in.
  if [[ -f fuzz/$name.dict ]]; then options+=(-dict="fuzz/$name.dict"); fi
  status=0
  started=$SECONDS
  # New inputs go into the first folder; the seeds are only read.
  "$build_dir/bin/fuzz_$name" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  elapsed=$((SECONDS - started))
  # The final statistics, or (after a finding) the count of the last status line.
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [[ -n "$executions" ]] || executions=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)
  inputs=$(find "$corpus" -type f | wc -l)
  if [[ $status -eq 0 ]]; then
    echo "fuzz_$name: ${executions:-?} executions in $elapsed s, $inputs inputs in $corpus"
    continue
  fi
  kept=()
  for artifact in "$findings"/*; do
    [[ -f "$artifact" ]] || continue
    case $(basename "$artifact") in slow-unit-*) continue ;; esac
    # A seed that still finds its fault is not copied again.
    same=""
    for seed in "$seeds"/*; do
      if [[ -f "$seed" ]] && cmp -s "$seed" "$artifact"; then same=$seed; break; fi
    done
    if [[ -z "$same" ]]; then
      same=$seeds/$(basename "$artifact")
      cp "$artifact" "$same"
    fi
    kept+=("$same")
  done
  if [[ ${#kept[@]} -eq 0 ]]; then
    echo "fuzz_$name: did not run (exit status $status); log: $log" >&2
    tail -n 20 "$log" >&2
    [[ $found -ne 0 ]] || found=2
    continue
  fi
  found=1
  echo "fuzz_$name: FOUND A FAULT after ${executions:-?} executions in $elapsed s (exit status $status); log: $log" >&2
  # The report without the frames of the fuzzer, the sanitizers and the C library.
  grep -E 'ERROR:|runtime error:|broken invariant:|terminate called|^SUMMARY:|^    #[0-9]+ ' "$log" |
    grep -vE 'fuzzer::|__sanitizer|libc\.so|libstdc\+\+\.so|libc_start|nptl/|stdlib/|signal/|_start ' |
    cut -c1-240 | head -n 30 >&2 ||
    tail -n 30 "$log" >&2
  for input in "${kept[@]}"; do
    echo "fuzz_$name: the input is kept in $input (rerun: $build_dir/bin/fuzz_$name $input)" >&2
  done
done
exit $found
