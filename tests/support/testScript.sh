# shellcheck shell=bash
# What the shell tests share, sourced at their start: a scratch folder, work,
# removed when the test ends, and fail MESSAGE, which says what failed.
#
# A test stops at its first failure (exit code 1), unless it sets
# keepGoing=yes: then fail counts the failure and the test checks on, and
# ends with passOrFail MESSAGE. Where failShows names a file, fail shows what
# it holds (say, the output of the command that failed).

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keepGoing=no
failShows=
failures=0

fail() {
    echo "FAIL: $*"
    if [ -n "$failShows" ] && [ -s "$failShows" ]; then
        sed 's/^/  | /' "$failShows"
    fi
    failures=$((failures + 1))
    [ "$keepGoing" = yes ] || exit 1
}

# passOrFail MESSAGE: exit code 1 when anything failed, else MESSAGE.
passOrFail() {
    [ "$failures" -eq 0 ] || exit 1
    echo "$*"
}
