#!/usr/bin/env bash
# Whole-program measurements of Poseling JD under a virtual X server of its
# own (Xvfb), each case for a fixed number of seconds after a settling time:
#
#   bare     the bare OpenCV loop (tools/perf/bareLoop): a still 550 x 400
#            image shown with the same 10 ms key wait, cv::imshow every pass;
#            the floor every figure is judged against
#   once     the bare loop with --show-once: its image shown in the first
#            pass only, then only the key wait; for reference, the least any
#            loop with this wait can cost
#   idle     Poseling JD with nothing on port 8080 (stand-alone), no input
#   linked   Poseling JD linked to the script-server simulator, whose robot
#            stands still: one read-all exchange every frame
#   moving   the same with the simulator's servos sweeping (--move), so that
#            the figure changes from frame to frame
#
# For each case: the process's CPU time (all its threads, as the scheduler
# counts it in /proc/PID/task/*/schedstat) over the window, the X server's CPU time over the same window, the frames
# per second, and the peak resident memory (VmHWM). Frames are counted from
# outside by a preloaded cv::waitKey (tools/perf/frameCounter), one key wait
# per frame; with the link up the simulator's count of read-all lines is
# shown beside it. The cases run in turn, round after round, in the opposite
# order every other round; the summary takes the median of the rounds and
# prints the ratios and the targets.
#
# Then the start-up: the time from starting the process to its first frame
# on the screen (tools/perf/firstFrame), the idle program and the bare loop
# in turn, the order alternated, PERF_STARTS times each.
#
#   measureProgram.sh BUILD_DIR
#
# Settings (environment): PERF_SECONDS (10), PERF_SETTLE (3), PERF_ROUNDS (5),
# PERF_STARTS (11). Needs Xvfb, and nothing listening on port 8080 of
# 127.0.0.1 (the idle case must find no server, the linked ones start their
# own).
set -euo pipefail

# shellcheck source=../xvfbSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xvfbSession.sh"

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
buildDir=$(cd "$1" && pwd)
seconds=${PERF_SECONDS:-10}
settle=${PERF_SETTLE:-3}
rounds=${PERF_ROUNDS:-5}
starts=${PERF_STARTS:-11}

