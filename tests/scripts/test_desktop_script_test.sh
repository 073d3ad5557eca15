#!/usr/bin/env bash
# scripts/test-desktop must refuse to run the command when a part of the test desktop does not
# come up, saying which; with every part up it runs the command and passes its status on.
set -uo pipefail
script="$1"
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
failures=0

expect() {  # expect <status> <message or ""> <command...>
    local want="$1" message="$2"
    shift 2
    local out status
    out=$("$@" 2>&1)
    status=$?
    if [ "$status" -ne "$want" ] || { [ -n "$message" ] && ! grep -qF "$message" <<<"$out"; }; then
        echo "FAILED: $* -> status $status (wanted $want${message:+, \"$message\"})"
        echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok: ${message:-status $want}"
    fi
}

broken() {  # a stand-in for a program that fails at once
    mkdir -p "$stubs/$1"
    printf '#!/bin/sh\necho "%s: cannot start" >&2\nexit 1\n' "$1" >"$stubs/$1/$1"
    chmod +x "$stubs/$1/$1"
}
broken openbox
broken pulseaudio
broken dbus-send  # the accessibility bus cannot be asked for its address

expect 0 "" "$script" sh -c '[ -n "$DISPLAY" ] && [ -n "$PULSE_SERVER" ] && [ "$QV_TEST_DESKTOP" = 1 ]'
expect 3 "" "$script" sh -c 'exit 3'
expect 1 "test-desktop: openbox did not come up" env PATH="$stubs/openbox:$PATH" "$script" true
expect 1 "test-desktop: PulseAudio did not come up" env PATH="$stubs/pulseaudio:$PATH" "$script" true
expect 1 "test-desktop: the accessibility bus did not come up" \
    env PATH="$stubs/dbus-send:$PATH" "$script" true

echo "$((5 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
