#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over every source of the module and the stand-in,
# with the default build's compile commands; any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-tidy >/dev/null; then
  echo "clang-tidy is missing (Debian package clang-tidy)" >&2
  exit 1
fi
if [[ ! -f build/default/compile_commands.json ]]; then
  cmake --preset default >/dev/null
fi
# clang-tidy counts the warnings it suppresses in system headers on standard
# error; only its findings are worth showing.
git ls-files -z 'src/*.cpp' 'platform/*.cpp' |
  xargs -0 -r -n 4 -P "$(nproc)" clang-tidy -p build/default --quiet 2>/dev/null
echo "clang-tidy found nothing in the module and the stand-in"
