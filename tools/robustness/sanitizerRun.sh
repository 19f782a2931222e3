#!/usr/bin/env bash
# The unit and integration tests under AddressSanitizer (with LeakSanitizer)
# and UndefinedBehaviorSanitizer. Builds the libraries, the test programs and
# the programs the tests start (the program itself, the simulator, ...) in a
# build folder of their own, runs them with ctest, and fails on any failed
# test and on any sanitizer report: every report goes to a file, so that one
# from a process whose exit code no test reads (a server stopped by a signal)
# fails the run as well.
#
# Usage: sanitizerRun.sh [BUILD_DIR]      (default: build-asan in the repository)
# SANITIZER_SKIP: tests left out, as a ctest regular expression. By default
# only the builds of their own that some tests make, with other compilers or
# libraries and nothing built with the sanitizers: the Windows cross build
# under wine (windows.*) and the program against OpenCV with GTK (gtk.*),
# with the tests that run those programs (e2e.windows.*, e2e.gtk.*,
# hostile.windows.*, hostile.gtk.*), and the Debian package (debian.*), which
# holds the program that app.* starts; the other window tests (app.*,
# e2e.qt.*, hostile.qt.*, ...) run the program and the simulator built with
# the sanitizers.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
buildDir=${1:-$root/build-asan}
skip=${SANITIZER_SKIP:-^((e2e\.|hostile\.)?(windows|gtk)|debian)\.}
jobs=$(nproc)

# clang, whose UndefinedBehaviorSanitizer writes its reports to log_path as
# AddressSanitizer does (GCC's writes them to standard error only).
command -v clang++ >/dev/null || { echo "FAIL: clang++ is missing (Debian packages clang, libclang-rt-14-dev)"; exit 1; }
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
mkdir -p "$buildDir"
cmake -S "$root" -B "$buildDir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    >"$buildDir/configure.log" 2>&1 || {
    cat "$buildDir/configure.log"
    exit 1
}

# Only what the chosen tests run: the test programs (listed as <target>_NOT_BUILT
# until built) and every program of this build that a test's command names
# (read from the test files too, since ctest shows no command whose program
# is not built yet).
cd "$buildDir"
known=$(cmake --build . --target help | sed -n 's/^\.\.\. \([A-Za-z0-9_]*\).*/\1/p')
wanted=$({
    ctest -N -E "$skip" | sed -n 's/.*Test *#[0-9]*: \(.*\)_NOT_BUILT$/\1/p'
    {
        ctest -N -V -E "$skip" | grep 'Test command:'
        find . -name CTestTestfile.cmake -exec grep -h '^add_test(' {} + |
            sed 's/^add_test(\[*=*\[*\([^] ]*\)/\1 /' | grep -v -E "$skip"
    } | grep -o "$buildDir/[^\" ]*" | xargs -r -n 1 basename
} | sort -u | grep -x -F -f <(echo "$known") || true)
mapfile -t targets <<<"$wanted"
echo "Sanitizer build of: ${targets[*]}"
cmake --build . -j "$jobs" --target "${targets[@]}"

reports="$buildDir/sanitizerReports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$root/tools/robustness/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"

status=0
ctest --output-on-failure -j "$jobs" -E "$skip" || status=1

if [ -n "$(ls -A "$reports")" ]; then
    for report in "$reports"/*; do
        echo "=== sanitizer report $(basename "$report")"
        cat "$report"
    done
    echo "FAIL: the sanitizers reported the errors above"
    status=1
fi
exit $status
