#!/usr/bin/env bash
# Runs one Windows console program under wine:
#   wineRun.sh PREFIX PROGRAM.exe [ARGS...]
# The cross build uses it as its CMAKE_CROSSCOMPILING_EMULATOR, so that ctest
# and GoogleTest's test discovery run the .exe files as if they were native.
# PREFIX is the wine prefix (created on first use); the program's exit code
# is passed through, and its CR LF line ends become LF. A program that wine
# did not start at all is started again (see below).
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

# Wine on a loaded machine now and then fails to start a program at all: no
# output, a failure within milliseconds. Its loader tells when it has loaded
# the program's own .exe (the loaddll trace: Loaded L"Z:\\...\\NAME.exe" at
# ...); a run that failed without that line is wine's failure, not the
# program's, and only such a run is made again, twice at the most. A program
# that was loaded and failed is never run again. The trace lines are kept out
# of the program's error output, which follows its standard output.
exe=$(basename "$1")
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3; do
    # Windows console programs write CR LF; ctest and GoogleTest's test
    # discovery read lines ended by LF.
    WINEDEBUG=-all,+loaddll "$wineProgram" "$@" 2>"$errors" | tr -d '\r'
    status=${PIPESTATUS[0]}
    grep -v -F ':trace:loaddll:' "$errors" >&2
    if [ "$status" -eq 0 ] || grep -q -i -F "$exe\" at " "$errors"; then
        exit "$status"
    fi
    echo "wineRun.sh: wine did not start $exe (exit code $status, attempt $attempt of 3)" >&2
done
exit "$status"
