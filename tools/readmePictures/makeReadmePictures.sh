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
        exec unshare -n sh -c 'ip link set lo up && exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$1"' \
            "$0" "$buildDir"
    fi
    exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$buildDir"
fi

work=$(mktemp -d)
pid= simPid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$simPid" ] && kill "$simPid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Starts the program and waits for its window at its full size.
startProgram() {
    xdotool mousemove 1000 700  # the pointer away from where the window opens
    "$program" >"$work/out" 2>"$work/err" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --name '^Poseling JD$' | head -n 1)
    [ -n "$window" ] || { echo "No window titled Poseling JD"; exit 1; }
    for _ in $(seq 100); do
        [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = 550x400 ] && break
        sleep 0.05
    done
    sleep 0.5
}

quitProgram() {
    xdotool key Escape
    wait "$pid" || true
    pid=
}

# Stand-alone: a click gives the window the keyboard focus, the pointer
# passes over the right upper arm (d4), and the - key lowers it by 40.
startProgram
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
quitProgram

# Following the simulated robot, the left thigh highlighted.
"$simulator" --move --quiet >"$work/sim" 2>&1 &
simPid=$!
for _ in $(seq 100); do grep -q listening "$work/sim" && break; sleep 0.05; done
startProgram
grep -q '^Connected to the EZ-Builder\.$' "$work/out" || { echo "Not connected to the simulator"; exit 1; }
xdotool mousemove --window "$window" 205 245
sleep 2
import -window "$window" "png:$images/followingRobot.png"
quitProgram
echo "Wrote $images/standAlone.png and $images/followingRobot.png"
