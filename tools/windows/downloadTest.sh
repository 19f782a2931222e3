#!/usr/bin/env bash
# Makes the Windows download (package.sh), unpacks it into a scratch folder
# and starts poselingJD.exe from there under wine, on an X server of its own,
# with nothing on the script port: the help text byte for byte, then the
# status line, the window "Poseling JD" at 550 x 400, then Esc, and exit code
# 0.
#
#   downloadTest.sh BUILD_DIR EXPECTED_HELP_TEXT
#
# BUILD_DIR is the Windows build of tools/windows/testUnderWine.sh; the test
# keeps a wine prefix of its own there (downloadWinePrefix/). Exit code 77 (a
# skip) when wine, Xvfb or xdotool is missing, except under CI (CI set) or
# with POSELING_REQUIRE_WINDOWS=1.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wineEnv.sh
source "$here/wineEnv.sh"

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR EXPECTED_HELP_TEXT" >&2
    exit 2
fi
buildDir=$(cd "$1" && pwd) || exit 1
expectedHelp=$2

missing() {
    echo "$1"
    if [ -n "${CI:-}" ] || [ "${POSELING_REQUIRE_WINDOWS:-0}" = 1 ]; then
        exit 1
    fi
    exit 77
}
findWine || missing "No wine (Debian package wine64)."
command -v xvfb-run >/dev/null || missing "No xvfb-run (Debian package xvfb)."
command -v xdotool >/dev/null || missing "No xdotool (Debian package xdotool)."

if [ -z "${POSELING_IN_XVFB:-}" ]; then
    POSELING_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

work=$(mktemp -d)
pid='' wineStarted=''
finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$wineStarted" ] && stopWineServer
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

zip=$("$here/package.sh" "$buildDir" | tail -n 1) || fail "package.sh failed"
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
folder=$work/poselingJD-windows-x64
for file in poselingJD.exe scriptServerSim.exe README.txt; do
    [ -f "$folder/$file" ] || fail "$file is not in the download"
done
echo "Unpacked $zip"

display=$DISPLAY
useWinePrefix "$buildDir/downloadWinePrefix" || exit 1
bootWinePrefix || exit 1
# The wine server's first programs start wine's desktop on the display they
# find: without one, no window of a later program can be created.
export DISPLAY=$display
startWineServer
wineStarted=1
trap finish EXIT

"$wineProgram" "$folder/poselingJD.exe" >"$work/out" 2>"$work/err" &
pid=$!

window=$(timeout 60 xdotool search --sync --name '^Poseling JD$' | head -n 1)
[ -n "$window" ] || fail "no window titled Poseling JD; output: $(cat "$work/out" "$work/err")"
for _ in $(seq 100); do
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "550x400" ] && break
    sleep 0.1
done
[ "$geometry" = "550x400" ] || fail "window is $geometry, not 550x400"

# Keys reach the window only once it has the focus: click into it first.
xdotool mousemove --window "$window" 540 390 click 1
sleep 0.5
xdotool key Escape
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running after Esc"
wait "$pid"
rc=$?
pid=''
[ "$rc" -eq 0 ] || fail "exit code $rc"

# A Windows console program ends its lines with CR LF.
tr -d '\r' <"$work/out" >"$work/help"
helpBytes=$(stat -c %s "$expectedHelp")
head -c "$helpBytes" "$work/help" | cmp -s - "$expectedHelp" || {
    diff <(head -c "$helpBytes" "$work/help") "$expectedHelp"
    fail "help text differs"
}
status=$(tail -c +"$((helpBytes + 1))" "$work/help" | head -n 1)
[[ $status == "Not Connected to EZ-Builder.   Error Code: "* ]] || fail "status line: $status"
echo "PASS"
