#!/usr/bin/env bash
# Installs what is missing (Debian or Ubuntu), then configures and builds.
# Sourced by run.sh and test.sh; idempotent: a second run installs nothing
# and rebuilds only what changed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
buildDir="$root/build"

installMissing() {
    local wanted missing=()
    wanted=$(grep -v -E '^\s*(#|$)' "$root/tools/packages.txt")
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This set-up installs with apt-get on Debian or Ubuntu, which this system lacks."
        echo "Install these (or your system's equivalents) by hand, then build with CMake:"
        echo "  a C++17 compiler, CMake, OpenCV 4 (core, imgproc, highgui), GoogleTest,"
        echo "  Google Benchmark, and for the window tests Xvfb and xdotool."
        echo "Debian names: $(echo $wanted)"
        exit 1
    fi
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || { echo "Not root and no sudo: install ${missing[*]} as root."; exit 1; }
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configureAndBuild() {
    if [ ! -f "$buildDir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$buildDir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$buildDir" -j "$(nproc)"
}

installMissing
configureAndBuild
