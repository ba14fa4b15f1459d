#!/usr/bin/env bash
# Runs every test binary of the default build under memcheck, two at a time:
# any memory error, or any definitely or indirectly lost byte, fails. Expects
# the default workflow to have run; the build directory is the first
# argument (build/default).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
if ! command -v valgrind >/dev/null; then
  echo "valgrind is missing (Debian package valgrind)" >&2
  exit 1
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_one() {
  local test=$1 log=$2/$(basename "$1").log
  # The test binaries replace operator new (the allocation failure hook) on
  # top of malloc: memcheck keeps their replacement and watches malloc.
  if valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --soname-synonyms=somalloc=nouserintercepts \
    "$test" --gtest_brief=1 >"$log" 2>&1; then
    echo "valgrind: $(basename "$test") clean"
  else
    cat "$log"
    echo "valgrind: $(basename "$test") FAILED" >&2
    return 1
  fi
}
export -f run_one

tests=$(find "$build/tests" -maxdepth 1 \( -name '*Test' -o -name '*_test' \) -type f -executable | sort)
if [[ -z $tests ]]; then
  echo "no test binaries in $build/tests" >&2
  exit 1
fi
printf '%s\n' "$tests" | xargs -P 2 -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"
