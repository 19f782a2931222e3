#!/usr/bin/env bash
# The program where its window cannot open: DISPLAY names no X server, or is
# not set, with or without a Wayland display named (the Qt program draws on
# X11 alone, GTK's tries the Wayland display and fails there too), and (with
# "wayland", for the GTK program) GTK is told to open a Wayland display that
# is not there while the X display is fine, so that the toolkit itself fails
# as the window opens. Each time the program prints the help text and then
# one line that names the display, and ends with exit code 1: no abort, no
# core dump. With "wine PREFIX", PROGRAM is the Windows program, run under
# wine (with the prefix PREFIX) without a display: its line says that the
# window cannot open, and names no display.
# Usage: noDisplayTest.sh PROGRAM EXPECTED_HELP_TEXT [wayland | wine PREFIX]
set -u
program=$1 expectedHelp=$2 mode=${3:-} winePrefix=${4:-}
if [ "$mode" = wayland ]; then
    # shellcheck source=../../tools/xvfbSession.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfbSession.sh"
    runUnderXvfb 800x600 "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
ulimit -c 0
run=("$program")
if [ "$mode" = wine ]; then
    # shellcheck source=../../tools/windows/wineEnv.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../../tools/windows/wineEnv.sh"
    useWinePrefix "$winePrefix" || exit 1
    bootWinePrefix || exit 1
    startWineServer
    trap 'stopWineServer; rm -rf "$work"' EXIT
    run=("$wineProgram" "$program")
fi

# runProgram CASE LINE [VARIABLE=VALUE...]: runs the program with those
# variables (no X or Wayland display but where given) and checks what it
# printed: the help text, then LINE.
runProgram() {
    local case=$1 line=$2
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" timeout 120 "${run[@]}" >"$work/raw" 2>"$work/err" </dev/null
    local code=$?
    [ "$code" -eq 1 ] || fail "$case: exit code $code, not 1; standard error: $(cat "$work/err")"
    tr -d '\r' <"$work/raw" >"$work/out"  # the Windows program ends its lines with CR LF
    { cat "$expectedHelp"; echo "$line"; } >"$work/expected"
    cmp -s "$work/out" "$work/expected" || {
        diff "$work/out" "$work/expected"
        fail "$case: the output differs (< printed, > expected)"
    }
}
missingLine() { echo "Cannot open $1: Poseling JD needs a desktop session (or xvfb-run)."; }

if [ "$mode" = wine ]; then
    runProgram "the Windows program without a display" "Cannot open the window: Poseling JD needs a desktop session."
    echo "PASS"
    exit 0
fi

# A display number that no X server holds.
n=99
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
    n=$((n + 1))
done
runProgram "DISPLAY=:$n, no X server there" "$(missingLine "the display \":$n\"")" DISPLAY=":$n"
runProgram "DISPLAY not set" "$(missingLine "the display (DISPLAY is not set)")"
runProgram "DISPLAY=:$n, a Wayland display named" "$(missingLine "the display \":$n\"")" DISPLAY=":$n" \
    WAYLAND_DISPLAY=poselingNoWayland
runProgram "DISPLAY not set, a Wayland display named" "$(missingLine "the display (DISPLAY is not set)")" \
    WAYLAND_DISPLAY=poselingNoWayland
if [ "$mode" = wayland ]; then
    runProgram "a Wayland display that is not there" "$(missingLine "the display \"$DISPLAY\"")" \
        DISPLAY="$DISPLAY" GDK_BACKEND=wayland WAYLAND_DISPLAY=poselingNoWayland
fi
echo "PASS"
