#!/usr/bin/env bash
# The real program's command line, with no display at all: --help prints the
# help text, the keys line and the options, --version the version, and a bad
# option one line naming it and the usage on standard error (exit code 2);
# none of them opens a window or even looks for a display.
# Usage: optionsTest.sh PROGRAM EXPECTED_HELP_TEXT VERSION
set -euo pipefail
program=$1 expectedHelp=$2 version=$3
keysLine=$(dirname "$expectedHelp")/keysLine.txt
# shellcheck source=../support/testScript.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/testScript.sh"

run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
}

run --help
[ "$status" -eq 0 ] || fail "--help: exit code $status"
[ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"
helpBytes=$(stat -c %s "$expectedHelp")
keysBytes=$(stat -c %s "$keysLine")
cmp -s <(head -c "$helpBytes" "$work/out") "$expectedHelp" || fail "--help: the help text differs"
cmp -s <(tail -c +"$((helpBytes + 1))" "$work/out" | head -c "$keysBytes") "$keysLine" ||
    fail "--help: no keys line after the help text"
options=$(tail -c +"$((helpBytes + keysBytes + 1))" "$work/out")
usage='Usage: poselingJD [--host ADDRESS] [--port N] [--poses FILE] [--version] [--help]'
[ "$(echo "$options" | sed -n 2p)" = "$usage" ] || fail "--help: no usage line after a blank line: $options"
for option in --host --port --poses --version --help; do
    grep -q -e "^  $option " <<<"$options" || fail "--help does not list $option"
done

run --version
[ "$status" -eq 0 ] || fail "--version: exit code $status"
[ "$(cat "$work/out")" = "Poseling JD $version" ] || fail "--version: $(cat "$work/out")"

for bad in "--frobnicate|poselingJD: unknown option: --frobnicate" \
    "--port 0|poselingJD: bad value for --port: 0 (a port is 1 to 65535)" \
    "--host|poselingJD: --host needs a value"; do
    IFS='|' read -r arguments line <<<"$bad"
    # shellcheck disable=SC2086 # the arguments are words on purpose
    run $arguments
    [ "$status" -eq 2 ] || fail "$arguments: exit code $status"
    [ ! -s "$work/out" ] || fail "$arguments wrote to standard output: $(cat "$work/out")"
    [ "$(cat "$work/err")" = "$line"$'\n'"$usage" ] || fail "$arguments: $(cat "$work/err")"
done
echo "PASS"
