#!/bin/sh
# glb_sweep.sh DEMO FOLDER WORK: the host writes a glb of every file below
# FOLDER. Each run must end in one of two ways: status 0 with a binary glTF
# file, or status 1 with the host's own one-line error, last, and no file (a
# few importers print a line of their own before it). A signal,
# a sanitizer's report, any other status or a run past the time limit fails.
demo=$1 folder=$2 work=$3
mkdir -p "$work" || exit 1
glb="$work/sweep.glb" errors="$work/sweep.err"
exported=0 refused=0 failed=0
list="$work/sweep.list"
find "$folder" -type f | LC_ALL=C sort > "$list"
while IFS= read -r file; do
  rm -f "$glb"
  timeout 120 "$demo" -q --glb "$glb" "$file" > /dev/null 2> "$errors" < /dev/null
  status=$?
  if [ "$status" -eq 0 ] && [ "$(head -c 4 "$glb" 2>/dev/null)" = glTF ]; then
    exported=$((exported + 1))
  elif [ "$status" -eq 1 ] && [ ! -e "$glb" ] && [ "$(grep -c '^kel_rba_demo: ' "$errors")" -eq 1 ] &&
       tail -n 1 "$errors" | grep -q '^kel_rba_demo: .*: cannot \(import\|export\): '; then
    refused=$((refused + 1))
    tail -n 1 "$errors" | sed 's/^/refused: /'
  else
    failed=$((failed + 1))
    echo "FAILED (status $status): $file"
    head -n 5 "$errors"
  fi
done < "$list"
echo "$exported exported, $refused refused, $failed failed"
[ "$failed" -eq 0 ]