program=$buildDir/app/poselingJD
bareLoop=$buildDir/tools/perf/bareLoop/bareLoop
counterLibrary=$buildDir/tools/perf/frameCounter/libframeCounter.so
simulator=$buildDir/tools/scriptServerSim/scriptServerSim
firstFrameTime=$buildDir/tools/perf/firstFrame/firstFrameTime
for f in "$program" "$bareLoop" "$counterLibrary" "$simulator" "$firstFrameTime"; do
    [ -e "$f" ] || { echo "missing $f: build the targets poselingJD bareLoop frameCounter scriptServerSim firstFrameTime" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed (Debian package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfbPid=""

# On exit, also from inside measureCase: its program and simulator (pid and
# simPid), then the X server.
cleanup() {
    stopProgram
    stopSimulator
    endProcess xvfbPid
    rm -rf "$work"
}
trap cleanup EXIT

clockTicks=$(getconf CLK_TCK)

# The CPU time of a process so far, in nanoseconds: the scheduler's count for
# each of its threads. /proc/PID/stat counts user and system time in clock
# ticks of 10 ms, a tenth of a per cent of a core over 10 s, which is near a
# tenth of what the key wait alone costs on a quiet machine; it serves where
# the kernel keeps no schedstat. (Its fields are counted after the command
# name, which stands in parentheses.)
cpuNanoseconds() {
    if [ -e "/proc/$1/schedstat" ]; then
        cat "/proc/$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.0f\n", ns }'
    else
        sed 's/.*) //' "/proc/$1/stat" | awk -v hz="$clockTicks" '{ printf "%.0f\n", ($12 + $13) * 1e9 / hz }'
    fi
}

frameCount() {
    od -An -tu8 -N8 "$1" 2>/dev/null | tr -d ' ' || echo 0
}

nowNanoseconds() {
    date +%s%N
}

# measureCase ROUND NAME ROBOT EXECUTABLE [ARGUMENT...]: adds one line of
# figures to the results and shows it; ROBOT is none (no server on the
# port), still or moving (the simulator, with --move for moving). The line:
# round name cpuPercent xvfbCpuPercent framesPerSecond readsPerSecond peakKilobytes
measureCase() {
    local round=$1 name=$2 robot=$3 exe=$4
    shift 4
    local counter=$work/frames.$name simLines=$work/sim.$name withLink=no simOptions=()
    rm -f "$counter"
    : >"$simLines"
    if [ "$robot" != none ]; then
        withLink=yes
        [ "$robot" = moving ] && simOptions=(--move)
        startSimulator "$simLines" "$work/simErr.$name" "${simOptions[@]}" ||
            { echo "the simulator did not start:" >&2; cat "$work/simErr.$name" >&2; exit 1; }
    fi

    DISPLAY=$display POSELING_FRAME_COUNTER=$counter LD_PRELOAD=$counterLibrary "$exe" "$@" >"$work/out.$name" 2>&1 &
    local pid=$!
    sleep "$settle"
    kill -0 "$pid" 2>/dev/null || { echo "$name: the program ended early:" >&2; cat "$work/out.$name" >&2; exit 1; }
    if [ "$exe" = "$program" ]; then
        if [ "$withLink" = yes ] && ! grep -q "^Connected to the EZ-Builder.$" "$work/out.$name"; then
            echo "$name: the program did not connect to the simulator" >&2
            exit 1
        fi
        if [ "$withLink" = no ] && ! grep -q "^Not Connected to EZ-Builder." "$work/out.$name"; then
            echo "$name: the program found a server on port 8080; the stand-alone case needs none" >&2
            exit 1
        fi
    fi

    local c0 x0 f0 t0 l0 c1 x1 f1 t1 l1 peak
    c0=$(cpuNanoseconds "$pid"); x0=$(cpuNanoseconds "$xvfbPid"); f0=$(frameCount "$counter")
    l0=$(grep -c '^GetServo' "$simLines" || true); t0=$(nowNanoseconds)
    sleep "$seconds"
    c1=$(cpuNanoseconds "$pid"); x1=$(cpuNanoseconds "$xvfbPid"); f1=$(frameCount "$counter")
    l1=$(grep -c '^GetServo' "$simLines" || true); t1=$(nowNanoseconds)
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")

    stopProgram
    stopSimulator

    awk -v r="$round" -v n="$name" -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v f="$((f1 - f0))" -v l="$((l1 - l0))" \
        -v t="$((t1 - t0))" -v peak="$peak" -v link="$withLink" 'BEGIN {
        s = t / 1e9
        printf "%s %s %.2f %.2f %.1f %s %d\n", r, n, 100 * c / 1e9 / s, 100 * x / 1e9 / s, f / s, link == "yes" ? sprintf("%.1f", l / s) : "-", peak
    }' >>"$results"
    tail -n 1 "$results" | awk '{ printf "%-7s %-6s %9s %9s %8s %9s %10s\n", $1, $2, $3, $4, $5, $6, $7 }'
}

startXvfb
echo "Whole program under Xvfb $display: $rounds round(s) of $seconds s per case after $settle s to settle"
loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
echo "load before: $loadBefore on $(nproc) cores"
if portBusy; then
    echo "port 8080 of 127.0.0.1 is in use by another program: the whole-program cases need it free" >&2
    exit 3
fi

results=$work/results
: >"$results"
printf '%-7s %-6s %9s %9s %8s %9s %10s\n' round case "CPU %" "Xvfb %" fps "reads/s" "peak kB"
for r in $(seq "$rounds"); do
    # The order turns round every other round, so that a load that grows or
    # falls during the run weighs on no case more than on another.
    if [ $((r % 2)) -eq 1 ]; then
        measureCase "$r" bare none "$bareLoop"
        measureCase "$r" idle none "$program"
        measureCase "$r" linked still "$program"
        measureCase "$r" moving moving "$program"
        measureCase "$r" once none "$bareLoop" --show-once
    else
        measureCase "$r" once none "$bareLoop" --show-once
        measureCase "$r" moving moving "$program"
        measureCase "$r" linked still "$program"
        measureCase "$r" idle none "$program"
        measureCase "$r" bare none "$bareLoop"
    fi
