#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite, then the
# robustness runs: the tests again under the sanitizers, then two minutes of
# soak with a minute of fuzzing beside it. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh test

# OpenCV for Windows and for GTK 3, which the Windows and GTK builds of the
# program use: built once (docs/testing.md says how long), then taken
# from a cache outside the clone. Before anything that is timed. Its stages
# and the build's percentage go to standard error (silent when cached); only
# the prefix, on standard output, is dropped.
tools/opencv/build.sh windows >/dev/null
tools/opencv/build.sh gtk >/dev/null

# Each stage runs even when an earlier one failed, so that one run shows
# every failure. A stage silent for 30 s (a test that builds for minutes
# shows nothing until it ends) gets a line that it is still running.
stages=0 failed=()
stage() {
    local name=$1
    shift
    stages=$((stages + 1))
    echo "=== $name"
    withHeartbeat "$name" "$@" || failed+=("$name")
}
suite() {
    (cd "$buildDir" && ctest --output-on-failure -j "$(nproc)") || {
        echo "The suite's full log: $buildDir/Testing/Temporary/LastTest.log"
        return 1
    }
}
stage tests suite
stage sanitizers tools/robustness/sanitizerRun.sh
# The fuzzing takes one core for its minute while the soak mostly waits
# through its two: the fuzzing runs beside the soak, its lines kept until the
# soak's are out.
fuzzLines=$(mktemp)
tools/robustness/fuzzRun.sh 60 >"$fuzzLines" 2>&1 &
fuzzing=$!
trap 'kill "$fuzzing" 2>/dev/null || true; rm -f "$fuzzLines"' EXIT
stage soak tools/robustness/soakRun.sh "$buildDir/app/poselingJD" "$buildDir/tools/scriptServerSim/scriptServerSim" 120
# Waited for here: a stage runs in a subshell, which cannot wait for it.
fuzzStatus=0
wait "$fuzzing" || fuzzStatus=$?
fuzzResult() {
    cat "$fuzzLines"
    return "$fuzzStatus"
}
stage fuzzing fuzzResult

echo "Stages: $((stages - ${#failed[@]})) passed, ${#failed[@]} failed${failed[*]:+ (${failed[*]})}"
[ ${#failed[@]} -eq 0 ]
