#!/usr/bin/env bash
# tools/progress.sh, which tells how far the long stages of the set-up and
# of the OpenCV builds are: what it reads from a log (a table of fake logs of
# make, ninja and apt), and what a stage prints around a command that writes
# such a log: its name, a line now and then with the percentage, the end;
# nothing for a build with nothing to do; the log's path and end when it
# fails; on a terminal, one line rewritten in place. And the line that a
# command silent for a while (a stage of test.sh) still runs.
# Usage: progressTest.sh REPOSITORY
set -euo pipefail
repo=$1
# shellcheck source=../../tools/progress.sh
source "$repo/tools/progress.sh"

# shellcheck source=../support/testScript.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/testScript.sh"
keepGoing=yes

# KIND|log lines, joined by ";"|expected detail
cases=(
    "build|[  5%] Building CXX object a.o;[ 37%] Building CXX object b.o;[ 12%] Built target c|37%"
    "build|[100%] Built target poselingJD|100%"
    "build|[12/48] Building CXX object a.o;[13/48] Linking CXX executable b|27%"
    "build|-- Configuring done;-- Generating done|"
    "apt|0 upgraded, 4 newly installed, 0 to remove and 0 not upgraded.;Get:1 http://deb x;Get:2 http://deb y;Get:3 http://deb z;Get:4 http://deb w;Unpacking x (1.0) ...;Unpacking y (1.0) ...|50%"
    "apt|0 upgraded, 1 newly installed, 0 to remove and 0 not upgraded.;Get:1 http://deb x;Unpacking x (1.0) ...;Setting up x (1.0) ...|99%"
    "apt|Reading package lists...|"
    "other|[ 50%] Building CXX object a.o|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r kind lines expected <<<"$case"
    tr ';' '\n' <<<"$lines" >"$work/log"
    got=$(stageDetail "$kind" "$work/log")
    [ "$got" = "$expected" ] || fail "$kind, '$lines': '$got', not '$expected'"
done
for seconds in "0|0 s" "59|59 s" "60|1 min" "661|11 min"; do
    got=$(durationText "${seconds%|*}")
    [ "$got" = "${seconds#*|}" ] || fail "durationText ${seconds%|*}: '$got'"
done

# A build of four seconds, its log written as it goes; a report a second.
fakeBuild() {
    local p
    for p in 10 40 70; do
        echo "[ $p%] Building CXX object part$p.o"
        sleep 1.3
    done
    echo "[100%] Built target whole"
}
upToDate() { printf '%s\n' "[ 50%] Built target one" "[100%] Built target two"; }
brokenBuild() {
    seq 1 50 | sed 's/^/line /'
    return 3
}
export POSELING_PROGRESS_SECONDS=1
progressSeconds=1
stage() {
    : >"$work/log"
    runStage "Building it" build "$work/log" "$@" >"$work/out" 2>&1
}

stage fakeBuild || fail "a build that succeeded failed"
head -n 1 "$work/out" | grep -q -x "Building it" || fail "first line: $(head -n 1 "$work/out")"
grep -q -E '^Building it: [0-9]+%, [0-9]+ s so far$' "$work/out" || fail "no line with the percentage so far"
tail -n 1 "$work/out" | grep -q -E '^Building it: done in [0-9]+ s$' || fail "last line: $(tail -n 1 "$work/out")"
[ -z "$(jobs -p)" ] || fail "the stage left a process behind: $(jobs -p)"

stage upToDate || fail "a build with nothing to do failed"
[ ! -s "$work/out" ] || fail "a build with nothing to do said: $(cat "$work/out")"

status=0
stage brokenBuild || status=$?
[ $status -eq 3 ] || fail "a failed stage returned $status, not its command's 3"
head -n 1 "$work/out" | grep -q -x -E "Building it: failed after [0-9]+ s \(exit code 3\)\. Its log is $work/log; it ends with:" ||
    fail "failure line: $(head -n 1 "$work/out")"
[ "$(tail -n +2 "$work/out")" = "$(seq 11 50 | sed 's/^/line /')" ] || fail "not the log's last 40 lines: $(cat "$work/out")"

# A command that is silent for a while gets lines that it still runs; one
# that keeps talking gets none; the exit code is the command's.
quietFor() {
    echo "starting"
    sleep "$1"
    echo "ending"
    return 5
}
talking() {
    local i
    for i in $(seq 1 20); do
        echo "line $i"
        sleep 0.2
    done
}
status=0
withHeartbeat "Testing it" quietFor 3.5 >"$work/out" || status=$?
[ $status -eq 5 ] || fail "withHeartbeat returned $status, not its command's 5"
grep -q -x -E 'Testing it: still running, [0-9]+ s so far' "$work/out" || fail "no line while silent: $(cat "$work/out")"
{ [ "$(head -n 1 "$work/out")" = starting ] && [ "$(tail -n 1 "$work/out")" = ending ]; } ||
    fail "the command's own output not shown as it came: $(cat "$work/out")"
progressSeconds=2
withHeartbeat "Testing it" talking >"$work/out" || fail "withHeartbeat failed a command that succeeded"
[ "$(cat "$work/out")" = "$(seq 1 20 | sed 's/^/line /')" ] || fail "lines beside a talking command: $(cat "$work/out")"
progressSeconds=1

# On a terminal (script gives the stage one): the line is rewritten with a
# carriage return, and what stays on screen is the end.
if command -v script >/dev/null 2>&1; then
    script -q -e -c "bash -c 'source \"$repo/tools/progress.sh\"; runStage \"Configuring it\" other \"$work/log\" sleep 2.5'" \
        /dev/null >"$work/out" 2>&1 || fail "the stage on a terminal failed"
    grep -q $'\r''Configuring it: [0-9]* s so far' "$work/out" || fail "no line rewritten on the terminal: $(cat -A "$work/out")"
    [ "$(tr -d '\r' <"$work/out" | grep -c .)" -eq 1 ] || fail "more than one line on the terminal: $(cat -A "$work/out")"
    tr '\r' '\n' <"$work/out" | sed 's/\x1b\[K//g' | grep . | tail -n 1 | grep -q -x -E 'Configuring it: done in [0-9]+ s' ||
        fail "the terminal does not end with the stage done: $(cat -A "$work/out")"
    # A title too long for the terminal is shortened, so that the line
    # never wraps (a carriage return would rewrite only its last part).
    long="Configuring $(printf 'a very long title %.0s' 1 2 3 4 5)"
    COLUMNS=60 script -q -e -c "bash -c 'source \"$repo/tools/progress.sh\"; runStage \"$long\" other \"$work/log\" sleep 2.5'" \
        /dev/null >"$work/out" 2>&1 || fail "the stage with a long title failed on a terminal"
    tr '\r' '\n' <"$work/out" | sed 's/\x1b\[K//g' | grep 'so far' >"$work/shown" || fail "no progress shown: $(cat -A "$work/out")"
    awk 'length($0) >= 60 || !/^Configuring a very.*\.\.\.: [0-9]+ s so far$/' "$work/shown" | grep . &&
        fail "a line as wide as the terminal, or not shortened: $(cat "$work/shown")"
    script -q -e -c "bash -c 'source \"$repo/tools/progress.sh\"; : >\"$work/log\"; runStage \"Building it\" build \"$work/log\" echo \"[100%] Built target x\"'" \
        /dev/null >"$work/out" 2>&1 || fail "a build with nothing to do failed on a terminal"
    [ ! -s "$work/out" ] || fail "a build with nothing to do wrote to the terminal: $(cat -A "$work/out")"
fi

passOrFail "PASS: ${#cases[@]} logs read; a stage's lines on a pipe and on a terminal"
