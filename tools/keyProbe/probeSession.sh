# shellcheck shell=bash
# What recordKeys.sh and recordMouse.sh share: an X display, the probe
# started (under wine for a Windows .exe) with its window found, and what it
# printed after each step. Sourced at their start.
#
# The functions keep their state in the caller's variables: run, settle,
# output (a file the caller makes), pid, window, seen and fresh.
# shellcheck disable=SC2034 # the caller reads what the functions set

# shellcheck source=../xvfbSession.sh
source "$(dirname "${BASH_SOURCE[0]}")/../xvfbSession.sh"

# onXDisplay SCRIPT [ARG...]: unless DISPLAY is set, runs the script again
# under xvfb-run, on a screen of 1024 x 768 at 24 bits.
onXDisplay() {
    if [ -z "${DISPLAY:-}" ]; then
        exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
    fi
}

# probeCommand PROBE: run is the command that starts the probe, under wine
# for an .exe; settle the pause in which its window takes one step (longer
# under wine).
probeCommand() {
    run=("$1")
    settle=0.15
    if [[ $1 == *.exe ]]; then
        local wine
        wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
        export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        run=("$wine" "$1")
        settle=0.4
    fi
}

# startProbe TITLE: starts run, what it prints in $output and pid its
# process, waits up to 20 s for it to print ready and for its window titled
# TITLE (window); exits when no such window comes.
startProbe() {
    "${run[@]}" >"$output" 2>/dev/null &
    pid=$!
    waitUntil 200 grep -q ready "$output" || true
    findWindow "$1" || {
        echo "no window titled $1" >&2
        exit 1
    }
}

# newProbeLines: fresh, the lines that the probe printed after its first
# line since the last call, without their CRs; seen, how many it printed in
# all.
newProbeLines() {
    local lines
    mapfile -t lines < <(tail -n +2 "$output" | tr -d '\r')
    fresh=$(printf '%s\n' "${lines[@]:seen}")
    seen=${#lines[@]}
}
