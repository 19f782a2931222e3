#!/usr/bin/env bash
# Every shell script that the repository tracks (each *.sh, and each file
# whose first line runs sh or bash) passes shellcheck with no finding at all,
# following the files it sources (.shellcheckrc). A script that is run has
# its shebang and its run bit; a file that is only sourced has neither and
# says its shell in a "# shellcheck shell=bash" first line. Names each file
# that fails; exit code 1 then. Exit code 77 (a skip) when REPOSITORY is no
# git work tree, except under CI (CI set), where that is a failure.
# Usage: shellCheck.sh REPOSITORY
set -euo pipefail
repo=$1

# shellcheck source=trackedFiles.sh
source "$(dirname "${BASH_SOURCE[0]}")/trackedFiles.sh"
enterWorkTree "$repo"
command -v shellcheck >/dev/null 2>&1 || {
    echo "FAIL: no shellcheck (Debian package shellcheck)"
    exit 1
}

shebang='^#!(/usr/bin/env (ba)?sh|/bin/(ba)?sh)( |$)'
scripts=() wrong=()
# Mode and name of every tracked file, as git keeps them.
while read -r mode name; do
    [ -f "$name" ] || continue
    first=
    IFS= read -r first <"$name" || true
    if [[ $name == *.sh ]] || [[ $first =~ $shebang ]]; then
        scripts+=("$name")
        if [ "$mode" = 100755 ]; then
            [[ $first =~ $shebang ]] || wrong+=("$name: run bit but no bash or sh shebang")
        elif [[ $first =~ ^#! ]]; then
            wrong+=("$name: a shebang but no run bit (git update-index --chmod=+x)")
        elif [ "$first" != "# shellcheck shell=bash" ]; then
            wrong+=("$name: neither a shebang and run bit nor a '# shellcheck shell=bash' first line")
        fi
    elif [ "$mode" = 100755 ] && [[ ! $first =~ ^#! ]]; then
        wrong+=("$name: run bit but no shebang")
    fi
done < <(git ls-files -s | awk '{ mode = $1; sub(/^[^\t]*\t/, ""); print mode, $0 }')

status=0
if [ ${#wrong[@]} -gt 0 ]; then
    printf '%s\n' "${wrong[@]}"
    echo "FAIL: scripts without their shebang and run bit, above"
    status=1
fi
if ! findings=$(shellcheck --format=gcc "${scripts[@]}" 2>&1); then
    echo "$findings"
    echo "FAIL: shellcheck findings in:"
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*/\1/p' <<<"$findings" | sort -u | sed 's/^/  /'
    status=1
fi
[ $status -ne 0 ] || echo "${#scripts[@]} shell scripts pass shellcheck ($(shellcheck --version | sed -n 's/^version: //p'))."
exit $status
