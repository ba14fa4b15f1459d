#!/usr/bin/env bash
# A longer randomized run of the whole road in the sanitizer build: seeds
# from KEL_ROAD_FIRST_SEED (1000, past the suite's fixed ones) until
# KEL_ROAD_SECONDS (90) have passed. Expects the asan workflow to have run;
# the build directory is the first argument (build/asan).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/asan}
KEL_ROAD_FIRST_SEED=${KEL_ROAD_FIRST_SEED:-1000} KEL_ROAD_SEEDS=${KEL_ROAD_SEEDS:-100000000} \
  KEL_ROAD_SECONDS=${KEL_ROAD_SECONDS:-90} \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/tests/randomized_road_test" --gtest_filter=RandomizedRoad.SeedRange --gtest_brief=1
