#!/usr/bin/env bash
# The real program against a script server that stops reading, in a network
# namespace of its own. The simulator answers three lines, then reads
# nothing more and answers nothing, and keeps the connection open. The
# program waits out three exchanges without an answer, gives that connection
# up, says so once, and goes on as the stand-alone figure: Esc then closes
# its window within a second, as it would stand-alone (under wine, which
# itself takes about 2 s to take a window down, within 3 s) and the program
# ends.
#
#   programStalledServerTest.sh PROGRAM SIMULATOR [WINE_PREFIX]
#
# With WINE_PREFIX, PROGRAM is a Windows .exe run under wine with a wine
# server of the test's own (it owns the program's sockets, so it must run in
# the namespace). Needs root for the namespace: exit code 77 (a skip)
# without it, except under CI (CI set), where that is a failure.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${POSELING_IN_NETNS:-}" ]; then
    if ! unshare -n true 2>/dev/null; then
        echo "No private network namespace here (needs root): $(id -un)."
        [ -n "${CI:-}" ] && exit 1
        exit 77
    fi
    POSELING_IN_NETNS=1 exec unshare -n "$0" "$@"
fi
ip link set lo up || exit 1

program=$1 simulator=$2 winePrefix=${3:-}
# shellcheck source=../../tools/xvfbSession.sh
source "$here/../../tools/xvfbSession.sh"
runUnderXvfb 800x600 "$0" "$@"

startSession
fail() {
    echo "FAIL: $*"
    echo "--- program output after the help text:"
    tr -d '\r' <"$work/out" | sed '1,/^Z - undo, Y - redo\./d' | cut -c 1-200 | head -n 20
    exit 1
}

# The program ends within 5 s, as every test allows it (the sanitizers' leak
# check at its exit takes a while on a loaded machine).
secondsToEnd=5 tenthsToClose=10
command=("$program")
if [ -n "$winePrefix" ]; then
    # shellcheck source=../../tools/windows/wineEnv.sh
    source "$here/../../tools/windows/wineEnv.sh"
    startWineOnDisplay "$winePrefix" || exit 1
    trap 'endSession; stopWineServer' EXIT
    command=("$wineProgram" "$program")
    # Wine itself takes about 2 s to take a window down after the program
    # destroyed it, stand-alone as well, and some more to end the process.
    secondsToEnd=15 tenthsToClose=30
fi

startSimulator "$work/sim" "$work/simErr" --stall-after 3 --quiet || fail "the simulator did not start"
startProgram "${command[@]}"
findWindow "Poseling JD" 60 || fail "no window titled Poseling JD"
output() { tr -d '\r' <"$work/out" | sed '1,/^Z - undo, Y - redo\./d'; }
noAnswer='Disconnected from EZ-Builder: it does not answer. Press C to reconnect.'
saidNoAnswer() { output | grep -q -x -F "$noAnswer"; }
waitUntil 600 saidNoAnswer || fail "the connection was not given up within a minute"

# Once, after the connection line, and nothing else.
expected="Connected to the EZ-Builder."$'\n'"$noAnswer"
[ "$(output)" = "$expected" ] || fail "unexpected output: $(output)"

focusWindow 0.5
start=$(date +%s%N)
xdotool key Escape  # XTest: GTK takes no sent key events
# Wine keeps a closed window's X window, unmapped, until the process ends.
windowGone() { ! xdotool search --onlyvisible --name '^Poseling JD$' >/dev/null 2>&1; }
waitUntil "$tenthsToClose" windowGone || fail "the window still shows $tenthsToClose tenths of a second after Esc"
echo "Window gone $((($(date +%s%N) - start) / 1000000)) ms after Esc."
waitUntil $((secondsToEnd * 10)) programEnded || fail "still running $secondsToEnd s after Esc"
exitCode=0
wait "$pid" || exitCode=$?
pid=
[ "$exitCode" -eq 0 ] || fail "exit code $exitCode after Esc"
[ "$(output)" = "$expected" ] || fail "printed more: $(output)"
echo "PASS"