done

# Start-up to the first frame, the program and the bare loop in turn.
startTime() {
    DISPLAY=$display "$firstFrameTime" "$1" 2>>"$work/starts.log" || {
        echo "no first frame from $1:" >&2
        cat "$work/starts.log" >&2
        exit 1
    }
}
startTimes=$work/starts
: >"$startTimes"
echo
printf '%-7s %12s %12s\n' start "program ms" "bare ms"
for s in $(seq "$starts"); do
    if [ $((s % 2)) -eq 1 ]; then
        p=$(startTime "$program")
        b=$(startTime "$bareLoop")
    else
        b=$(startTime "$bareLoop")
        p=$(startTime "$program")
    fi
    echo "$s $p $b" >>"$startTimes"
    printf '%-7s %12s %12s\n' "$s" "$p" "$b"
done
loadAfter=$(cut -d' ' -f1-3 /proc/loadavg)
echo "load after: $loadAfter"

# Each ratio is taken within a round (or a pair of starts), between cases
# measured one right after the other, so that a change of the machine's load
# between rounds does not enter it; the summary shows the median over the
# rounds.
awk '
function median(list,   i, j, t, a, n) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++)
        for (j = i + 1; j <= n; j++)
            if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function verdict(met) { return met ? "met" : "MISSED" }
