#!/usr/bin/env bash
# Figures of the running program, idle with the monitor active and 10,000 tasks:
# time from start to the frame being shown, CPU used over 60 seconds, resident memory; and
# beside it the floor: a bare Qt window with a 1.25 s timer (shell_bench_idle_floor) measured
# over the same seconds at the same time.
# Targets: shown in under 1 s, at most twice the floor's CPU, under 80 MB.
#   bench/shell/idle_benchmark.sh BUILD_DIR [SECONDS] [TASKS]
# Runs inside its own test desktop (scripts/test-desktop); prints the figures, never fails on them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: idle_benchmark.sh BUILD_DIR [SECONDS] [TASKS]}" && pwd)
seconds=${2:-60}
count=${3:-10000}
if [ -z "${QV_TEST_DESKTOP:-}" ]; then
    exec "$here/../../scripts/test-desktop" "$0" "$build" "$seconds" "$count"
fi

work=$(mktemp -d)
pid=""
floor=""
trap 'kill $pid $floor 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/data" "$XDG_CONFIG_HOME/quillvane"
# No start-up list: the frame alone, as a user who keeps the schedule closed.
printf '[Settings]\nStartUpSchedule=1\n' >"$XDG_CONFIG_HOME/quillvane/qv98.INI"
"$build/bench/shell/shell_bench_fill_tasks" "$work/data" "$count"

start=$(date +%s%N)
"$build/app/quillvane/quillvane" --data "$work/data" &
pid=$!
until xdotool search --onlyvisible --name '^Quillvane 98 1\.7' >/dev/null 2>&1; do
    sleep 0.01
done
shown=$(date +%s%N)
echo "start to frame shown: $(( (shown - start) / 1000000 )) ms"

"$build/bench/shell/shell_bench_idle_floor" &
floor=$!

# CPU time in nanoseconds from the scheduler's count of every thread (ticks are too coarse).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
sleep 5  # let start-up settle
before=$(cpu_ns "$pid")
floor_before=$(cpu_ns "$floor")
sleep "$seconds"
after=$(cpu_ns "$pid")
floor_after=$(cpu_ns "$floor")
awk -v p="$((after - before))" -v f="$((floor_after - floor_before))" -v s="$seconds" 'BEGIN {
    printf "CPU over %d s idle: %.4f%% of one core (%.3f s)\n", s, 100 * p / 1e9 / s, p / 1e9
    printf "floor (bare Qt window, 1.25 s timer): %.4f%% of one core (%.3f s)\n", \
        100 * f / 1e9 / s, f / 1e9
    if (f > 0) printf "ratio to the floor: %.2f (target at most 2)\n", p / f
}'
grep VmRSS "/proc/$pid/status" | awk '{ printf "resident memory: %.1f MB\n", $2 / 1024 }'
kill -TERM "$pid"
wait "$pid" || true
