#!/usr/bin/env bash
# Builds and runs Poseling JD's performance measurements, and prints each
# figure with its ratio to its floor and whether its target is met:
#
#   1. bench/poselingBench (Google Benchmark): a pass of the frame loop
#      (framePass, without the window) idle, linked to a still robot and
#      moving, with its heap allocations in every state; the frame work of a
#      changed frame against the draw-only floor, the hover hit test, the
#      servo read against a raw round trip, and the show decision from inputs
#      against from pixels; with the script-server simulator on
#      127.0.0.1:8080;
#   2. tools/perf/measureProgram.sh: the whole program under Xvfb against
#      the bare OpenCV loop: its CPU time idle and linked to a still robot
#      against the key wait alone (the bare loop showing its image once;
#      targets at most 1.1 x and 1.25 x), the X server's CPU time, its frame
#      rate linked to a moving robot, its peak memory, and its start-up time
#      to the first frame on the screen.
#
# Each part ends with the rows of the table of docs/performance.md, filled in.
#
#   tools/perf/runBenchmarks.sh [--bench-only | --program-only]
#
# Environment: BUILD_DIR (default build-perf, configured RelWithDebInfo),
# BENCH_REPETITIONS (10), and PERF_SECONDS, PERF_SETTLE, PERF_ROUNDS,
# PERF_STARTS for the whole-program part (see measureProgram.sh).
#
# Port 8080 of 127.0.0.1 must be free: the simulator takes it, and the
# stand-alone case of the program must find nothing there. When another
# program holds it, the parts that need it are left out, with a message.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
buildDir=${BUILD_DIR:-$root/build-perf}
repetitions=${BENCH_REPETITIONS:-10}

runBench=yes
runProgram=yes
case "${1:-}" in
--bench-only) runProgram=no ;;
--program-only) runBench=no ;;
"") ;;
*)
    echo "usage: $0 [--bench-only | --program-only]" >&2
    exit 2
    ;;
esac

# Configure once, optimised; an existing build directory keeps its settings,
# but a build without optimisation would measure nothing useful.
if [ ! -f "$buildDir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$buildDir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSELING_TESTS=OFF >/dev/null
fi
buildType=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$buildDir/CMakeCache.txt")
case "$buildType" in
Release | RelWithDebInfo) ;;
*)
    echo "$buildDir is configured as '${buildType:-no build type}': measure a Release or RelWithDebInfo build" >&2
    exit 1
    ;;
esac
cmake --build "$buildDir" -j "$(nproc)" --target poselingBench scriptServerSim poselingJD bareLoop frameCounter \
    firstFrameTime

# shellcheck source=../xvfbSession.sh
source "$root/tools/xvfbSession.sh"
simulator=$buildDir/tools/scriptServerSim/scriptServerSim
trap stopSimulator EXIT

busy=no
if portBusy; then
    busy=yes
    echo
    echo "Port 8080 of 127.0.0.1 is in use by another program. Left out: the servo read"
    echo "and the whole-program measurements. Stop that program and run again, or, as"
    echo "root on Linux, run in a private network namespace:"
    echo "  unshare -n sh -c 'ip link set lo up && $0 $*'"
fi

echo
echo "Machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), build $buildType in $buildDir"

if [ "$runBench" = yes ]; then
    benchArgs=(--benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true
        --benchmark_report_aggregates_only=true --benchmark_out="$buildDir/bench/poselingBench.json"
        --benchmark_out_format=json)
    if [ "$busy" = no ]; then
        startSimulator /dev/null "$buildDir/bench/simulator.log" --quiet || true
    else
        benchArgs+=(--benchmark_filter='-^BM_(servoRead|rawRoundTrip)')
    fi
    echo
    "$buildDir/bench/poselingBench" "${benchArgs[@]}"
    stopSimulator
    echo "(load after the benchmarks: $(cut -d' ' -f1-3 /proc/loadavg))"
fi

if [ "$runProgram" = yes ] && [ "$busy" = no ]; then
    echo
    "$here/measureProgram.sh" "$buildDir"
fi
