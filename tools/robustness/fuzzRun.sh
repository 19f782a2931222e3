#!/usr/bin/env bash
# Fuzzes the link's answer handling (the exchange's line framing and the
# read-all answer) with libFuzzer for a bounded time, starting from the
# committed seed corpus tests/fuzz/corpus. Builds with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in a build folder of its own. Any crash,
# sanitizer report or failed check fails the run; the input that caused it is
# left in BUILD_DIR/artifacts and printed in hex.
#
# Usage: fuzzRun.sh [SECONDS] [BUILD_DIR]   (default: 60 seconds, build-fuzz)
# New inputs that the run finds go to BUILD_DIR/corpus, never into the
# committed corpus.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=${1:-60}
buildDir=${2:-$root/build-fuzz}

command -v clang++ >/dev/null || { echo "FAIL: clang++ is missing (Debian packages clang, libclang-rt-14-dev)"; exit 1; }

# Only the link is needed (no OpenCV); -fsanitize=fuzzer-no-link instruments
# its code for the fuzzer's coverage.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
mkdir -p "$buildDir"
cmake -S "$root" -B "$buildDir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPOSELING_LINK_ONLY=ON -DPOSELING_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" >"$buildDir/configure.log" 2>&1 || {
    cat "$buildDir/configure.log"
    exit 1
}
cmake --build "$buildDir" -j "$(nproc)" --target linkFuzzer

mkdir -p "$buildDir/corpus" "$buildDir/artifacts"
rm -f "$buildDir/artifacts"/*
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
"$buildDir/tests/fuzz/linkFuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$buildDir/artifacts/" \
    "$buildDir/corpus" "$root/tests/fuzz/corpus" >"$buildDir/fuzz.log" 2>&1 || status=1

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$buildDir/artifacts")" ]; then
    tail -n 60 "$buildDir/fuzz.log"
    for artifact in "$buildDir/artifacts"/*; do
        [ -e "$artifact" ] || continue
        echo "=== input that failed: $artifact"
        od -A d -t x1z "$artifact" | head -n 40
    done
    echo "FAIL: the fuzzer found a failing input"
    exit 1
fi
grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done)' "$buildDir/fuzz.log" || true
echo "Fuzzing passed: $seconds s, no failing input"
