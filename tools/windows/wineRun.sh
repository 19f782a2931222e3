#!/usr/bin/env bash
# Runs one Windows console program under wine:
#   wineRun.sh PREFIX PROGRAM.exe [ARGS...]
# The cross build uses it as its CMAKE_CROSSCOMPILING_EMULATOR, so that ctest
# and GoogleTest's test discovery run the .exe files as if they were native.
# PREFIX is the wine prefix (created on first use); the program's exit code
# is passed through, and its CR LF line ends become LF.
set -uo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 WINEPREFIX PROGRAM [ARGS...]" >&2
    exit 2
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wineEnv.sh
source "$here/wineEnv.sh"
useWinePrefix "$1" || exit 2
shift

bootWinePrefix || exit 2

# Windows console programs write CR LF; ctest and GoogleTest's test discovery
# read lines ended by LF.
"$wineProgram" "$@" | tr -d '\r'
exit "${PIPESTATUS[0]}"
