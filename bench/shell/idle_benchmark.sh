#!/usr/bin/env bash
# Figures of the running program, idle with the monitor active and 10,000 tasks:
# time from start to the frame being shown, CPU used over 60 seconds, resident memory.
# Targets: shown in under 1 s, under 0.5% of one core, under 80 MB.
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
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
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

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep 5  # let start-up settle
before=$(cpu)
sleep "$seconds"
after=$(cpu)
awk -v t="$((after - before))" -v hz="$ticks" -v s="$seconds" \
    'BEGIN { printf "CPU over %d s idle: %.3f%% of one core (%.2f s)\n", s, 100 * t / hz / s, t / hz }'
grep VmRSS "/proc/$pid/status" | awk '{ printf "resident memory: %.1f MB\n", $2 / 1024 }'
kill -TERM "$pid"
wait "$pid" || true
