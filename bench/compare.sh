#!/usr/bin/env bash
# Compares two builds of the benchmarks on one pinned core, the runs of the
# two interleaved, so that a change of load on a shared machine falls on both
# sides alike.
#
# Usage:
#   bench/compare.sh [-c CORE] [-o DIR] BEFORE AFTER REPETITIONS BENCHMARK... [-- FLAG...]
#
#   BEFORE, AFTER  build folders of the bench preset (e.g. build/bench), or
#                  folders holding the benchmark binaries themselves
#   REPETITIONS    runs of each binary on each side; each run is a process of
#                  its own, before then after in odd rounds and after then
#                  before in even ones, so that neither side is always the
#                  one that a rising or falling load meets later
#   BENCHMARK      BINARY or BINARY=FILTER (a --benchmark_filter expression)
#   -c CORE        the core to pin to (taskset -c); the highest-numbered by
#                  default
#   -o DIR         keep the JSON of every run in DIR (a temporary folder,
#                  removed at the end, otherwise)
#   FLAG...        passed on to every run, e.g. --benchmark_min_time=0.2
#                  (not --benchmark_repetitions: REPETITIONS counts the runs)
#
# Prints, per benchmark and figure (the time and each counter), the median of
# each side with its range, after/before of the medians and the range of the
# rounds' own after/before, which shows the noise; and per binary how often
# its runs were preempted (involuntary context switches), which rises when
# another program shares the core (the caches and memory that the other cores
# share do not show there). The same build on both sides gives the noise
# floor. Example:
#
#   bench/compare.sh ../before/build/bench build/bench 5 \
#       'instanced_parts_benchmark=/(100000|1000000)/' edit_benchmark
set -euo pipefail

usage() {
  sed -n '/^# Usage:/,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
  exit 2
}

core=$(($(nproc --all) - 1))
keep=""
while getopts "c:o:h" option; do
  case $option in
    c) core=$OPTARG ;;
    o) keep=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
(($# >= 4)) || usage

declare -A folder=([before]=$1 [after]=$2)
repetitions=$3
shift 3
[[ $repetitions =~ ^[1-9][0-9]*$ ]] || usage

benchmarks=()
while (($#)) && [[ $1 != -- ]]; do
  benchmarks+=("$1")
  shift
done
(($#)) && shift
flags=("$@")
# Each round is one run of a side: repetitions inside a run would stand for it.
for flag in "${flags[@]}"; do
  [[ $flag == --benchmark_repetitions* ]] && usage
done
((${#benchmarks[@]})) || usage

binary_of() { # side, binary name
  local dir=${folder[$1]}
  for candidate in "$dir/bench/$2" "$dir/$2"; do
    if [[ -x $candidate && ! -d $candidate ]]; then
      echo "$candidate"
      return
    fi
  done
  echo "no $2 in $dir" >&2
  exit 1
}

for benchmark in "${benchmarks[@]}"; do
  for side in before after; do binary_of "$side" "${benchmark%%=*}" >/dev/null; done
done

# Runs a command and writes how often it was preempted (its involuntary
# context switches) to a file: a run that shared its core stands out.
preempted() { # file, command...
  python3 -c '
import resource, subprocess, sys
status = subprocess.run(sys.argv[2:]).returncode
with open(sys.argv[1], "w") as out:
    print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_nivcsw, file=out)
sys.exit(status)' "$@"
}

if [[ -n $keep ]]; then
  out=$keep
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi

echo "core $core; before ${folder[before]}; after ${folder[after]}; $repetitions rounds"
echo "load at start: $(uptime)"
start=$SECONDS
for ((round = 1; round <= repetitions; ++round)); do
  for benchmark in "${benchmarks[@]}"; do
    name=${benchmark%%=*}
    filter=()
    [[ $benchmark == *=* ]] && filter=("--benchmark_filter=${benchmark#*=}")
    order=(before after)
    ((round % 2)) || order=(after before)
    for side in "${order[@]}"; do
      json="$out/$side.$name.$round.json"
      if ! preempted "$out/$side.$name.$round.switches" \
        taskset -c "$core" "$(binary_of "$side" "$name")" "${filter[@]}" "${flags[@]}" \
        --benchmark_out="$json" --benchmark_out_format=json >"$out/$side.$name.$round.log" 2>&1; then
        cat "$out/$side.$name.$round.log" >&2
        echo "$side $name failed in round $round" >&2
        exit 1
      fi
    done
  done
  echo "round $round done after $((SECONDS - start)) s; load $(cut -d' ' -f1-3 /proc/loadavg)"
done
echo "load at end: $(uptime)"
echo

python3 - "$out" "$repetitions" "${benchmarks[@]%%=*}" <<'PY'
import json, pathlib, statistics, sys

out, rounds, binaries = pathlib.Path(sys.argv[1]), int(sys.argv[2]), dict.fromkeys(sys.argv[3:])
# Fields of a run that are neither its time nor a counter.
plain = {"name", "family_index", "per_family_instance_index", "run_name", "run_type",
         "repetitions", "repetition_index", "threads", "iterations", "real_time", "cpu_time",
         "time_unit", "aggregate_name", "aggregate_unit", "label"}


def figures_of(run):
    if run.get("error_occurred"):
        sys.exit(f"{run['name']}: {run.get('error_message')}")
    figures = {f"time_{run['time_unit']}": run["real_time"]}
    figures.update((k, v) for k, v in run.items()
                   if k not in plain and isinstance(v, (int, float)))
    return figures


table = {}  # (binary, benchmark) -> figure -> side -> round -> value
for binary in binaries:
    for side in ("before", "after"):
        for round_ in range(1, rounds + 1):
            switches = int((out / f"{side}.{binary}.{round_}.switches").read_text())
            table.setdefault((binary, "(the process)"), {}).setdefault(
                "involuntary_context_switches", {}).setdefault(side, {})[round_] = switches
            path = out / f"{side}.{binary}.{round_}.json"
            for run in json.loads(path.read_text())["benchmarks"]:
                for figure, value in figures_of(run).items():
                    table.setdefault((binary, run["name"]), {}).setdefault(
                        figure, {}).setdefault(side, {})[round_] = value


def number(x):
    if x == int(x):
        return str(int(x))
    return f"{x:.0f}" if abs(x) >= 1000 else f"{x:#.4g}"


def ranged(values):
    low, high = number(min(values)), number(max(values))
    middle = number(statistics.median(values))
    return middle if low == high else f"{middle} ({low}–{high})"


def ratio(a, b):
    return a / b if b else float("nan")


print(f"{'figure':38} {'before: median (range)':>26} {'after: median (range)':>26}"
      f"  {'after/before':>12}  rounds' after/before")
for (binary, name), figures in table.items():
    print(f"{binary} {name}")
    for figure, sides in figures.items():
        before, after = sides.get("before", {}), sides.get("after", {})
        if not before or not after:
            print(f"  {figure:36} on one side only")
            continue
        pairs = [ratio(after[r], before[r]) for r in before if r in after]
        median = ratio(statistics.median(after.values()), statistics.median(before.values()))
        print(f"  {figure:36} {ranged(before.values()):>26} {ranged(after.values()):>26}"
              f"  {median:12.3f}  {min(pairs):.3f}–{max(pairs):.3f}")
PY
echo "took $((SECONDS - start)) s"
