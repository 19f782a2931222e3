#!/usr/bin/env bash
# Starts the simulator, waits until it listens, sends it SIGINT (Ctrl-C) and
# checks that it stops by itself with exit code 0.
# Usage: simulatorInterrupt.sh SIMULATOR
set -euo pipefail
simulator=$1
# shellcheck source=../../tools/xvfbSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfbSession.sh"

startSession
startSimulator "$work/out" "$work/out" || {
    echo "not listening:"
    cat "$work/out"
    exit 1
}
kill -INT "$simPid"
status=0
wait "$simPid" || status=$?
simPid=
cat "$work/out"
grep -q "scriptServerSim: stopped" "$work/out" || status=1
exit $status
