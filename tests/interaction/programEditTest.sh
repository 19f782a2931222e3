#!/usr/bin/env bash
# The real program on a virtual X server, connected to the script-server
# simulator: drags the left thigh five events to the right with the mouse,
# then selects the next limb with Tab, raises it with + and sends it with
# Enter, and quits with Esc. The simulator must have received exactly the two
# Servo commands, in that order, besides the per-frame reads.
# Usage: programEditTest.sh PROGRAM SIMULATOR
set -u
program=$1 simulator=$2

if [ -z "${POSELING_IN_XVFB:-}" ]; then
    POSELING_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

work=$(mktemp -d)
simPid= pid=
cleanup() {
    # Both are gone before the next test may take the port.
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [ -n "$simPid" ] && kill "$simPid" 2>/dev/null && wait "$simPid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- commands received:"; grep -v GetServo "$work/sim" ; exit 1; }

"$simulator" >"$work/sim" 2>&1 &
simPid=$!
for _ in $(seq 50); do grep -q listening "$work/sim" && break; sleep 0.1; done

"$program" >"$work/out" 2>"$work/err" &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^Poseling JD$' | head -n 1)
[ -n "$window" ] || fail "no window titled Poseling JD"
grep -q '^Connected to the EZ-Builder\.$' "$work/out" || fail "not connected: $(tail -n 1 "$work/out")"

sends() { grep -c '^Servo(' "$work/sim"; }
waitForSends() {
    for _ in $(seq 100); do [ "$(sends)" -ge "$1" ] && return 0; sleep 0.1; done
    return 1
}

# The left thigh (edge 13, servo d16) stands at x = 205 from y = 220 to 270.
# One pointer event at a time, so that none is merged with the next.
xdotool mousemove --window "$window" 200 245
sleep 0.3
xdotool mousemove --window "$window" 205 245
sleep 0.3
xdotool mousedown 1
sleep 0.3
for x in 206 207 208 209 210; do
    xdotool mousemove --window "$window" "$x" 300
    sleep 0.15
done
[ "$(sends)" -eq 0 ] || fail "sent before the release"
xdotool mouseup 1
waitForSends 1 || fail "nothing sent on the release"

# The click gave the window the focus; the thigh is the current edge.
xdotool key Tab
sleep 0.3
xdotool key plus
sleep 0.3
xdotool key Return
waitForSends 2 || fail "nothing sent on Enter"

xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after Esc"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "exit code $rc"

expected=$'Servo(d16,95)\nServo(d17,91)'
[ "$(grep '^Servo(' "$work/sim")" = "$expected" ] || fail "wrong commands"
echo "PASS"
