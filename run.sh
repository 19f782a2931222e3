#!/usr/bin/env bash
# Installs what is missing, builds, and starts Poseling JD.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: Poseling JD opens a window and needs one."
    echo "Without a screen, run it under a virtual X server: xvfb-run -a ./run.sh"
    exit 1
fi
exec ./build/app/poselingJD
