#!/usr/bin/env bash
# Writes down the key codes that a window backend reports: starts keyProbe
# (a Linux build, or a Windows .exe under wine), presses each key below into
# its window through the X server's XTest extension (xdotool, and groupKeys
# for a second layout group), as a user's keyboard would, and prints one line
# per key: the key, then the codes that cv::waitKeyEx returned for it (none:
# "-").
#
#   recordKeys.sh PROBE [GROUPKEYS]
#
# Needs xdotool and setxkbmap; Xvfb when DISPLAY is unset; for an .exe, wine
# with WINEPREFIX set as you want it. GROUPKEYS is the groupKeys program
# (default: build/tools/keyProbe/groupKeys of this clone). The probes:
# build/tools/keyProbe/keyProbe (Qt); for GTK, after
# tools/opencv/buildGtkProgram.sh build/gtk,
#   cmake --build build/gtk --target keyProbe    (build/gtk/tools/keyProbe/keyProbe)
# The keymap of the display is set to two layouts, us and de, for the keys of
# the second group, and put back as it was at the end.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 PROBE [GROUPKEYS]" >&2
    exit 2
fi
# shellcheck source=probeSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/probeSession.sh"
onXDisplay "$0" "$@"

probe=$1
groupKeys=${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/tools/keyProbe/groupKeys}
if [ ! -x "$groupKeys" ]; then
    echo "no groupKeys at $groupKeys (cmake --build build --target groupKeys)" >&2
    exit 1
fi
probeCommand "$probe"

# Command keys (Z, Y, M, S, E and 1 to 9 among them), keys that stand for no
# character, and both with modifiers
# held; "Caps_Lock:" and "Num_Lock:" keys are pressed with that lock on,
# "Button1:" keys with the left mouse button held, "Group2:" keys in the
# second layout group (keys that carry the same symbols in both layouts).
keys=(
    Escape q Q plus equal minus Return KP_Enter Tab BackSpace grave asciitilde f F u U d D c C
    KP_Add KP_Subtract shift+Tab shift+Return shift+BackSpace shift+Escape
    ctrl+q ctrl+f ctrl+c ctrl+plus ctrl+Return ctrl+Tab ctrl+h ctrl+i ctrl+m ctrl+bracketleft
    Insert Delete Home End Prior Next Left Right Up Down F1 F5 F12 Menu Select Mode_switch XF86Search XF86Launch3
    shift+Insert shift+Delete shift+F1 shift+Left ctrl+Insert ctrl+Delete ctrl+F1 ctrl+Left ctrl+Home
    Caps_Lock:q Caps_Lock:f Caps_Lock:Return Caps_Lock:Tab Caps_Lock:Insert Caps_Lock:F1 Caps_Lock:Escape
    Num_Lock:KP_Enter Num_Lock:Return Num_Lock:BackSpace Num_Lock:Insert Num_Lock:KP_Add Num_Lock:q
    Num_Lock:Escape Num_Lock:Tab
    Button1:BackSpace Button1:grave Button1:Tab Button1:Return Button1:KP_Enter Button1:plus Button1:KP_Add
    Button1:minus Button1:KP_Subtract Button1:Escape Button1:q Button1:f Button1:Insert Button1:ctrl+BackSpace
    Group2:BackSpace Group2:Tab Group2:Return Group2:KP_Enter Group2:KP_Add Group2:KP_Subtract Group2:Escape
    Group2:q Group2:f Group2:Insert Group2:Home
    z Z y Y m M s S e E 1 2 3 4 5 6 7 8 9 exclam KP_1 KP_9 Num_Lock:KP_1 Num_Lock:KP_9
    ctrl+z ctrl+y ctrl+e ctrl+m Caps_Lock:z Caps_Lock:s Caps_Lock:1 Button1:z Button1:m Button1:1
)
# Not Ctrl+S: OpenCV's GTK window opens its "Save image" dialog for it, which
# takes the focus from every key after it.

output=$(mktemp)
keymap=$(mktemp)
xkbcomp "$DISPLAY" "$keymap" 2>/dev/null
pid=
trap 'endProcess pid; xkbcomp "$keymap" "$DISPLAY" 2>/dev/null; rm -f "$output" "$keymap"' EXIT
startProbe "Key probe"
xdotool mousemove --window "$window" 300 200 click 1
sleep 1

seen=0
twoLayouts=0
for key in "${keys[@]}"; do
    held=""
    [[ $key == *:* ]] && held=${key%%:*}
    case $held in
        Caps_Lock | Num_Lock)
            xdotool key "$held"
            sleep "$settle"
            xdotool key "${key#*:}"
            sleep "$settle"
            xdotool key "$held"
            ;;
        Button1)
            xdotool mousedown 1
            sleep "$settle"
            xdotool key "${key#*:}"
            sleep "$settle"
            xdotool mouseup 1
            ;;
        Group2)
            if [ $twoLayouts = 0 ]; then
                setxkbmap -layout us,de
                twoLayouts=1
                sleep "$settle"
            fi
            "$groupKeys" 1 "${key#*:}"
            ;;
        *)
            xdotool key "$key"
            ;;
    esac
    sleep "$settle"
    newProbeLines
    # A lock key's own codes come on the line too; - for no code at all.
    codes=${fresh//$'\n'/ }
    echo "$key ${codes:--}"
done
