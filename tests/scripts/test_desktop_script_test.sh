#!/usr/bin/env bash
# scripts/test-desktop must refuse to run the command when a part of the test desktop does not
# come up, saying which, with the servers' logs and each step's time; a start that fails once is
# tried again on a fresh display; with every part up it runs the command and passes its status on;
# a test-desktop ended by a signal leaves no server running.
set -uo pipefail
script="$1"
fakes=$(mktemp -d)
trap 'rm -rf "$fakes"' EXIT
failures=0
checks=0
export QV_DESKTOP_TIMEOUT=10

expect() {  # expect <status> <message or ""> <command...>
    local want="$1" message="$2"
    shift 2
    local out status
    out=$("$@" 2>&1)
    status=$?
    checks=$((checks + 1))
    if [ "$status" -ne "$want" ] || { [ -n "$message" ] && ! grep -qF "$message" <<<"$out"; }; then
        echo "FAILED: $* -> status $status (wanted $want${message:+, \"$message\"})"
        echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok: ${message:-status $want}"
    fi
}

fake_program() {  # fake_program <folder> <program> <shell script body>
    mkdir -p "$fakes/$1"
    printf '#!/bin/sh\n%s\n' "$3" >"$fakes/$1/$2"
    chmod +x "$fakes/$1/$2"
}
broken() {  # a stand-in for a program that fails at once
    fake_program "$1" "$1" "echo \"$1: cannot start\" >&2; exit 1"
}
broken openbox
broken pulseaudio
broken dbus-send  # the accessibility bus cannot be asked for its address
# An X server that reports its display and then dies before answering.
fake_program Xvfb Xvfb 'echo 99 >&3; echo "Xvfb: fatal error after reporting the display" >&2; exit 1'
# A window manager whose first start fails.
fake_program flaky openbox "[ -e $fakes/flaky/started ] && exec $(command -v openbox) \"\$@\"
touch $fakes/flaky/started; echo 'openbox: cannot open the display' >&2; exit 1"

expect 0 "" "$script" sh -c '[ -n "$DISPLAY" ] && [ -n "$PULSE_SERVER" ] && [ "$QV_TEST_DESKTOP" = 1 ]'
expect 3 "" "$script" sh -c 'exit 3'
expect 1 "test-desktop: openbox did not come up" env PATH="$fakes/openbox:$PATH" "$script" true
expect 1 "openbox: cannot start" env PATH="$fakes/openbox:$PATH" "$script" true
expect 1 "Xvfb reports a display" env PATH="$fakes/openbox:$PATH" "$script" true
expect 1 "test-desktop: PulseAudio did not come up" env PATH="$fakes/pulseaudio:$PATH" "$script" true
expect 1 "test-desktop: the accessibility bus did not come up" \
    env PATH="$fakes/dbus-send:$PATH" "$script" true
expect 1 "does not answer: it exited with status 1 (attempt 2 of 2)" \
    env PATH="$fakes/Xvfb:$PATH" "$script" true
expect 1 "Xvfb: fatal error after reporting the display" env PATH="$fakes/Xvfb:$PATH" "$script" true
expect 0 "starting the desktop again on a fresh display" \
    env PATH="$fakes/flaky:$PATH" "$script" xprop -root _NET_SUPPORTING_WM_CHECK

# The second try runs on a display of its own, not on the one of the failed try.
rm -f "$fakes/flaky/started"
out=$(env PATH="$fakes/flaky:$PATH" "$script" sh -c 'echo "command on $DISPLAY"' 2>&1)
failed_on=$(sed -n 's/.*Xvfb reports a display.*(\(:[0-9]*\)).*/\1/p' <<<"$out" | head -n1)
ran_on=$(sed -n 's/^command on //p' <<<"$out")
checks=$((checks + 1))
if [ -n "$failed_on" ] && [ -n "$ran_on" ] && [ "$failed_on" != "$ran_on" ]; then
    echo "ok: the retry ran on $ran_on, not on $failed_on"
else
    echo "FAILED: the retry's display '$ran_on' against the failed one's '$failed_on'"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
fi

# Ended by a signal while its command runs: the X server it started must be gone.
for signal in TERM HUP KILL; do
    rm -f "$fakes/display"
    "$script" sh -c "echo \$DISPLAY >$fakes/display; exec sleep 600" &
    desktop=$!
    for _ in $(seq 600); do [ -s "$fakes/display" ] && break; sleep 0.05; done
    display=$(cat "$fakes/display" 2>/dev/null)
    kill "-$signal" "$desktop"
    wait "$desktop" 2>/dev/null
    gone=false
    for _ in $(seq 200); do
        xdpyinfo -display "$display" >/dev/null 2>&1 || { gone=true; break; }
        sleep 0.05
    done
    checks=$((checks + 1))
    if [ -n "$display" ] && $gone; then
        echo "ok: SIG$signal leaves no X server on $display"
    else
        echo "FAILED: SIG$signal left the X server on '$display' running"
        failures=$((failures + 1))
    fi
done

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
