#!/bin/sh
# Stands for real-asset tests whose inputs or tools are missing: skipped
# (status 77) with the reason, except in CI, where they must run.
if [ "$CI" = true ]; then
  echo "$1; CI must run the real-asset tests" >&2
  exit 1
fi
echo "skipped: $1"
exit 77
