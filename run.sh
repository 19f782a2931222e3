#!/usr/bin/env bash
# Installs what is missing, builds Poseling JD and the script-server
# simulator, and starts Poseling JD with the options given (./run.sh --port 8081).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh run

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: Poseling JD opens a window and needs one."
    echo "Without a screen, run it under a virtual X server: xvfb-run -a ./run.sh"
    command -v xvfb-run >/dev/null 2>&1 || echo "(xvfb-run is in the Debian package xvfb.)"
    exit 1
fi
exec "$buildDir/app/poselingJD" "$@"
