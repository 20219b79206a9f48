#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ and runs each for a while.
#   scripts/fuzz.sh [--fast SECONDS] [--slow SECONDS] [-j N] [SECONDS] [HARNESS...]
# HARNESS is a name of fuzz/fuzz_NAME.cpp (all of them by default), whose
# dictionary, if any, is fuzz/NAME.dict. A fast harness (one that runs no
# calculation, a thousand inputs a second and more) runs for --fast seconds,
# a slow one (that runs the engine: calc_case, script, c_abi) for --slow
# seconds; a bare SECONDS sets both. The defaults are CI's: 60 and 10.
# N harnesses run at once (-j; default the cores, at most the harnesses).
#
# The build is its own, in build-fuzz/ (FUZZ_BUILD_DIR to change it): clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, RelWithDebInfo. Each
# harness starts from its corpus in fuzz/corpus/NAME/, runs into
# build-fuzz/corpus/NAME/, and the inputs that reach code the corpus did not
# are merged back into fuzz/corpus/NAME/, so that the next run starts from
# them: commit them.
#
# Prints each harness's executions. On a finding (a crash, a broken
# invariant, a leak, a time-out or running out of memory) the input is kept in
# build-fuzz/findings/NAME/ and copied into fuzz/corpus/NAME/, so that every
# later run tries it first: commit it with the fix. Exits 1 when a harness
# found something, 2 on a usage or build error or a harness that did not run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

slow_harnesses=(calc_case script c_abi)
usage="usage: scripts/fuzz.sh [--fast SECONDS] [--slow SECONDS] [-j N] [SECONDS] [HARNESS...]"
fast_seconds=60
slow_seconds=10
parallel=""
harnesses=()
number='^[1-9][0-9]*$'
while [[ $# -gt 0 ]]; do
  case $1 in
    --fast | --slow | -j)
      if [[ $# -lt 2 || ! "$2" =~ $number ]]; then
        echo "$usage" >&2
        exit 2
      fi
      case $1 in --fast) fast_seconds=$2 ;; --slow) slow_seconds=$2 ;; -j) parallel=$2 ;; esac
      shift 2
      ;;
    -*)
      echo "$usage" >&2
      exit 2
      ;;
    *)
      if [[ "$1" =~ $number && ${#harnesses[@]} -eq 0 ]]; then
        fast_seconds=$1
        slow_seconds=$1
      else
        harnesses+=("$1")
      fi
      shift
      ;;
  esac
done

all=()
for source in fuzz/fuzz_*.cpp; do
  name=${source#fuzz/fuzz_}
  all+=("${name%.cpp}")
done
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

is_slow() {
  local slow
  for slow in "${slow_harnesses[@]}"; do [[ $1 == "$slow" ]] && return 0; done
  return 1
}

# Runs one harness; its report goes to $build_dir/report-NAME and its status
# (0, 1 a finding, 2 did not run) to $build_dir/status-NAME.
run_harness() {
  local name=$1 seconds=$2
  local seeds=fuzz/corpus/$name corpus=$build_dir/corpus/$name findings=$build_dir/findings/$name
  local log=$build_dir/fuzz-$name.log report=$build_dir/report-$name
  rm -rf "$findings"
  mkdir -p "$seeds" "$corpus" "$findings"
  local options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$findings/")
  # Words of the input's language that the fuzzer splices in.
  if [[ -f fuzz/$name.dict ]]; then options+=(-dict="fuzz/$name.dict"); fi
  local status=0 started=$SECONDS
  # New inputs go into the first folder; the kept corpus is read.
  "$build_dir/bin/fuzz_$name" "${options[@]}" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  local elapsed=$((SECONDS - started))
  # The final statistics, or (after a finding) the count of the last status line.
  local executions
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [[ -n "$executions" ]] || executions=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)
  if [[ $status -eq 0 ]]; then
    # The inputs that reach new code join the kept corpus.
    local before after
    before=$(find "$seeds" -type f | wc -l)
    "$build_dir/bin/fuzz_$name" -merge=1 -timeout=60 -rss_limit_mb=2048 "$seeds" "$corpus" \
      >"$build_dir/merge-$name.log" 2>&1 || true
    after=$(find "$seeds" -type f | wc -l)
    echo "fuzz_$name: ${executions:-?} executions in $elapsed s, no finding; fuzz/corpus/$name holds $after inputs" \
      "($((after - before)) new)" >"$report"
    echo 0 >"$build_dir/status-$name"
    return
  fi
  local kept=() artifact seed same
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
    {
      echo "fuzz_$name: did not run (exit status $status); log: $log"
      tail -n 20 "$log"
    } >"$report"
    echo 2 >"$build_dir/status-$name"
    return
  fi
  {
    echo "fuzz_$name: FOUND A FAULT after ${executions:-?} executions in $elapsed s (exit status $status); log: $log"
    # The report without the frames of the fuzzer, the sanitizers and the C library.
    grep -E 'ERROR:|runtime error:|broken invariant:|terminate called|^SUMMARY:|^    #[0-9]+ ' "$log" |
      grep -vE 'fuzzer::|__sanitizer|libc\.so|libstdc\+\+\.so|libc_start|nptl/|stdlib/|signal/|_start ' |
      cut -c1-240 | head -n 30 ||
      tail -n 30 "$log"
    for input in "${kept[@]}"; do
      echo "fuzz_$name: the input is kept in $input (rerun: $build_dir/bin/fuzz_$name $input)"
    done
  } >"$report"
  echo 1 >"$build_dir/status-$name"
}

# Several harnesses at once, each on a core of its own.
at_once=${parallel:-$(zelbar_cores)}
((at_once <= ${#harnesses[@]})) || at_once=${#harnesses[@]}
running=0
for name in "${harnesses[@]}"; do
  seconds=$fast_seconds
  if is_slow "$name"; then seconds=$slow_seconds; fi
  rm -f "$build_dir/status-$name" "$build_dir/report-$name"
  run_harness "$name" "$seconds" &
  running=$((running + 1))
  if ((running >= at_once)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

found=0
for name in "${harnesses[@]}"; do
  status=$(cat "$build_dir/status-$name" 2>/dev/null || echo 2)
  if [[ $status -eq 0 ]]; then
    cat "$build_dir/report-$name"
  else
    cat "$build_dir/report-$name" >&2 2>/dev/null || echo "fuzz_$name: did not run" >&2
    if [[ $status -eq 1 ]]; then found=1; elif [[ $found -eq 0 ]]; then found=2; fi
  fi
done
exit $found
