#!/usr/bin/env bash
# The Debian package as a user gets it: CPack builds it from this build tree; it carries the
# project's version and the dependencies dpkg-shlibdeps found, lintian reports no error and its
# AppStream metadata validates; unpacked with dpkg -x into a throwaway root, its programs run
# from there: they tell their version, find their manual pages, and the scheduler
# runs a task that falls due.
#   package_test.sh CPACK BUILD_DIR VERSION
set -uo pipefail
cpack=$1
build=$2
version=$3
work=$(mktemp -d)
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {  # check <description> <command...>
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAILED: cpack"; exit 1; }
deb=$(ls "$work"/out/quillvane_"$version"_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { ls "$work/out"; echo "FAILED: no quillvane_${version}_*.deb"; exit 1; }
echo "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
check "the package carries the project version" test "$(field Version)" = "$version"
# Computed from the binaries: the C library and Qt are there without being typed anywhere.
check "dependencies come from the binaries" \
    grep -q 'libc6 (>= .*libqt6core6 (>= .*libsqlite3-0' <<<"$(field Depends)"
check "the SVG plugin the icons need is a dependency" grep -q 'libqt6svg6' <<<"$(field Depends)"
check "optional runtime parts are recommended" \
    grep -q 'at-spi2-core.*gnome-keyring' <<<"$(field Recommends)"

lintian "$deb" >"$work/lintian.log" 2>&1
check "lintian reports no error" bash -c "! grep -q '^E:' '$work/lintian.log'"
sed 's/^/    lintian: /' "$work/lintian.log" | grep -v 'root privileges'

root="$work/root"
dpkg -x "$deb" "$root"
metainfo="$root/usr/share/metainfo/org.quillvane.Quillvane.metainfo.xml"
check "the AppStream metainfo validates" appstreamcli validate --no-net "$metainfo"
check "the AppStream release is this version" grep -q "<release version=\"$version\"" "$metainfo"

for file in usr/bin/quillvane usr/bin/quillvane-cli usr/bin/qvmsg usr/bin/quilltape \
    usr/share/quillvane/KEYCODES.TXT usr/share/dbus-1/interfaces/org.quillvane.Quillvane1.xml \
    usr/share/doc/quillvane/copyright usr/share/doc/quillvane/changelog.gz; do
    check "$file is installed" test -s "$root/$file"
done
for icon in quillvane quilltape; do
    check "$icon: scalable icon" test -s "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg"
    for size in 48 64 128; do
        png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
        check "$icon: ${size} px icon" grep -q "${size} x ${size}" <<<"$(file "$png")"
    done
done
for entry in "$root"/usr/share/applications/*.desktop "$root"/usr/share/quillvane/autostart/*.desktop; do
    check "$(basename "$entry") is a valid entry" desktop-file-validate "$entry"
done
# The autostart entry is an opt-in: nothing starts for every user at login.
check "no autostart for every user" test ! -e "$root/etc/xdg/autostart"

export MANPATH="$root/usr/share/man" MANWIDTH=80 LC_ALL=C.UTF-8
for page in quillvane quillvane-cli qvmsg quilltape; do
    check "man finds $page" grep -q '^NAME' <<<"$(man "$page" 2>/dev/null)"
    check "$page's page names version $version" \
        grep -q "^\.TH .* \"Quillvane $version\"" <<<"$(zcat "$root/usr/share/man/man1/$page.1.gz")"
done

check "quillvane --version" test "$("$root/usr/bin/quillvane" --version)" = "Quillvane 98 $version"

# A task that falls due a few seconds from now, added with the installed command line and run
# by the installed scheduler.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
data="$work/data"
marker="$work/ran"
due=$(date -d '+4 seconds' '+%Y-%m-%d %H:%M:%S')
"$root/usr/bin/quillvane-cli" --data "$data" add "SCH:Description=Installed task" \
    "SCH:TaskType=Run Program" "SCH:ScheduleType=Once" "SCH:Date=${due% *}" "SCH:Time=${due#* }" \
    "SCH:Command=/usr/bin/touch $marker" "SCH:Path=$work" >"$work/add.log" 2>&1
check "the installed quillvane-cli adds a task" test $? -eq 0
"$root/usr/bin/quillvane" --data "$data" >"$work/program.log" 2>&1 &
program=$!
for _ in $(seq 1200); do [ -e "$marker" ] && break; sleep 0.05; done
check "the installed scheduler runs the due task" test -e "$marker"
kill -TERM "$program"
wait "$program"
check "the installed scheduler ends cleanly" test $? -eq 0
program=""
[ -e "$marker" ] || cat "$work/add.log" "$work/program.log"

[ "$failures" -eq 0 ] && echo "all passed" || echo "$failures failed"
[ "$failures" -eq 0 ]
