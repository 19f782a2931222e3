# shellcheck shell=bash
# What the scripts that run Poseling JD on a virtual X server share: the X
# server, the script-server simulator, the program's window, and quitting the
# program. Sourced by the tests' and the tools' scripts (tests/app,
# tests/interaction, tests/hostile, tests/link, tools/robustness,
# tools/readmePictures, tools/perf, tools/windows, tools/keyProbe).
#
# The functions keep their state in the caller's variables: work (a scratch
# folder, made by the caller or by startSession), simulator (the simulator's
# path), simPid, pid, window, geometry, whyNot, exitCode, statusLine, display
# and xvfbPid. Those that end in failure call fail MESSAGE, which the caller
# defines: it reports and exits non-zero.
# shellcheck disable=SC2154 # work and simulator are the caller's
# shellcheck disable=SC2034 # the caller reads what the functions set

# runUnderXvfb SIZE SCRIPT [ARG...]: unless it runs there already, runs the
# script again on an X server of its own whose one screen is SIZE (say
# 800x600) at 24 bits, ends the server and exits with the script's exit
# code. Xvfb takes a free display number itself and names it (-displayfd)
# once it accepts clients, so that scripts started together never take the
# same one, as two xvfb-run -a can.
runUnderXvfb() {
    [ -z "${POSELING_IN_XVFB:-}" ] || return 0
    local size=$1 number='' server status=0 numberFd
    shift
    exec {numberFd}< <(exec Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp 2>/dev/null)
    server=$!
    read -r -t 60 number <&"$numberFd" || true
    exec {numberFd}<&-
    if [ -z "$number" ]; then
        echo "Xvfb did not start within a minute" >&2
        kill "$server" 2>/dev/null
        exit 1
    fi
    POSELING_IN_XVFB=1 DISPLAY=":$number" "$@" || status=$?
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    exit "$status"
}

# startXvfb: an X server of the caller's own (xvfbPid) on a display number
# that nobody uses (display, say :90), for a script that must see the
# server's process; its log is $work/xvfb.log. Exits when none starts. The
# server does not reset when its last client leaves: a program started just
# then could not open the display.
startXvfb() {
    local n
    for n in $(seq 90 199); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
        xvfbPid=$!
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$xvfbPid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$xvfbPid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
            display=":$n"
            return 0
        fi
        wait "$xvfbPid" 2>/dev/null || true
        xvfbPid=""
    done
    echo "could not start Xvfb" >&2
    exit 1
}

