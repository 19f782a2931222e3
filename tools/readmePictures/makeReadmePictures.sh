#!/usr/bin/env bash
# Makes the pictures of the README and docs/testing.md from the real
# program's window, on a virtual X server of its own:
#   docs/images/standAlone.png       without a script server: the right upper
#                                    arm lowered with the - key, still being edited
#   docs/images/followingRobot.png   with the script-server simulator moving a
#                                    few servos, the left thigh under the pointer
#   docs/images/dragAndFollow.gif    a few seconds of the same: the pointer comes
#                                    onto the left thigh, drags it and lets go,
#                                    while the figure follows the simulator
# Usage: tools/readmePictures/makeReadmePictures.sh [BUILD_DIR]   (default: build)
# Needs the program, the simulator and windowRecorder built, Xvfb, xdotool and
# ImageMagick (import and convert). The simulator listens on port 8080: as
# root the script runs in a network namespace of its own, so that no other
# server on 8080 is reached.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
buildDir=$(cd "${1:-$root/build}" && pwd)
program=$buildDir/app/poselingJD
simulator=$buildDir/tools/scriptServerSim/scriptServerSim
recorder=$buildDir/tools/windowRecorder/windowRecorder
images=$root/docs/images
for f in "$program" "$simulator" "$recorder"; do
    [ -x "$f" ] || { echo "Not built: $f"; exit 1; }
done

if [ -z "${POSELING_PICTURES_INSIDE:-}" ]; then
    export POSELING_PICTURES_INSIDE=1
    if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null && command -v ip >/dev/null; then
        # shellcheck disable=SC2016 # $0 and $1 are the inner shell's
        exec unshare -n sh -c 'ip link set lo up && exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$1"' \
            "$0" "$buildDir"
    fi
    exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$buildDir"
fi

# shellcheck source=../xvfbSession.sh
source "$root/tools/xvfbSession.sh"

startSession
fail() {
    echo "$*"
    exit 1
}

# Starts the program and waits for its window at its full size.
startShown() {
    xdotool mousemove 1000 700  # the pointer away from where the window opens
    startProgram "$program"
    findWindow || fail "No window titled Poseling JD"
    waitUntil 50 windowAtFullSize || true
    sleep 0.5
}

# Stand-alone: a click gives the window the keyboard focus, the pointer
# passes over the right upper arm (d4), and the - key lowers it by 40.
startShown
grep -q '^Not Connected to EZ-Builder' "$work/out" || {
    echo "Something answers on port 8080; the stand-alone picture needs it free."
    exit 1
}
xdotool mousemove --window "$window" 540 10 click 1
xdotool mousemove --window "$window" 283 176
sleep 0.2
xdotool mousemove --window "$window" 540 10
sleep 0.2
xdotool key --repeat 40 --delay 20 minus
sleep 0.5
import -window "$window" "png:$images/standAlone.png"
quitProgram 10 Escape

# Following the simulated robot, the left thigh highlighted. The simulator
# prints what it receives, so that the animation below can check its drag.
startSimulator "$work/sim" "$work/simErr" --move || fail "The simulator did not start: $(cat "$work/simErr")"
startShown
grep -q '^Connected to the EZ-Builder\.$' "$work/out" || { echo "Not connected to the simulator"; exit 1; }
xdotool mousemove --window "$window" 205 245
sleep 2
import -window "$window" "png:$images/followingRobot.png"
quitProgram 10 Escape

# The animation, from a fresh start, so that the red label is D0's until the
# pointer comes onto the thigh; windowRecorder takes the window ten times a
# second, with the pointer drawn in.
startShown
grep -q '^Connected to the EZ-Builder\.$' "$work/out" || { echo "Not connected to the simulator"; exit 1; }
xdotool mousemove --window "$window" 470 350
sleep 0.5
frames=$work/frames
mkdir "$frames"

# glide FROM_X FROM_Y TO_X TO_Y: moves the pointer in 12 steps over 0.6 s,
# in one xdotool call (a call each would take longer than the steps).
glide() {
    local i steps=()
    for i in $(seq 12); do
        steps+=(mousemove --window "$window" $(($1 + ($3 - $1) * i / 12)) $(($2 + ($4 - $2) * i / 12)) sleep 0.05)
    done
    xdotool "${steps[@]}"
}

# drag: 40 pointer events 2 pixels to the right over 2 s, with the button
# down; each event turns the joint one degree.
drag() {
    local steps=()
    for _ in $(seq 40); do
        steps+=(mousemove_relative 2 0 sleep 0.05)
    done
    xdotool mousedown 1 sleep 0.3 "${steps[@]}" sleep 0.4 mouseup 1
}

"$recorder" "$window" "$frames" 100 "$work/stop" >"$work/recorder" &
capturePid=$!
trap 'endProcess capturePid; endSession' EXIT
waitUntil 100 grep -q '^Recording$' "$work/recorder" || fail "windowRecorder took no first frame"
sleep 1.2                  # following the simulator
glide 470 350 205 245      # onto the left thigh: it turns red
sleep 0.8
drag                       # released: the position is sent
sleep 0.6
glide 285 245 470 350      # away: the figure follows the simulator again
sleep 1.2
touch "$work/stop"
wait "$capturePid" || fail "windowRecorder failed"
capturePid=
grep -q '^Servo(d16,' "$work/sim" || fail "The simulator received no Servo(d16,...) from the drag"
quitProgram 10 Escape

# Each frame shown until the next one was taken, the last one a while longer.
sequence=()
previous=''
while read -r n time; do
    if [ -n "$previous" ]; then
        sequence+=(-delay $(((time - ${previous#* } + 5) / 10)) "$frames/${previous%% *}.png")
    fi
    previous="$n $time"
done <"$frames/list"
sequence+=(-delay 150 "$frames/${previous%% *}.png")
convert -loop 0 "${sequence[@]}" +dither +remap -layers Optimize "$images/dragAndFollow.gif"
echo "Wrote $images/standAlone.png, $images/followingRobot.png and $images/dragAndFollow.gif"
