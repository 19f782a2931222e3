#!/usr/bin/env bash
# Soak: the whole program on a virtual X server, linked to the script-server
# simulator with moving servos, driven by scripted mouse and key input (hover,
# drags, + - Tab Enter F U D C) for a bounded time. Passes when the program
# never crashes and quits with exit code 0 on q, the frame loop never stalls
# (the simulator keeps receiving the per-frame reads: no gap longer than the
# answer wait plus a margin while no edit is in progress), its memory stays
# flat (resident size grows by less than 1 MiB after the first 10 seconds),
# and it prints nothing but the help text and the link's connection lines.
#
# Usage: soakRun.sh [PROGRAM SIMULATOR [SECONDS]]
#   (defaults: the program and the simulator of build/, 120 seconds; for a
#   longer soak by hand, say 3600 seconds, or set SOAK_SECONDS)
#   SOAK_STALL_MS   the longest gap allowed between reads (default 1000:
#                   the 500 ms answer wait plus a margin for a busy machine)
#   SOAK_KEEP=1     keep the work folder (logs, memory samples) afterwards
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=${1:-$root/build/app/poselingJD}
simulator=${2:-$root/build/tools/scriptServerSim/scriptServerSim}
seconds=${3:-${SOAK_SECONDS:-120}}
stallLimitMs=${SOAK_STALL_MS:-1000}
warmUpSeconds=10
growthLimitKb=1024

# shellcheck source=../xvfbSession.sh
source "$root/tools/xvfbSession.sh"
runUnderXvfb 1024x768 "$0" "$@"

work=$(mktemp -d)
simPid='' pid='' monitorPid=''
# Waits for each process it stops, so that the port is free afterwards.
cleanup() {
    endProcess monitorPid
    stopProgram
    stopSimulator
    if [ -n "${SOAK_KEEP:-}" ]; then echo "Soak files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- program output after the help text:"
    sed '1,/^Z - undo, Y - redo\./d' "$work/out" | head -n 20
    echo "--- program errors:"
    head -n 40 "$work/err"
    exit 1
}
nowMs() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# The simulator appends what it receives to a file that the monitor empties
# now and then (after counting its lines), so that a long soak stays small.
: >"$work/sim"
startSimulator "$work/sim" "$work/simErr" --move || fail "the simulator did not start: $(cat "$work/simErr")"

startProgram "$program"
findWindow || fail "no window titled Poseling JD"
# The window opens just before the first connection attempt.
waitUntil 100 grep -q '^Connected to the EZ-Builder\.$' "$work/out" || fail "not connected at start"
startMs=$(nowMs)
endMs=$((startMs + seconds * 1000))

# The monitor: every 50 ms whether the simulator received more, every second
# the program's resident size. A gap counts only while no edit is in
# progress (the driver holds the file "editing" during each edit).
monitor() {
    local last now size gap lastSize=0 reads=0 sends=0 maxGap=0 nextSample
    last=$(nowMs)
    nextSample=$last
    while :; do
        now=$(nowMs)
        size=$(stat -c %s "$work/sim")
        # The gap since the last growth seen (to within one look).
        if [ -e "$work/editing" ]; then
            gap=0
            last=$now
        else
            gap=$((now - last))
            [ "$size" -ne "$lastSize" ] && last=$now
        fi
        lastSize=$size
        if [ "$gap" -gt "$maxGap" ]; then
            maxGap=$gap
            echo "$maxGap" >"$work/maxGap"
            [ "$maxGap" -gt "$stallLimitMs" ] && echo "$(((now - startMs) / 1000)) s: no read for $maxGap ms" >>"$work/stalls"
        fi
        if [ "$size" -gt 16000000 ]; then
            reads=$((reads + $(grep -c '^GetServo' "$work/sim")))
            sends=$((sends + $(grep -c '^Servo(' "$work/sim")))
            echo "$reads $sends" >"$work/counted"
            : >"$work/sim"
            lastSize=0
        fi
        if [ "$now" -ge "$nextSample" ]; then
            echo "$(((now - startMs) / 1000)) $(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null)" \
                >>"$work/rss"
            nextSample=$((nextSample + 1000))
        fi
        sleep 0.05
    done
}
echo 0 >"$work/maxGap"
echo "0 0" >"$work/counted"
monitor &
# shellcheck disable=SC2034 # ended by endProcess, which takes its name
monitorPid=$!

# The input. Every edit is ended (mouse release or Enter) and undone by its
# opposite, so that the figure stays near its pose and its limbs where the
# drags expect them: the left thigh and foot, the neck, the right thigh, the
# view axes (the simulator sweeps the arms and the right shin).
pause() { sleep "${1:-0.15}"; }
move() { xdotool mousemove --window "$window" "$1" "$2"; }
key() { xdotool key --window "$window" "$@"; }
beginEdit() { touch "$work/editing"; }
endEdit() { pause 0.1; rm -f "$work/editing"; }
limbs=("205 260" "180 320" "231 100" "257 240" "40 35")
limbIndex=0

