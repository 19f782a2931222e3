#!/usr/bin/env bash
# The real program on a virtual X server, linked in turn to simulators that
# misbehave (random bytes, no line ends, 1 MiB lines, one byte at a time, cut
# answers and closed connections, no answers, error answers), with mouse and key input in each
# phase. C moves it from one server to the next: each time it reconnects
# within the answer wait and a margin, so it stays responsive. Each server
# that takes the link down while in use (no line ends and no answers: it does
# not answer; cut answers: closed; error answers) is said once; each other
# one is said once it stops (closed). Last comes a well-behaved simulator:
# after C the figure follows the robot again, which Tab, - and Enter on every
# limb show, since each sends one less than the position the program holds
# for that servo. The program quits with exit code 0 on q and prints nothing
# but its help text and the link's own messages.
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
    sed '1,/^Enjoy :)\.$/d' "$work/out" | cut -c 1-200 | head -n 20
    exit 1
}
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended: $1"; }

# Each phase's simulator writes files of its own.
phase=0
nextSimulator() {
    phase=$((phase + 1))
    startSimulator "$work/sim$phase" "$work/simErr$phase" "$@" || fail "simulator $* did not start"
}
closedLine='Disconnected from EZ-Builder: the connection was closed. Press C to reconnect.'
noAnswerLine='Disconnected from EZ-Builder: it does not answer. Press C to reconnect.'
errorLine='Error on line 1: the simulator answers every line with an error (--error)'
# said LINE: how often the program has printed that line; saidMoreThan LINE N.
said() { grep -c -x -F "$1" "$work/out"; }
saidMoreThan() { [ "$(said "$1")" -gt "$2" ]; }
pressC() {
    local before
    before=$(said 'Connected to EZ-Builder.')
    xdotool key --window "$window" c
    waitUntil "$reconnectLimit" saidMoreThan 'Connected to EZ-Builder.' "$before" ||
        fail "no reconnection within $reconnectLimit tenths of a second after C ($*)"
}
# The window's pixels as a checksum; whether it shows a frame other than that.
frameSum() { import -window "$window" rgb:- 2>/dev/null | md5sum; }
frameChangedFrom() { [ "$(frameSum)" != "$1" ]; }
# keyShown KEY: presses the key and waits until the window shows a frame
# other than the one before it, 10 s at most (a bound only a fault reaches,
# also while every exchange waits out its half second). The key wait keeps
# only the last key, so each is waited for before the next.
keyShown() {
    local before
    before=$(frameSum)
    xdotool key --window "$window" "$1"
    waitUntil 100 frameChangedFrom "$before" || fail "$1 did not show ($2)"
}
# Hover, a drag on the left thigh (sent on release), a keyboard edit, a click
# on an empty spot (which ends a keyboard edit that a key left behind), and
# F twice, each shown: the program has handled what came before.
useIt() {
    local x
    for x in 100 200 300 400; do xdotool mousemove --window "$window" "$x" 250; done
    xdotool mousemove --window "$window" 205 260 mousedown 1
    for x in 206 207 206 207; do xdotool mousemove --window "$window" "$x" 260; done
    xdotool mouseup 1
    xdotool key --window "$window" plus minus Return
    xdotool mousemove --window "$window" 540 390 click 1
    keyShown f "$*"
    keyShown f "$*"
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
# the server as no script server, and the link is down when it stops. Of the
# servers after it, those that answer no whole line (no line end, silent)
# are given up as not answering, the one that cuts its answers off closes,
# and the error one takes the link down, all while in use; the others end
# the connection when they stop, which is said then. Each line once.
for options in --no-line-end "--long 1048576" --bytewise --cut --silent --error; do
    stopSimulator
    # shellcheck disable=SC2086
    nextSimulator $options
    case $options in
        --no-line-end | --silent) lost=$noAnswerLine ;;
        --cut) lost=$closedLine ;;
        --error) lost=$errorLine ;;
        *) lost='' ;;
    esac
    lines=$(said "${lost:-$closedLine}")
    pressC "$options"
    useIt "$options"
    if [ -z "$lost" ]; then
        stopSimulator
        lost=$closedLine
    fi
    waitUntil "$reconnectLimit" saidMoreThan "$lost" "$lines" || fail "the loss of $options was not said: $lost"
done

# A well-behaved robot whose every position differs from the start pose.
positions=(100 80 10 170 140 110 40 20 70 80 0 0 95 85 70 0 85 100 65 12 33 44 55 66)
stopSimulator  # the --error server: the link is down already
nextSimulator --positions "$(
    IFS=,
    echo "${positions[*]}"
)"
pressC "well-behaved"
# The figure holds the robot's pose once a read has been answered: a read
# that the simulator has received is over before the next key is handled.
readReceived() { grep -q '^GetServo' "$work/sim$phase"; }
waitUntil 100 readReceived || fail "no read after C"
# 19 selection stops: the 16 limbs and the three view axes (never sent).
steadyFrame() {
    local last='' now
    for _ in $(seq 100); do
        now=$(frameSum)
        [ "$now" = "$last" ] && return 0
        last=$now
        sleep 0.1
    done
    return 1
}
steadyFrame || fail "the figure did not come to rest after C"
for _ in $(seq 19); do
    for key in Tab minus Return; do keyShown "$key" "the selection round"; done
done
sentAtLeast() { [ "$(grep -c '^Servo(' "$work/sim$phase")" -ge "$1" ]; }
waitUntil 100 sentAtLeast 16 || fail "not every limb was sent"
alive "after the selection round"

sent=$(grep '^Servo(' "$work/sim$phase")
[ "$(echo "$sent" | sort -u | wc -l)" -eq 16 ] || fail "expected 16 servos sent, got: ${sent//$'\n'/ }"
while IFS= read -r command; do
    [[ $command =~ ^Servo\(d([0-9]+),(-?[0-9]+)\)$ ]] || fail "malformed command $command"
    port=${BASH_REMATCH[1]} position=${BASH_REMATCH[2]}
    [ "$position" = "$((positions[port] - 1))" ] || fail "$command, but the robot holds ${positions[port]}"
done <<<"$sent"

quitProgram 10 --window "$window" q

# Exactly the link's own lines: the first connection and the server named,
# then each server's reconnection and its loss, and the last reconnection.
label='GetServo(d0) + ","+GetServo(d1)'
for port in $(seq 2 23); do label+="+\",\"+GetServo(d$port)"; done
expected="Connected to the EZ-Builder."
expected+=$'\n'"The server on 127.0.0.1:8080 does not answer like EZ-Builder's script server."
for loss in "$noAnswerLine" "$closedLine" "$closedLine" "$closedLine" "$noAnswerLine"; do
    expected+=$'\n'"Connected to EZ-Builder."$'\n'"$loss"
done
expected+=$'\n'"Connected to EZ-Builder."
expected+=$'\n'"$label caused:"
expected+=$'\n'"$errorLine"
expected+=$'\n'"Connected to EZ-Builder."
printed=$(sed '1,/^Enjoy :)\.$/d' "$work/out")
[ "$printed" = "$expected" ] || {
    diff <(echo "$expected") <(echo "$printed") | cut -c 1-200
    fail "unexpected output"
}
echo "PASS"
