#!/usr/bin/env bash
# windowRecorder, which records the README's animation: it takes the window at
# its pace until the stop file appears, each frame at the window's size, and
# draws the pointer where it is, white, and yellow while the left button is down.
# Usage: windowRecorderTest.sh RECORDER   (on an X server of its own)
set -euo pipefail
recorder=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../tools/xvfbSession.sh
source "$root/tools/xvfbSession.sh"
runUnderXvfb 320x240 "$0" "$@"

startSession
fail() {
    echo "FAIL: $*"
    exit 1
}
windowAtSize() {
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "$1" ]
}
# The red, green and blue of a frame's pixel X,Y.
pixel() {
    convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r+.5)] %[fx:int(255*p{$2,$3}.g+.5)] %[fx:int(255*p{$2,$3}.b+.5)]" info:
}

# A window of xev's at 40,30 (the pointer moves only where a window is); the
# pointer's tip at 100,100 of the screen, 60,70 of the window: the tip is
# black, 63,80 inside the arrow its fill, where xev's window is white.
xev -geometry 200x150+40+30 >/dev/null &
pid=$!
findWindow "Event Tester" || fail "no window of xev's"
waitUntil 50 windowAtSize 200x150 || fail "xev's window is $geometry"
xdotool mousemove 100 100
"$recorder" "$window" "$work" 50 "$work/stop" >"$work/recorder" &
recorderPid=$!
waitUntil 100 grep -q '^Recording$' "$work/recorder" || fail "windowRecorder took no first frame"
sleep 0.5
xdotool mousedown 1
sleep 1
xdotool mouseup 1
sleep 0.5
touch "$work/stop"
wait "$recorderPid" || fail "windowRecorder exit code $?"

frames=$(wc -l <"$work/list")
[ "$frames" -ge 10 ] || fail "$frames frames in 2 s at 50 ms a frame"
awk 'NR > 1 && $2 <= last { exit 1 } { last = $2 }' "$work/list" || fail "frame times do not increase: $(cat "$work/list")"
[ "$(identify -format %wx%h "$work/1.png")" = 200x150 ] || fail "frame size $(identify -format %wx%h "$work/1.png")"
[ "$(pixel 1 60 70)" = "0 0 0" ] || fail "no pointer's tip at 60,70: $(pixel 1 60 70)"
[ "$(pixel 1 63 80)" = "255 255 255" ] || fail "pointer before the press: $(pixel 1 63 80)"
[ "$(pixel "$frames" 63 80)" = "255 255 255" ] || fail "pointer after the release: $(pixel "$frames" 63 80)"
down=''
for n in $(seq 2 "$frames"); do
    if [ "$(pixel "$n" 63 80)" = "255 216 0" ]; then
        down=$n
        break
    fi
done
[ -n "$down" ] || fail "no frame with the pointer yellow while the button was down"
echo "$frames frames, the first with the button down: $down"
