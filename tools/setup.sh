#!/usr/bin/env bash
# Installs what is missing (Debian or Ubuntu), then configures and builds.
# Sourced with the mode by run.sh and test.sh:
#   source tools/setup.sh run    tools/runPackages.txt; builds the program
#                                and the simulator only
#   source tools/setup.sh test   tools/runPackages.txt and
#                                tools/testPackages.txt; builds everything,
#                                the tests and benchmarks included
# Both share one build folder: run keeps the options of a folder that is
# already configured (a test build stays one), test turns the tests and
# benchmarks on. Idempotent: a second run installs nothing, rebuilds only
# what changed, and says nothing when nothing was missing.
# POSELING_BUILD_DIR: the build folder (default: build in the repository).
set -euo pipefail

setupMode=${1:-}
if [ "$setupMode" != run ] && [ "$setupMode" != test ]; then
    echo "Usage: source tools/setup.sh run|test" >&2
    exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
buildDir=${POSELING_BUILD_DIR:-$root/build}

# What the first build of this mode takes, for the one line said before it.
if [ "$setupMode" = run ]; then
    firstBuildTime="a few minutes"
else
    firstBuildTime="several minutes"
fi

wantedPackages() {
    local lists=("$root/tools/runPackages.txt")
    if [ "$setupMode" = test ]; then
        lists+=("$root/tools/testPackages.txt")
    fi
    cat "${lists[@]}" | grep -v -E '^\s*(#|$)'
}

installMissing() {
    local wanted missing=()
    wanted=$(wantedPackages)
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This set-up installs with apt-get on Debian or Ubuntu, which this system lacks."
        echo "Install these (or your system's equivalents) by hand, then build with CMake:"
        echo "  a C++17 compiler, make, CMake, pkg-config and OpenCV 4 (core, imgproc, highgui);"
        if [ "$setupMode" = test ]; then
            echo "  for the tests also GoogleTest, Google Benchmark, Xvfb, xdotool, x11-utils,"
            echo "  ImageMagick, clang, the mingw-w64 cross compiler and wine."
        fi
        echo "Debian names: ${wanted//$'\n'/ }"
        exit 1
    fi
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ -f "$buildDir/CMakeCache.txt" ]; then
        echo "Installing with apt-get: ${missing[*]}"
    else
        echo "First run: installing ${missing[*]} with apt-get, then building (the first build takes $firstBuildTime)."
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || {
            echo "Not root and no sudo: install ${missing[*]} as root."
            exit 1
        }
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    announcedBuild=1
}

# True when the configured build has the boolean option on.
optionOn() {
    local value
    value=$(sed -n "s/^$1:BOOL=//p" "$buildDir/CMakeCache.txt")
    case "${value^^}" in
        ON | TRUE | YES | Y | 1) return 0 ;;
        *) return 1 ;;
    esac
}

# The build's progress without the lines of targets that were already up to
# date, so that a build with nothing to do prints nothing.
withoutUpToDateLines() {
    grep --line-buffered -v -E '^(\[ *[0-9]+%\] Built target |Consolidate compiler generated dependencies of target |ninja: no work to do)' ||
        true
}

configureAndBuild() {
    local options=() targets=()
    if [ ! -f "$buildDir/CMakeCache.txt" ]; then
        [ -n "${announcedBuild:-}" ] || echo "First build: this takes $firstBuildTime."
        if [ "$setupMode" = run ]; then
            options=(-DPOSELING_TESTS=OFF -DPOSELING_BENCH=OFF)
        else
            options=(-DPOSELING_TESTS=ON -DPOSELING_BENCH=ON)
        fi
        # A new folder takes the linux preset of CMakePresets.json
        # (RelWithDebInfo, and compile_commands.json for editors and tools).
        cmake --preset linux -S "$root" -B "$buildDir" "${options[@]}"
    elif [ "$setupMode" = test ] && ! { optionOn POSELING_TESTS && optionOn POSELING_BENCH; }; then
        echo "Turning the tests and benchmarks on: their first build takes $firstBuildTime."
        cmake -S "$root" -B "$buildDir" -DPOSELING_TESTS=ON -DPOSELING_BENCH=ON
    fi
    # A run builds just the program and the simulator, whatever else the
    # folder is configured for.
    if [ "$setupMode" = run ]; then
        targets=(--target poselingJD scriptServerSim)
    fi
    cmake --build "$buildDir" -j "$(nproc)" "${targets[@]}" 2>&1 | withoutUpToDateLines
}

announcedBuild=
installMissing
configureAndBuild
