#!/usr/bin/env bash
# The real program on a virtual X server, linked in turn to simulators that
# misbehave (random bytes, no line ends, 1 MiB lines, one byte at a time, cut
# answers, no answers, error answers), with mouse and key input in each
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

if [ -z "${POSELING_IN_XVFB:-}" ]; then
    POSELING_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$@"
fi

work=$(mktemp -d)
simPid='' pid=''
# Waits for each process it stops, so that the port is free for the next test.
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid"
    [ -n "$simPid" ] && kill "$simPid" 2>/dev/null && wait "$simPid"
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- program output after the help text:"
    sed '1,/^Enjoy :)\.$/d' "$work/out" | cut -c 1-200 | head -n 20
    exit 1
}
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended: $1"; }

phase=0
startSimulator() {
    phase=$((phase + 1))
    "$simulator" "$@" >"$work/sim$phase" 2>"$work/simErr$phase" &
    simPid=$!
    for _ in $(seq 50); do grep -q listening "$work/simErr$phase" && break; sleep 0.1; done
    grep -q listening "$work/simErr$phase" || fail "simulator $* did not start"
}
stopSimulator() {
    kill "$simPid"
    wait "$simPid"
    simPid=
}
reconnects() { grep -c -x 'Connected to EZ-Builder.' "$work/out"; }
pressC() {
    local before
    before=$(reconnects)
    xdotool key --window "$window" c
    for _ in $(seq "$reconnectLimit"); do [ "$(reconnects)" -gt "$before" ] && return 0; sleep 0.1; done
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

startSimulator --garbage 3000
"$program" >"$work/out" 2>"$work/err" &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^Poseling JD$' | head -n 1)
[ -n "$window" ] || fail "no window titled Poseling JD"
for _ in $(seq 50); do grep -q -x 'Connected to the EZ-Builder.' "$work/out" && break; sleep 0.1; done
# Keys reach the window once it has the focus: a click on an empty spot.
xdotool mousemove --window "$window" 540 390 click 1
sleep 0.3
useIt --garbage

for options in --no-line-end "--long 1048576" --bytewise --cut --silent --error; do
    stopSimulator
    # shellcheck disable=SC2086
    startSimulator $options
    pressC "$options"
    useIt "$options"
done

# A well-behaved robot whose every position differs from the start pose.
positions=(100 80 10 170 140 110 40 20 70 80 0 0 95 85 70 0 85 100 65 12 33 44 55 66)
stopSimulator
startSimulator --positions "$(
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

xdotool key --window "$window" q
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running 10 s after q"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "exit code $rc after q"

# Exactly the link's own lines: the first connection, one reconnection per
# server, and the read that met the error answer with that answer.
label='GetServo(d0) + ","+GetServo(d1)'
for port in $(seq 2 23); do label+="+\",\"+GetServo(d$port)"; done
expected="Connected to the EZ-Builder."
for _ in $(seq 6); do expected+=$'\n'"Connected to EZ-Builder."; done
expected+=$'\n'"$label caused:"
expected+=$'\n'"Error on line 1: the simulator answers every line with an error (--error)"
expected+=$'\n'"Connected to EZ-Builder."
printed=$(sed '1,/^Enjoy :)\.$/d' "$work/out")
[ "$printed" = "$expected" ] || {
    diff <(echo "$expected") <(echo "$printed") | cut -c 1-200
    fail "unexpected output"
}
echo "PASS"
