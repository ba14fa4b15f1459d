#!/usr/bin/env bash
# Builds the benchmarks (bench and bench-host presets) and runs each of them once, briefly,
# to prove that they run. The figures of such a run mean nothing; see
# docs/benchmarks.md for how to measure.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset bench
cmake --build --preset bench
# The host's benchmarks, built with the demo host.
cmake --preset bench-host
cmake --build --preset bench-host

status=0
for benchmark in build/bench/bench/*_benchmark build/bench-host/bench/glb_export_benchmark; do
  echo "== ${benchmark##*/}"
  if ! output=$("$benchmark" --benchmark_min_time=0.01 2>&1); then
    echo "$output"
    echo "${benchmark##*/} failed" >&2
    status=1
  elif grep -q "ERROR OCCURRED" <<<"$output"; then
    echo "$output"
    echo "${benchmark##*/} reported an error" >&2
    status=1
  fi
done
exit $status
