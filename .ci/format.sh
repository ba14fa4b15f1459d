#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format (.clang-format) would
# write it, naming each place that differs.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi
git ls-files -z '*.h' '*.cpp' | xargs -0 -r clang-format --dry-run --Werror
echo "every tracked C++ file is formatted"
