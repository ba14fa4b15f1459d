#!/usr/bin/env bash
# Builds the road's fuzz target with clang in its own build directory, every
# library instrumented, and runs it for a bounded time from the committed
# corpus with leak detection on. KEL_FUZZ_SECONDS sets the time (60 s),
# KEL_FUZZ_BUILD the build directory (build/fuzz), KEL_FUZZ_JOBS the number of
# fuzzing processes run side by side (1).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${KEL_FUZZ_SECONDS:-60}
build=${KEL_FUZZ_BUILD:-build/fuzz}
jobs=${KEL_FUZZ_JOBS:-1}
parallel=()
((jobs > 1)) && parallel=(-jobs="$jobs" -workers="$jobs")
runtime_dir=$(clang++ -print-resource-dir)/lib/linux
# The checkers and the model get the sanitizers but no coverage (see the list).
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
instrument+=" -fsanitize-coverage-ignorelist=$PWD/tests/fuzz/coverage_ignorelist.txt"
# The libraries are shared and link with --no-undefined: they and the fuzzer
# share the sanitizers' shared runtime.
link="-shared-libsan -fsanitize=address,undefined -Wl,-rpath,$runtime_dir"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKEL_BUILD_FUZZERS=ON -DKEL_BUILD_EXAMPLES=OFF -DKEL_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS="$instrument" -DCMAKE_EXE_LINKER_FLAGS="$link" \
  -DCMAKE_SHARED_LINKER_FLAGS="$link"
cmake --build "$build" --target road_fuzzer

# New inputs go to the build's corpus; the committed one is only read. An
# input of 1 KiB holds a scene and its sixteen operations.
# libFuzzer pulls the C++ library in ahead of the sanitizers' shared runtime,
# which still interposes the allocator for every library loaded; its check of
# that order is therefore off (verify_asan_link_order=0). Freed memory stays
# poisoned for the last 32 MB of frees, thousands of inputs' worth, instead
# of ASan's default 256 MB, which was most of the run's peak memory.
# It runs in the build directory, where side-by-side processes write their
# logs (fuzz-N.log).
mkdir -p "$build/corpus"
corpus=$PWD/tests/fuzz/corpus
cd "$build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0:quarantine_size_mb=32 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  tests/fuzz/road_fuzzer -max_total_time="$seconds" -max_len=1024 -print_final_stats=1 \
  "${parallel[@]}" -artifact_prefix=./ corpus "$corpus"
