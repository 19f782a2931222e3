#!/usr/bin/env bash
# The real program on a virtual X server, connected to the script-server
# simulator: drags the left thigh five events to the right with the mouse,
# then selects the next limb with Tab, raises it with + and sends it with
# Enter, and quits with Esc. The simulator must have received exactly the two
# Servo commands, in that order, besides the per-frame reads.
# Usage: programEditTest.sh PROGRAM SIMULATOR
set -u
program=$1 simulator=$2
# shellcheck source=../../tools/xvfbSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfbSession.sh"
runUnderXvfb 800x600 "$0" "$@"

startSession
fail() { echo "FAIL: $*"; echo "--- commands received:"; grep -v GetServo "$work/sim" ; exit 1; }

startSimulator "$work/sim" "$work/sim"

startProgram "$program"
findWindow || fail "no window titled Poseling JD"
# The window opens before the program connects (slower under the sanitizers).
waitUntil 50 grep -q -x 'Connected to the EZ-Builder.' "$work/out" || fail "not connected: $(tail -n 1 "$work/out")"

sends() { grep -c '^Servo(' "$work/sim"; }
sentAtLeast() { [ "$(sends)" -ge "$1" ]; }
# The window's pixels as a checksum, and whether the window shows a frame
# other than the one whose checksum is given.
frameSum() { import -window "$window" rgb:- 2>/dev/null | md5sum; }
frameChangedFrom() { [ "$(frameSum)" != "$1" ]; }
# The frame once it has stayed the same for a tenth of a second at full size:
# the robot does not move, so the reads change nothing.
steadyFrame() {
    local last='' now
    for _ in $(seq 100); do
        now=$(frameSum)
        windowAtFullSize && [ "$now" = "$last" ] && { echo "$now"; return 0; }
        last=$now
        sleep 0.1
    done
    return 1
}
# nextFrame: waits until the window shows a frame other than the last one
# seen (10 s at most, a bound only a fault reaches), and keeps it as the last.
nextFrame() {
    waitUntil 100 frameChangedFrom "$shown" || fail "no new frame after $1"
    shown=$(frameSum)
}
shown=$(steadyFrame) || fail "the window never showed a steady frame"

# The left thigh (edge 13, servo d16) stands at x = 205 from y = 220 to 270.
# Each pointer move is waited for on the screen before the next, so that the
# toolkit merges none with the next.
xdotool mousemove --window "$window" 200 245
nextFrame "the pointer on the thigh"  # it turns red
xdotool mousemove --window "$window" 205 245 mousedown 1
for x in 206 207 208 209 210; do
    xdotool mousemove --window "$window" "$x" 300
    nextFrame "the drag to x = $x"  # its label counts up
done
[ "$(sends)" -eq 0 ] || fail "sent before the release"
xdotool mouseup 1
waitUntil 100 sentAtLeast 1 || fail "nothing sent on the release"

# The click gave the window the focus; the thigh is the current edge. The
# key wait keeps only the last key: each is waited for before the next.
shown=$(steadyFrame) || fail "the window never showed a steady frame after the release"
xdotool key Tab
nextFrame "Tab"
xdotool key plus
nextFrame "+"
xdotool key Return
waitUntil 100 sentAtLeast 2 || fail "nothing sent on Enter"

quitProgram 5 Escape

expected=$'Servo(d16,95)\nServo(d17,91)'
[ "$(grep '^Servo(' "$work/sim")" = "$expected" ] || fail "wrong commands"
echo "PASS"