# waitUntil TENTHS COMMAND [ARG...]: runs the command every tenth of a second
# until it succeeds or TENTHS tenths of a second have passed (by the clock: a
# slow command on a loaded machine does not stretch the wait); 1 when it
# never succeeded.
waitUntil() {
    local deadline=$((${EPOCHREALTIME/./} + $1 * 100000))
    shift
    until "$@"; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# startSimulator OUTPUT ERRORS [OPTION...]: starts the simulator with the
# options, what it prints appended to OUTPUT and its messages to ERRORS (the
# same file may take both); ERRORS is emptied first, so that only this
# simulator's "listening" counts. simPid is its process. Returns 1 when it is
# not listening within 10 s.
startSimulator() {
    local output=$1 errors=$2
    shift 2
    : >"$errors"
    "$simulator" "$@" >>"$output" 2>>"$errors" &
    simPid=$!
    waitUntil 100 grep -q listening "$errors"
}

# portBusy: whether something listens on the script port, 8080 of 127.0.0.1.
portBusy() {
    (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null
}

# stopSimulator: ends the simulator and waits for it, so that its port is free.
stopSimulator() { endProcess simPid; }

# startProgram COMMAND [ARG...]: starts the program, its output in $work/out
# and its messages in $work/err; pid is its process.
startProgram() {
    "$@" >"$work/out" 2>"$work/err" &
    pid=$!
}

# stopProgram: ends the program where it still runs and waits for it.
stopProgram() { endProcess pid; }

# endProcess NAME: ends the process whose id the variable NAME holds, if it
# holds one, waits for it and empties the variable.
endProcess() {
    local -n processId=$1
    if [ -n "${processId:-}" ]; then
        kill "$processId" 2>/dev/null || true
        wait "$processId" 2>/dev/null || true
    fi
    processId=
}

# startSession: a scratch folder, work, and at exit the program and the
# simulator ended and waited for where they still run (so that port 8080 is
# free for whatever comes next), and the folder removed.
startSession() {
    work=$(mktemp -d)
    pid='' simPid=''
    trap endSession EXIT
}

endSession() {
    stopProgram
    stopSimulator
    rm -rf "$work"
}

# findWindow [TITLE [SECONDS]]: window is the id of the window titled TITLE
# ("Poseling JD"), waited for up to SECONDS (20). Returns 1 when none came.
# shellcheck disable=SC2120 # both arguments may be left out
findWindow() {
    window=$(timeout "${2:-20}" xdotool search --sync --name "^${1:-Poseling JD}\$" | head -n 1)
    [ -n "$window" ]
}

# windowAtFullSize: whether the window has the frame's size, 550 x 400
# (before its first frame it is a small placeholder); geometry is its size.
windowAtFullSize() {
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = 550x400 ]
}

# windowOpens [SECONDS]: the program's window is found within SECONDS (20)
# and at its full size within ten seconds more; whyNot says what went wrong
# when not (with the program's output so far).
# shellcheck disable=SC2120 # the time may be left out
windowOpens() {
    if ! findWindow "Poseling JD" "${1:-20}"; then
        whyNot="no window titled Poseling JD; output: $(cat "$work/out" "$work/err" 2>/dev/null)"
        return 1
    fi
    waitUntil 100 windowAtFullSize || { whyNot="window is $geometry, not 550x400"; return 1; }
}

# focusWindow [SECONDS]: keys reach the window only once it has the focus: a
# click on an empty spot, its bottom right corner, then a pause (0.3 s).
# shellcheck disable=SC2120 # the pause may be left out
focusWindow() {
    xdotool mousemove --window "$window" 540 390 click 1
    sleep "${1:-0.3}"
}

# quitProgram SECONDS KEY...: presses the keys (xdotool key KEY...) and waits
# up to SECONDS for the program to end; fails unless it ended in time with
# exit code 0. pid is emptied once the program has been waited for.
quitProgram() {
    local seconds=$1
    shift
    xdotool key "$@"
    waitUntil $((seconds * 10)) programEnded || fail "still running $seconds s after ${*: -1}"
    exitCode=0
    wait "$pid" || exitCode=$?
    pid=
    [ "$exitCode" -eq 0 ] || fail "exit code $exitCode after ${*: -1}"
}

programEnded() {
    ! kill -0 "$pid" 2>/dev/null
}

# checkHelpText OUTPUT EXPECTED_HELP: fails unless the program's output
# begins with the help text, byte for byte, and the line of the keys beyond
# it (keysLine.txt beside EXPECTED_HELP); statusLine is the line after them,
# the connection status line.
checkHelpText() {
    local helpBytes keysLine
    helpBytes=$(stat -c %s "$2")
    head -c "$helpBytes" "$1" | cmp -s - "$2" || {
        diff <(head -c "$helpBytes" "$1") "$2"
        fail "help text differs"
    }
    keysLine=$(head -n 1 "$(dirname "$2")/keysLine.txt")
    [ "$(tail -c +"$((helpBytes + 1))" "$1" | head -n 1)" = "$keysLine" ] ||
        fail "the line after the help text is not the keys line: $(tail -c +"$((helpBytes + 1))" "$1" | head -n 1)"
    statusLine=$(tail -c +"$((helpBytes + 1))" "$1" | sed -n 2p)
}
