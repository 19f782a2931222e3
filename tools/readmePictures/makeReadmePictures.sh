#!/usr/bin/env bash
# Makes the README's pictures from the real program's window, on a virtual X
# server of its own:
#   docs/images/standAlone.png       without a script server: the right upper
#                                    arm lowered with the - key, still being edited
#   docs/images/followingRobot.png   with the script-server simulator moving a
#                                    few servos, the left thigh under the pointer
# Usage: tools/readmePictures/makeReadmePictures.sh [BUILD_DIR]   (default: build)
# Needs the program and the simulator built, Xvfb, xdotool and ImageMagick's
# import. The simulator listens on port 8080: as root the script runs in a
# network namespace of its own, so that no other server on 8080 is reached.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
buildDir=$(cd "${1:-$root/build}" && pwd)
program=$buildDir/app/poselingJD
simulator=$buildDir/tools/scriptServerSim/scriptServerSim
images=$root/docs/images
for f in "$program" "$simulator"; do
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

# Following the simulated robot, the left thigh highlighted.
startSimulator "$work/sim" "$work/sim" --move --quiet || true
startShown
grep -q '^Connected to the EZ-Builder\.$' "$work/out" || { echo "Not connected to the simulator"; exit 1; }
xdotool mousemove --window "$window" 205 245
sleep 2
import -window "$window" "png:$images/followingRobot.png"
quitProgram 10 Escape
echo "Wrote $images/standAlone.png and $images/followingRobot.png"
