#!/usr/bin/env bash
# The program where its window cannot open: DISPLAY names no X server, or is
# not set, and (with "wayland", for the GTK program) GTK is told to open a
# Wayland display that is not there while the X display is fine, so that the
# toolkit itself fails as the window opens. Each time the program prints the help text and then one
# line that names the display, and ends with exit code 1: no abort, no core
# dump.
# Usage: noDisplayTest.sh PROGRAM EXPECTED_HELP_TEXT [wayland]
set -u
program=$1 expectedHelp=$2 wayland=${3:-}
if [ -n "$wayland" ]; then
    # shellcheck source=../../tools/xvfbSession.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfbSession.sh"
    runUnderXvfb 800x600 "$0" "$@"
fi

# shellcheck source=../support/testScript.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/testScript.sh"
ulimit -c 0

# runProgram CASE DISPLAY_SHOWN [VARIABLE=VALUE...]: runs the program with
# those variables (no Wayland display but where given) and checks what it
# printed: the help text, then the line naming DISPLAY_SHOWN.
runProgram() {
    local case=$1 shown=$2
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" timeout 20 "$program" >"$work/out" 2>"$work/err" </dev/null
    local code=$?
    [ "$code" -eq 1 ] || fail "$case: exit code $code, not 1; standard error: $(cat "$work/err")"
    { cat "$expectedHelp"; echo "Cannot open $shown: Poseling JD needs a desktop session (or xvfb-run)."; } >"$work/expected"
    cmp -s "$work/out" "$work/expected" || {
        diff "$work/out" "$work/expected"
        fail "$case: the output differs (< printed, > expected)"
    }
}

# A display number that no X server holds.
n=99
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do
    n=$((n + 1))
done
runProgram "DISPLAY=:$n, no X server there" "the display \":$n\"" DISPLAY=":$n"
runProgram "DISPLAY not set" "the display (DISPLAY is not set)"
if [ -n "$wayland" ]; then
    runProgram "a Wayland display that is not there" "the display \"$DISPLAY\"" \
        DISPLAY="$DISPLAY" GDK_BACKEND=wayland WAYLAND_DISPLAY=poselingNoWayland
fi
echo "PASS"
