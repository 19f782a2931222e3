#!/usr/bin/env bash
# Starts the real program on a virtual X server with no script server
# listening, checks the help text byte for byte and the window's size, then
# quits with Esc (or q, or Q) and expects exit code 0.
# Usage: startupTest.sh PROGRAM EXPECTED_HELP_TEXT QUIT_KEY
set -u
program=$1 expectedHelp=$2 quitKey=$3
# shellcheck source=../../tools/xvfbSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfbSession.sh"
runUnderXvfb 800x600 "$0" "$@"

startSession
fail() { echo "FAIL: $*"; exit 1; }

startProgram "$program"

findWindow || fail "no window titled Poseling JD"
waitUntil 50 windowAtFullSize || fail "window is $geometry, not 550x400"

focusWindow
quitProgram 5 "$quitKey"

checkHelpText "$work/out" "$expectedHelp"
[ "$statusLine" = 'Not Connected to EZ-Builder.   Error Code: -1' ] || fail "status line: $statusLine"
echo "PASS"
