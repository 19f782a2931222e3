#!/usr/bin/env bash
# Builds the program (only poselingJD: no tests, no benchmarks) against
# OpenCV with its GTK 3 window backend, as tools/opencv/build.sh gtk builds
# and caches it, in BUILD_DIR, and prints the program's path as its last line.
#
#   buildGtkProgram.sh BUILD_DIR
#
# The program is linked with OpenCV's static libraries: it runs without
# LD_LIBRARY_PATH. Exit code 77 (a skip) when GTK's development files are
# missing, except under CI (CI set) or with POSELING_REQUIRE_GTK=1.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${POSELING_JOBS:-$(nproc)}

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
buildDir=$1

if ! pkg-config --exists gtk+-3.0 2>/dev/null; then
    echo "No GTK 3 development files (Debian package libgtk-3-dev)."
    if [ -n "${CI:-}" ] || [ "${POSELING_REQUIRE_GTK:-0}" = 1 ]; then
        exit 1
    fi
    exit 77
fi

prefix=$("$here/build.sh" gtk | tail -n 1)
mkdir -p "$buildDir"
cmake -S "$root" -B "$buildDir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOpenCV_DIR="$prefix/lib/cmake/opencv4" -DPOSELING_TESTS=OFF -DPOSELING_BENCH=OFF >"$buildDir/configure.log" 2>&1 || {
    cat "$buildDir/configure.log"
    exit 1
}
cmake --build "$buildDir" -j "$jobs" --target poselingJD
echo "$buildDir/app/poselingJD"
