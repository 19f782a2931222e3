#!/usr/bin/env bash
# Starts the real program on a virtual X server with no script server
# listening, checks the help text byte for byte and the window's size, then
# quits with Esc (or q, or Q) and expects exit code 0.
# Usage: startupTest.sh PROGRAM EXPECTED_HELP_TEXT QUIT_KEY
set -u
program=$1 expectedHelp=$2 quitKey=$3

if [ -z "${POSELING_IN_XVFB:-}" ]; then
    POSELING_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" >"$work/out" 2>"$work/err" &
pid=$!

fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }

window=$(timeout 20 xdotool search --sync --name '^Poseling JD$' | head -n 1)
[ -n "$window" ] || fail "no window titled Poseling JD"
# Before its first frame the window is a small placeholder; then it takes the
# frame's size.
for _ in $(seq 50); do
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "550x400" ] && break
    sleep 0.1
done
[ "$geometry" = "550x400" ] || fail "window is $geometry, not 550x400"

# Keys reach the window only once it has the focus: click into it first.
xdotool mousemove --window "$window" 540 390 click 1
sleep 0.3
xdotool key "$quitKey"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after $quitKey"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"

helpBytes=$(stat -c %s "$expectedHelp")
head -c "$helpBytes" "$work/out" | cmp -s - "$expectedHelp" || {
    diff <(head -c "$helpBytes" "$work/out") "$expectedHelp"
    fail "help text differs"
}
# Right after the help text comes the connection status line.
tail -c +"$((helpBytes + 1))" "$work/out" | head -n 1 | grep -q '^Not Connected to EZ-Builder\.   Error Code: -1$' ||
    fail "status line: $(tail -c +"$((helpBytes + 1))" "$work/out")"
echo "PASS"
