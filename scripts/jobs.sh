#!/usr/bin/env bash
# Sourced by the build and test scripts: `zelbar_build_jobs` prints how many
# compilers to run at once, `zelbar_test_jobs` how many tests.
#
# A compiler of this project takes up to about 1 GiB (the Qt, Ceres and
# pybind11 units), so the build runs one compiler per core only where the
# memory available to this process (the machine's MemAvailable, or the
# control group's limit where that is lower) holds them; on a small or busy
# machine it runs fewer, so that the kernel does not kill compilers.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL override the choice.

zelbar_cores() {
  nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2
}

# Bytes this process may still use: the lower of the machine's available
# memory and what its control group (v2, or v1's memory controller) has left
# under its limit.
zelbar_memory_available() {
  local available_kb available limit=none current=0 v2 v1 left
  available_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null)
  available=$((${available_kb:-0} * 1024))
  v2=$(awk -F: '$1 == "0" {print $3}' /proc/self/cgroup 2>/dev/null)
  v1=$(awk -F: '$2 == "memory" {print $3}' /proc/self/cgroup 2>/dev/null)
  if [[ -n "$v2" && -r "/sys/fs/cgroup$v2/memory.max" ]]; then
    limit=$(cat "/sys/fs/cgroup$v2/memory.max")
    current=$(cat "/sys/fs/cgroup$v2/memory.current" 2>/dev/null || echo 0)
  elif [[ -n "$v1" && -r "/sys/fs/cgroup/memory$v1/memory.limit_in_bytes" ]]; then
    limit=$(cat "/sys/fs/cgroup/memory$v1/memory.limit_in_bytes")
    current=$(cat "/sys/fs/cgroup/memory$v1/memory.usage_in_bytes" 2>/dev/null || echo 0)
  fi
  if [[ "$limit" =~ ^[0-9]+$ && ${#limit} -lt 19 ]]; then
    left=$((limit - current))
    if [[ "$available" -eq 0 || "$left" -lt "$available" ]]; then
      available=$left
    fi
  fi
  echo "$available"
}

zelbar_build_jobs() {
  if [[ "${CMAKE_BUILD_PARALLEL_LEVEL:-}" =~ ^[1-9][0-9]*$ ]]; then
    echo "$CMAKE_BUILD_PARALLEL_LEVEL"
    return
  fi
  local cores memory per_compiler=$((1024 * 1024 * 1024)) by_memory
  cores=$(zelbar_cores)
  memory=$(zelbar_memory_available)
  if [[ "$memory" -le 0 ]]; then
    echo "$cores"
    return
  fi
  by_memory=$((memory / per_compiler))
  if [[ "$by_memory" -lt 1 ]]; then by_memory=1; fi
  if [[ "$by_memory" -lt "$cores" ]]; then echo "$by_memory"; else echo "$cores"; fi
}

zelbar_test_jobs() {
  if [[ "${CTEST_PARALLEL_LEVEL:-}" =~ ^[1-9][0-9]*$ ]]; then
    echo "$CTEST_PARALLEL_LEVEL"
  else
    zelbar_cores
  fi
}
