#!/bin/sh
# check_page.sh WORK DEMO ARGUMENTS...: the demo writes a page, the glb and
# the JSON report of the same run into WORK, then check_page.mjs opens the
# page in Chromium and checks it against the report and the glb;
# KEL_SCREENSHOT, where set, keeps a screenshot.
# Without Chromium the test is skipped (77), except in CI.
work=$1
demo=$2
shift 2
if [ ! -x "$KEL_CHROMIUM" ]; then
  if [ "$CI" = true ]; then
    echo "chromium is missing (Debian package chromium); CI must run the browser tests" >&2
    exit 1
  fi
  echo "skipped: chromium is missing (Debian package chromium)"
  exit 77
fi
mkdir -p "$work" || exit 1
"$demo" "$@" -q --json --no-timings --glb "$work/scene.glb" --html "$work/page.html" \
  >"$work/report.json" || exit 1
exec "$KEL_NODE" "$(dirname "$0")/check_page.mjs" "$work" $KEL_SCREENSHOT