hoverSweep() {
    local x y
    for y in 60 140 220 300 380; do
        for x in 30 120 210 300 390 480; do
            move "$x" "$y"
            pause 0.03
        done
    done
}
drag() {
    local x y i
    read -r x y <<<"${limbs[limbIndex]}"
    limbIndex=$(((limbIndex + 1) % ${#limbs[@]}))
    move "$x" "$y"
    pause
    beginEdit
    xdotool mousedown 1
    pause
    for i in 1 2 3 4 5; do move $((x + i)) "$y"; pause 0.05; done
    for i in 4 3 2 1 0; do move $((x + i)) "$y"; pause 0.05; done
    xdotool mouseup 1
    endEdit
}
# Two edits that each change the joint, so that each sends its command: a
# step up ended by Enter, then a step down ended by Enter. (The drags and
# the selections end where they began and send nothing.)
plusMinus() {
    beginEdit
    key plus
    pause
    key minus
    pause
    key equal
    pause
    key Return
    endEdit
    pause
    beginEdit
    key minus
    pause
    key Return
    endEdit
}
selection() {
    local k
    for k in Tab Tab BackSpace grave asciitilde Tab; do
        beginEdit
        key "$k"
        pause 0.1
        key Return
        endEdit
    done
}
grid() {
    key f
    pause
    key F
    pause
    key u u U
    pause
    key d D d
    pause
}
reconnect() {
    key c
    pause 0.5
    key C
    pause 0.5
}
actions=(hoverSweep drag plusMinus drag selection grid drag hoverSweep reconnect)

focusWindow

# A line every 30 s, so that a long soak is never silent for long.
round=0 nextReportMs=$((startMs + 30000))
while [ "$(nowMs)" -lt "$endMs" ]; do
    "${actions[round % ${#actions[@]}]}"
    round=$((round + 1))
    if [ "$(nowMs)" -ge "$nextReportMs" ]; then
        echo "Soak: $(((nextReportMs - startMs) / 1000)) s of $seconds"
        nextReportMs=$((nextReportMs + 30000))
    fi
    kill -0 "$pid" 2>/dev/null || {
        wait "$pid"
        rc=$?
        pid=
        fail "the program ended during the soak, exit code $rc"
    }
    kill -0 "$simPid" 2>/dev/null || fail "the simulator ended during the soak"
    [ -s "$work/stalls" ] && fail "the frame loop stalled: $(head -n 3 "$work/stalls")"
done
pause 1

endProcess monitorPid
[ -s "$work/stalls" ] && fail "the frame loop stalled: $(head -n 3 "$work/stalls")"

quitProgram 10 --window "$window" q

# Nothing printed after the help text and the keys line but the connection lines
# of the start and of C.
grep -q -x 'Enjoy :).' "$work/out" || fail "no help text"
unexpected=$(sed '1,/^Z - undo, Y - redo\./d' "$work/out" |
    grep -v -x -e 'Connected to the EZ-Builder.' -e 'Connected to EZ-Builder.')
[ -z "$unexpected" ] || fail "unexpected output: $(echo "$unexpected" | head -n 5)"
[ "$(grep -c -x 'Connected to EZ-Builder.' "$work/out")" -ge 2 ] || fail "C did not reconnect"

read -r reads sends <"$work/counted"
reads=$((reads + $(grep -c '^GetServo' "$work/sim")))
sends=$((sends + $(grep -c '^Servo(' "$work/sim")))
[ "$reads" -ge "$seconds" ] || fail "only $reads reads in $seconds s"
[ "$sends" -gt 0 ] || fail "no edit reached the simulator"

# Memory: the samples after the warm-up must stay within 1 MiB of the first.
growth=$(awk -v warm="$warmUpSeconds" '$2 != "" && $1 >= warm {
        if (base == "") base = $2
        if ($2 - base > max) max = $2 - base
        last = $2 - base
    } END { if (base == "") print "none"; else printf "%d %d %d\n", base, max, last }' "$work/rss")
[ "$growth" != "none" ] || fail "no memory samples after the warm-up"
read -r baseKb maxGrowthKb lastGrowthKb <<<"$growth"

echo "Soak: $seconds s, $round input rounds, $reads reads, $sends servo commands sent," \
    "longest gap between reads $(cat "$work/maxGap") ms (limit $stallLimitMs)," \
    "resident size after ${warmUpSeconds} s $baseKb kB, largest growth $maxGrowthKb kB, at the end $lastGrowthKb kB"
[ "$maxGrowthKb" -lt "$growthLimitKb" ] || fail "memory grew by $maxGrowthKb kB after the warm-up"
echo "PASS"
