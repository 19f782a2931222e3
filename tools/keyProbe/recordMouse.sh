#!/usr/bin/env bash
# Writes down the mouse events that a window backend reports to the window's
# mouse callback: starts mouseProbe (a Linux build, or a Windows .exe under
# wine), drives the pointer and the left button over its window through the
# X server's XTest extension (xdotool), as a user's mouse would, and prints
# one line per step: the scenario, the step, then the events that the
# callback got for it, each as "event,x,y,flags" (none: "-").
#
#   recordMouse.sh PROBE
#
# Needs xdotool; Xvfb when DISPLAY is unset (no window manager: as the tests
# run); for an .exe, wine with WINEPREFIX set as you want it. The probes:
# build/tools/keyProbe/mouseProbe (Qt); for GTK, after
# tools/opencv/buildGtkProgram.sh build/gtk,
#   cmake --build build/gtk --target mouseProbe    (build/gtk/tools/keyProbe/mouseProbe)
# and for Win32 build/windows/poseling/tools/keyProbe/mouseProbe.exe.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 PROBE" >&2
    exit 2
fi
# shellcheck source=probeSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/probeSession.sh"
onXDisplay "$0" "$@"

probe=$1
probeCommand "$probe"

# SCENARIO|STEP|xdotool arguments ("WINDOW" stands for the probe's window).
# The window is 550 x 400; x 600 and 700 lie outside it, on the screen. The
# steps of a double click are sent in one xdotool call, so that they come
# within every toolkit's double-click time.
steps=(
    "drag|move to 300,200|mousemove --window WINDOW 300 200"
    "drag|press|mousedown 1"
    "drag|move to 301,200 held|mousemove --window WINDOW 301 200"
    "drag|move to 302,200 held|mousemove --window WINDOW 302 200"
    "drag|release|mouseup 1"
    "drag|move to 303,200|mousemove --window WINDOW 303 200"
    "drag released outside|move to 300,250|mousemove --window WINDOW 300 250"
    "drag released outside|press|mousedown 1"
    "drag released outside|move to 301,250 held|mousemove --window WINDOW 301 250"
    "drag released outside|move to 600,250 held|mousemove --window WINDOW 600 250"
    "drag released outside|move to 700,300 held|mousemove --window WINDOW 700 300"
    "drag released outside|release outside|mouseup 1"
    "drag released outside|move to 320,300|mousemove --window WINDOW 320 300"
    "drag released outside|move to 330,300|mousemove --window WINDOW 330 300"
    "double click then drag|move to 300,150|mousemove --window WINDOW 300 150"
    "double click then drag|press, release, press|mousedown 1 mouseup 1 mousedown 1"
    "double click then drag|move to 301,150 held|mousemove --window WINDOW 301 150"
    "double click then drag|move to 302,150 held|mousemove --window WINDOW 302 150"
    "double click then drag|release|mouseup 1"
    "double click then drag|move to 303,150|mousemove --window WINDOW 303 150"
    "double click then drag released outside|move to 300,100|mousemove --window WINDOW 300 100"
    "double click then drag released outside|press, release, press|mousedown 1 mouseup 1 mousedown 1"
    "double click then drag released outside|move to 301,100 held|mousemove --window WINDOW 301 100"
    "double click then drag released outside|move to 600,100 held|mousemove --window WINDOW 600 100"
    "double click then drag released outside|release outside|mouseup 1"
    "double click then drag released outside|move to 320,100|mousemove --window WINDOW 320 100"
    "double click then drag released outside|move to 330,100|mousemove --window WINDOW 330 100"
)

output=$(mktemp)
pid=
trap 'endProcess pid; rm -f "$output"' EXIT
startProbe "Mouse probe"
# Away from the window first, then let the window settle.
xdotool mousemove 1000 700
sleep 1
seen=0
newProbeLines

for step in "${steps[@]}"; do
    IFS='|' read -r scenario name command <<<"$step"
    # shellcheck disable=SC2086 # the command is split into xdotool's arguments
    xdotool ${command//WINDOW/$window}
    sleep "$settle"
    newProbeLines
    events=$(echo "$fresh" | tr ' ' ',' | tr '\n' ' ')
    events=${events% }
    echo "$scenario | $name | ${events:--}"
done
