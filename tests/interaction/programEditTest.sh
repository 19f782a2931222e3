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
waitUntil 100 sentAtLeast 1 || fail "nothing sent on the release"

# The click gave the window the focus; the thigh is the current edge.
xdotool key Tab
sleep 0.3
xdotool key plus
sleep 0.3
xdotool key Return
waitUntil 100 sentAtLeast 2 || fail "nothing sent on Enter"

quitProgram 5 Escape

expected=$'Servo(d16,95)\nServo(d17,91)'
[ "$(grep '^Servo(' "$work/sim")" = "$expected" ] || fail "wrong commands"
echo "PASS"
