#!/usr/bin/env bash
# Writes down the key codes that a window backend reports: starts keyProbe
# (a Linux build, or a Windows .exe under wine), presses each key below into
# its window through the X server's XTest extension (xdotool), as a user's
# keyboard would, and prints one line per key: the key, then the codes that
# cv::waitKeyEx returned for it (none: "-").
#
#   recordKeys.sh PROBE    (needs xdotool; Xvfb when DISPLAY is unset; for an
#                           .exe, wine with WINEPREFIX set as you want it)
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 PROBE" >&2
    exit 2
fi
# shellcheck source=../xvfbSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xvfbSession.sh"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

probe=$1
run=("$probe")
settle=0.15
if [[ $probe == *.exe ]]; then
    wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    run=("$wine" "$probe")
    settle=0.4
fi

# Command keys, keys that stand for no character, and both with modifiers
# held; "Caps_Lock:" and "Num_Lock:" keys are pressed with that lock on.
keys=(
    Escape q Q plus equal minus Return KP_Enter Tab BackSpace grave asciitilde f F u U d D c C
    KP_Add KP_Subtract shift+Tab shift+Return shift+BackSpace shift+Escape
    ctrl+q ctrl+f ctrl+c ctrl+plus ctrl+Return ctrl+Tab
    Insert Delete Home End Prior Next Left Right Up Down F1 F5 F12 Menu Select Mode_switch XF86Search XF86Launch3
    shift+Insert shift+Delete shift+F1 shift+Left ctrl+Insert ctrl+Delete ctrl+F1 ctrl+Left ctrl+Home
    Caps_Lock:q Caps_Lock:f Caps_Lock:Return Caps_Lock:Tab Caps_Lock:Insert Caps_Lock:F1 Caps_Lock:Escape
    Num_Lock:KP_Enter Num_Lock:Return Num_Lock:BackSpace Num_Lock:Insert Num_Lock:KP_Add Num_Lock:q
    Num_Lock:Escape Num_Lock:Tab
)

output=$(mktemp)
"${run[@]}" >"$output" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; rm -f "$output"' EXIT

for _ in $(seq 200); do
    grep -q ready "$output" && break
    sleep 0.1
done
findWindow "Key probe" || { echo "no window titled Key probe" >&2; exit 1; }
xdotool mousemove --window "$window" 300 200 click 1
sleep 1

seen=0
for key in "${keys[@]}"; do
    lock=""
    if [[ $key == *:* ]]; then
        lock=${key%%:*}
        xdotool key "$lock"
        sleep "$settle"
    fi
    xdotool key "${key#*:}"
    sleep "$settle"
    if [ -n "$lock" ]; then
        xdotool key "$lock"
        sleep "$settle"
    fi
    codes=$(tail -n +2 "$output" | tr -d '\r' | tail -n +$((seen + 1)))
    seen=$(($(tail -n +2 "$output" | wc -l)))
    # A lock key's own codes come on the line too; - for no code at all.
    codes=${codes//$'\n'/ }
    echo "$key ${codes:--}"
done
