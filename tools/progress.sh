# shellcheck shell=bash
# Long stages (installing packages, configuring, building) told in a line
# each instead of their every line: the stage's name when it starts, how far
# it is now and then (the build's percentage and the time so far), and when
# it fails, the path of its full log and the log's end. On a terminal the
# stage keeps to one line that is rewritten every second; elsewhere (a pipe,
# a CI log) a line every POSELING_PROGRESS_SECONDS (default 30).
# Sourced by tools/setup.sh and tools/opencv/build.sh.

progressSeconds=${POSELING_PROGRESS_SECONDS:-30}

# durationText SECONDS: "40 s" under a minute, "4 min" from then on.
durationText() {
    if [ "$1" -lt 60 ]; then
        echo "$1 s"
    else
        echo "$(($1 / 60)) min"
    fi
}

# stageDetail KIND LOG: how far the stage is, read from its log so far.
#   build  "37%": the highest of make's "[ 37%]" or of ninja's "[12/345]"
#   apt    "37%": the share of the steps of the packages apt installs (each
#          is downloaded, unpacked and set up) that are done
#   other  nothing
stageDetail() {
    local kind=$1 log=$2
    [ -f "$log" ] || return 0
    case $kind in
    build)
        awk '
            match($0, /^\[ *[0-9]+%\]/) { p = substr($0, 2, RLENGTH - 3) + 0 }
            match($0, /^\[[0-9]+\/[0-9]+\]/) {
                split(substr($0, 2, RLENGTH - 2), n, "/")
                p = n[2] > 0 ? int(100 * n[1] / n[2]) : 0
            }
            p > best { best = p }
            END { if (best != "") print best "%" }
        ' "$log"
        ;;
    apt)
        awk '
            match($0, /[0-9]+ newly installed/) { total = substr($0, RSTART, RLENGTH) + 0 }
            /^Get:[0-9]+ / || /^Unpacking / || /^Setting up / { steps++ }
            END {
                if (total > 0) {
                    p = int(100 * steps / (3 * total))
                    print (p > 99 ? 99 : p) "%"
                }
            }
        ' "$log"
        ;;
    esac
}

# stageHasWork KIND LOG: whether the stage has done anything yet. A build
# whose targets are all up to date logs only the lines below, and says
# nothing at all.
stageHasWork() {
    [ "$1" != build ] && return 0
    [ -f "$2" ] && grep -q -v -E '^(\[ *[0-9]+%\] Built target |Consolidate compiler generated dependencies of target |ninja: no work to do)' "$2"
}

