#!/usr/bin/env bash
# The real program on a virtual X server, linked in turn to simulators that
# misbehave (random bytes, no line ends, 1 MiB lines, one byte at a time, cut
# answers and closed connections, no answers, error answers), with mouse and key input in each
# phase. C moves it from one server to the next: each time it reconnects
# within the answer wait and a margin, so it stays responsive. Last comes a
# well-behaved simulator: after C the figure follows the robot again, which
# Tab and Enter on every limb show, since each sends the position the
# program holds for that servo. The program quits with exit code 0 on q and
# prints nothing but its help text and the link's own messages.
# Usage: programHostileTest.sh PROGRAM SIMULATOR
set -u
program=$1 simulator=$2
reconnectLimit=30  # tenths of a second: the 500 ms answer wait, twice, and a margin
# shellcheck source=../../tools/xvfbSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfbSession.sh"
runUnderXvfb 800x600 "$0" "$@"

startSession
fail() {
    echo "FAIL: $*"
    echo "--- program output after the help text:"
    sed '1,/^Z - undo, Y - redo\./d' "$work/out" | cut -c 1-200 | head -n 20
    exit 1
}
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended: $1"; }

# Each phase's simulator writes files of its own.
phase=0
nextSimulator() {
    phase=$((phase + 1))
    startSimulator "$work/sim$phase" "$work/simErr$phase" "$@" || fail "simulator $* did not start"
}
reconnects() { grep -c -x 'Connected to EZ-Builder.' "$work/out"; }
closedLine='Disconnected from EZ-Builder: the connection was closed. Press C to reconnect.'
closings() { grep -c -x "$closedLine" "$work/out"; }
closedSince() { [ "$(closings)" -gt "$1" ]; }
reconnectedSince() { [ "$(reconnects)" -gt "$1" ]; }
pressC() {
    local before
    before=$(reconnects)
    xdotool key --window "$window" c
    waitUntil "$reconnectLimit" reconnectedSince "$before" ||
        fail "no reconnection within $reconnectLimit tenths of a second after C ($*)"
}
# Hover, a drag on the left thigh (sent on release), a keyboard edit.
useIt() {
    local x
    for x in 100 200 300 400; do xdotool mousemove --window "$window" "$x" 250; sleep 0.05; done
    xdotool mousemove --window "$window" 205 260
    sleep 0.1
    xdotool mousedown 1
    for x in 206 207 206 205; do xdotool mousemove --window "$window" "$x" 260; sleep 0.05; done
    xdotool mouseup 1
    sleep 0.2
    xdotool key --window "$window" plus
    sleep 0.1
    xdotool key --window "$window" minus Return
    sleep 0.5
    alive "$*"
}

# The first answer's first line (seed 1) holds no number at all.
nextSimulator --garbage 3000 --seed 1
startProgram "$program"
findWindow || fail "no window titled Poseling JD"
waitUntil 50 grep -q -x 'Connected to the EZ-Builder.' "$work/out"
focusWindow
useIt --garbage
waitUntil "$reconnectLimit" grep -q -x "The server on 127.0.0.1:8080 does not answer like EZ-Builder's script server." \
    "$work/out" || fail "the random bytes' server was not named"

# The random bytes hold a line without a single number: the program names
# the server as no script server, and the link is down when it stops. Each
# server after that which still holds the link up when it stops (all but
# --cut, which closes the connection itself, and --error) ends the
# connection: the program says so once, before C.
linkUpAtStop=0
for options in --no-line-end "--long 1048576" --bytewise --cut --silent --error; do
    before=$(closings)
    stopSimulator
    if [ "$linkUpAtStop" = 1 ]; then
        waitUntil "$reconnectLimit" closedSince "$before" || fail "the end of the connection was not said"
    fi
    case $options in --cut | --error) linkUpAtStop=0 ;; *) linkUpAtStop=1 ;; esac
    # shellcheck disable=SC2086
    nextSimulator $options
    pressC "$options"
    useIt "$options"
done

# A well-behaved robot whose every position differs from the start pose.
positions=(100 80 10 170 140 110 40 20 70 80 0 0 95 85 70 0 85 100 65 12 33 44 55 66)
stopSimulator  # the --error server: the link is down already
nextSimulator --positions "$(
    IFS=,
    echo "${positions[*]}"
)"
pressC "well-behaved"
sleep 0.5
# 19 selection stops: the 16 limbs and the three view axes (never sent).
for _ in $(seq 19); do
    xdotool key --window "$window" Tab
    sleep 0.1
    xdotool key --window "$window" Return
    sleep 0.1
done
sleep 0.3
alive "after the selection round"

sent=$(grep '^Servo(' "$work/sim$phase")
[ "$(echo "$sent" | sort -u | wc -l)" -eq 16 ] || fail "expected 16 servos sent, got: ${sent//$'\n'/ }"
while IFS= read -r command; do
    [[ $command =~ ^Servo\(d([0-9]+),(-?[0-9]+)\)$ ]] || fail "malformed command $command"
    port=${BASH_REMATCH[1]} position=${BASH_REMATCH[2]}
    [ "$position" = "${positions[port]}" ] || fail "$command, but the robot holds ${positions[port]}"
done <<<"$sent"

quitProgram 10 --window "$window" q

# Exactly the link's own lines: the first connection, one reconnection per
# server, the end of the connection that --cut closes, and the read that met
# the error answer with that answer.
label='GetServo(d0) + ","+GetServo(d1)'
for port in $(seq 2 23); do label+="+\",\"+GetServo(d$port)"; done
expected="Connected to the EZ-Builder."
expected+=$'\n'"The server on 127.0.0.1:8080 does not answer like EZ-Builder's script server."
for _ in --no-line-end --long --bytewise --cut --silent; do
    expected+=$'\n'"Connected to EZ-Builder."$'\n'"$closedLine"
done
expected+=$'\n'"Connected to EZ-Builder."
expected+=$'\n'"$label caused:"
expected+=$'\n'"Error on line 1: the simulator answers every line with an error (--error)"
expected+=$'\n'"Connected to EZ-Builder."
printed=$(sed '1,/^Z - undo, Y - redo\./d' "$work/out")
[ "$printed" = "$expected" ] || {
    diff <(echo "$expected") <(echo "$printed") | cut -c 1-200
    fail "unexpected output"
}
echo "PASS"