FNR == 1 { file++ }
file == 1 {
    rounds[$1] = 1
    cpu[$1, $2] = $3; xv[$1, $2] = $4; fps[$1, $2] = $5; peak[$1, $2] = $7
    all[$2, "cpu"] = all[$2, "cpu"] " " $3; all[$2, "xv"] = all[$2, "xv"] " " $4
    all[$2, "fps"] = all[$2, "fps"] " " $5; all[$2, "peak"] = all[$2, "peak"] " " $7
}
file == 2 {
    programStarts = programStarts " " $2; bareStarts = bareStarts " " $3
    startRatios = startRatios " " $2 / $3
}
END {
    n = 0
    for (r in rounds) {
        n++
        idleRatios = idleRatios " " cpu[r, "idle"] / cpu[r, "bare"]
        linkedRatios = linkedRatios " " cpu[r, "linked"] / cpu[r, "bare"]
        idleToOnce = idleToOnce " " cpu[r, "idle"] / cpu[r, "once"]
        linkedToOnce = linkedToOnce " " cpu[r, "linked"] / cpu[r, "once"]
        xvfbRatios = xvfbRatios " " xv[r, "idle"] / xv[r, "bare"]
        fpsRatios = fpsRatios " " fps[r, "moving"] / fps[r, "bare"]
        peakRatios = peakRatios " " peak[r, "idle"] / peak[r, "bare"]
        onceRatios = onceRatios " " cpu[r, "once"] / cpu[r, "bare"]
    }
    printf "\nWhole program (medians over %d round(s); ratios taken within each round)\n", n
    printf "  bare loop: CPU %.2f %% of one core, X server %.2f %%, %.1f passes per second\n",
        median(all["bare", "cpu"]), median(all["bare", "xv"]), median(all["bare", "fps"])
    printf "  the key wait alone (bare loop, image shown once): CPU %.2f %%, %.3f x the bare loop (the floor below)\n",
        median(all["once", "cpu"]), median(onceRatios)
    # The CPU targets stand against the key wait alone, which every loop
    # with this wait pays and which grows with the load of the machine; against
    # the bare loop the same program reads differently on every machine.
    printf "  CPU time, idle program         %6.2f %% of one core (%.3f x the bare loop)\n",
        median(all["idle", "cpu"]), median(idleRatios)
    idleRatio = median(idleToOnce)
    printf "    ratio to the key wait alone %.3f x, target at most 1.1 x: %s\n", idleRatio, verdict(idleRatio <= 1.1)
    printf "  CPU time, linked, still robot  %6.2f %% of one core (%.3f x the bare loop)\n",
        median(all["linked", "cpu"]), median(linkedRatios)
    linkedRatio = median(linkedToOnce)
    printf "    ratio to the key wait alone %.3f x, target at most 1.25 x: %s\n", linkedRatio, verdict(linkedRatio <= 1.25)
    printf "  X server CPU, idle program     %6.2f %% of one core (linked %.2f %%, moving %.2f %%)\n",
        median(all["idle", "xv"]), median(all["linked", "xv"]), median(all["moving", "xv"])
    r = median(xvfbRatios)
    printf "    ratio to the bare loop %.3f x, target at most 0.5 x: %s\n", r, verdict(r <= 0.5)
    printf "  frames per second, moving robot %5.1f (CPU %.2f %% of one core; idle %.1f, still robot %.1f)\n",
        median(all["moving", "fps"]), median(all["moving", "cpu"]), median(all["idle", "fps"]), median(all["linked", "fps"])
    r = median(fpsRatios)
    printf "    ratio to the bare loop %.3f x, target at least 0.95 x: %s\n", r, verdict(r >= 0.95)
    printf "  peak memory (VmHWM): idle %.1f MiB, linked %.1f MiB, bare loop %.1f MiB (idle %.3f x the bare loop)\n",
        median(all["idle", "peak"]) / 1024, median(all["linked", "peak"]) / 1024, median(all["bare", "peak"]) / 1024, median(peakRatios)
    printf "\nStart-up to the first frame on the screen (medians over %d start(s) each)\n", split(startRatios, unused, " ")
    printf "  idle program %.1f ms, bare loop %.1f ms\n", median(programStarts), median(bareStarts)
    startRatio = median(startRatios)
    printf "    ratio %.3f x, target at most 1.1 x: %s\n", startRatio, verdict(startRatio <= 1.1)

    printf "\nRows for the table of docs/performance.md (load average %s before, %s after):\n", loadBefore, loadAfter
    once = median(all["once", "cpu"]); bare = median(all["bare", "cpu"])
    printf "| CPU time, idle program | %.2f %% of a core (%.2f x the bare loop'"'"'s %.2f %%) | %.2f %% (the key wait alone) | %.3f x | ≤ 1.1 x |\n",
        median(all["idle", "cpu"]), median(idleRatios), bare, once, idleRatio
    printf "| CPU time, linked to a still robot | %.2f %% of a core (%.2f x the bare loop) | %.2f %% (the key wait alone) | %.3f x | ≤ 1.25 x |\n",
        median(all["linked", "cpu"]), median(linkedRatios), once, linkedRatio
    printf "| X server CPU time, idle program | %.2f %% | %.2f %% (bare loop) | %.3f x | ≤ 0.5 x |\n",
        median(all["idle", "xv"]), median(all["bare", "xv"]), median(xvfbRatios)
    printf "| Frames per second, linked to a moving robot | %.1f | %.1f (bare loop passes) | %.3f x | ≥ 0.95 x |\n",
        median(all["moving", "fps"]), median(all["bare", "fps"]), median(fpsRatios)
    printf "| Start-up to the first frame on the screen | %.0f ms | %.0f ms (bare loop) | %.3f x | ≤ 1.1 x |\n",
        median(programStarts), median(bareStarts), startRatio
    printf "| Peak memory | %.1f MiB | %.1f MiB (bare loop) | %.2f x | |\n",
        median(all["idle", "peak"]) / 1024, median(all["bare", "peak"]) / 1024, median(peakRatios)
    printf "| Floor of the two CPU figures: the key wait alone | %.2f %% of a core | %.2f %% (bare loop) | %.2f x | |\n",
        once, bare, median(onceRatios)
}' loadBefore="$loadBefore" loadAfter="$loadAfter" "$results" "$startTimes"