# stageWatch TITLE KIND LOG STARTED ON_TERMINAL PARENT: the reports while a
# stage runs, until its caller (process PARENT) ends it or is gone.
stageWatch() {
    local title=$1 kind=$2 log=$3 started=$4 onTerminal=$5 parent=$6
    local announced=1 lastReport=$SECONDS detail suffix shown columns first=1
    # Runs in the background: the caller's clean-up on exit is not its own.
    trap - EXIT
    # A line longer than the terminal would wrap, and the carriage return
    # would rewrite only its last part: the title is shortened to fit.
    # Its width: COLUMNS where it is given, else what the terminal says
    # (tput, which needs TERM, and CI's containers set none; else stty).
    columns=${COLUMNS:-}
    [[ $columns =~ ^[0-9]+$ ]] || columns=$(tput cols 2>/dev/null || true)
    [[ $columns =~ ^[0-9]+$ ]] || columns=$(stty size <&1 2>/dev/null | cut -d ' ' -f 2 || true)
    [[ $columns =~ ^[0-9]+$ ]] && [ "$columns" -ge 40 ] || columns=80
    [ "$kind" != build ] || announced=0
    while kill -0 "$parent" 2>/dev/null; do
        # On a terminal the stage shows at once; then once a second.
        [ $first = 1 ] || sleep 1
        first=0
        if [ $announced = 0 ]; then
            stageHasWork "$kind" "$log" || continue
            announced=1 lastReport=$SECONDS
            [ "$onTerminal" = 1 ] || echo "$title"
        fi
        detail=$(stageDetail "$kind" "$log")
        if [ "$onTerminal" = 1 ]; then
            suffix=": ${detail:+$detail, }$(durationText $((SECONDS - started))) so far"
            shown=$title
            if [ $((${#shown} + ${#suffix})) -ge "$columns" ]; then
                shown="${shown:0:$((columns - ${#suffix} - 4))}..."
            fi
            printf '\r%s%s\033[K' "$shown" "$suffix"
        elif [ $((SECONDS - lastReport)) -ge "$progressSeconds" ]; then
            echo "$title: ${detail:+$detail, }$(durationText $((SECONDS - started))) so far"
            lastReport=$SECONDS
        fi
    done
}

# runStage TITLE KIND LOG COMMAND...: runs COMMAND (a program or a function)
# with its output appended to LOG, and tells how far it is on standard
# output (KIND as for stageDetail). A build stage that has nothing to do
# says nothing. Returns COMMAND's exit code; on failure it prints LOG's path
# and its last 40 lines.
runStage() {
    local title=$1 kind=$2 log=$3 started=$SECONDS status=0 onTerminal=0 caller=$BASHPID watcher
    shift 3
    [ ! -t 1 ] || onTerminal=1
    [ "$kind" = build ] || [ $onTerminal = 1 ] || echo "$title"
    stageWatch "$title" "$kind" "$log" "$started" "$onTerminal" "$caller" &
    watcher=$!
    "$@" >>"$log" 2>&1 || status=$?
    # KILL, which no trap sees: the watcher may not yet have dropped the
    # caller's exit trap that it was started with.
    kill -KILL "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    # A build with nothing to do has shown nothing, and leaves nothing.
    [ $status -ne 0 ] || stageHasWork "$kind" "$log" || return 0
    local took
    took=$(durationText $((SECONDS - started)))
    [ $onTerminal = 0 ] || printf '\r\033[K'
    if [ $status -ne 0 ]; then
        echo "$title: failed after $took (exit code $status). Its log is $log; it ends with:"
        tail -n 40 "$log"
        return $status
    fi
    echo "$title: done in $took"
}

# heartbeat TITLE SEEN STARTED PARENT: a line whenever the output copied to
# the file SEEN has not grown for POSELING_PROGRESS_SECONDS, until the caller
# (process PARENT) ends it or is gone.
heartbeat() {
    local title=$1 seen=$2 started=$3 parent=$4 size lastSize=0 lastChange=$SECONDS
    trap - EXIT
    while kill -0 "$parent" 2>/dev/null; do
        sleep 1
        size=$(stat -c %s "$seen" 2>/dev/null || echo 0)
        if [ "$size" != "$lastSize" ]; then
            lastSize=$size lastChange=$SECONDS
        elif [ $((SECONDS - lastChange)) -ge "$progressSeconds" ]; then
            echo "$title: still running, $(durationText $((SECONDS - started))) so far"
            lastChange=$SECONDS
        fi
    done
}

# withHeartbeat TITLE COMMAND...: runs COMMAND with its output (standard
# error joined to standard output) shown as it comes, and a line of its own
# whenever COMMAND has been silent for POSELING_PROGRESS_SECONDS: a test
# that builds for minutes prints nothing until it ends. Returns COMMAND's
# exit code.
withHeartbeat() {
    local title=$1 started=$SECONDS caller=$BASHPID status=0 seen watcher
    shift
    seen=$(mktemp)
    heartbeat "$title" "$seen" "$started" "$caller" &
    watcher=$!
    # The command's own exit code, not tee's, whatever pipefail and errexit
    # are.
    local errexit=0
    case $- in *e*) errexit=1 && set +e ;; esac
    "$@" 2>&1 | tee "$seen"
    status=${PIPESTATUS[0]}
    [ $errexit = 0 ] || set -e
    kill -KILL "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    rm -f "$seen"
    return "$status"
}
