#!/usr/bin/env bash
# Figures of the program's bus with many tasks: COUNT AddTask calls, then ListTasks(false)
# while Activate is called over and over (the longest Activate is how long the GUI thread
# was held; the target is under 100 ms), and quillvane-cli tasks through the running program
# beside reading the store directly.
#   bench/shell/bus_listing_benchmark.sh BUILD_DIR [COUNT]
# Runs inside its own test desktop (scripts/test-desktop); prints the figures, never fails on them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: bus_listing_benchmark.sh BUILD_DIR [COUNT]}" && pwd)
count=${2:-10000}
if [ -z "${QV_TEST_DESKTOP:-}" ]; then
    exec "$here/../../scripts/test-desktop" "$0" "$build" "$count"
fi

work=$(mktemp -d)
pid=""
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/data" "$XDG_CONFIG_HOME/quillvane"
chmod 700 "$work/data"
"$build/app/quillvane/quillvane" --data "$work/data" &
pid=$!
until "$build/bench/shell/shell_bench_bus_listing" "$work/data" 0 >/dev/null 2>&1; do
    sleep 0.1
done
"$build/bench/shell/shell_bench_bus_listing" "$work/data" "$count"

ms() { echo $(( ($2 - $1) / 1000000 )); }
start=$(date +%s%N)
lines=$("$build/app/quillvane-cli/quillvane-cli" --data "$work/data" tasks | wc -l)
echo "quillvane-cli tasks through the program: $lines lines in $(ms "$start" "$(date +%s%N)") ms"
kill "$pid"
wait "$pid" || true
pid=""
start=$(date +%s%N)
lines=$("$build/app/quillvane-cli/quillvane-cli" --data "$work/data" tasks | wc -l)
echo "quillvane-cli tasks from the store:      $lines lines in $(ms "$start" "$(date +%s%N)") ms"
