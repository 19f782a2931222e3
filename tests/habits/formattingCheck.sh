#!/usr/bin/env bash
# Every C++ file that the repository tracks is formatted as its .clang-format
# says (Debian's clang-format 14). Names the files that are not, each with
# the start of the change that clang-format -i would make; exit code 1 then.
# Exit code 77 (a skip) when REPOSITORY is no git work tree (a copy of the
# sources without their history has no list of tracked files), except under
# CI (CI set), where that is a failure.
# Usage: formattingCheck.sh REPOSITORY
set -euo pipefail
repo=$1

# shellcheck source=trackedFiles.sh
source "$(dirname "${BASH_SOURCE[0]}")/trackedFiles.sh"
enterWorkTree "$repo"
clangFormat=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$clangFormat" ] || {
    echo "FAIL: no clang-format (Debian package clang-format)"
    exit 1
}

files=()
while IFS= read -r f; do
    [ -f "$f" ] && files+=("$f")
done < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
# One run over all of them; each place it would change is reported as
# FILE:LINE:COLUMN: error: code should be clang-formatted.
unformatted=()
if ! report=$("$clangFormat" --dry-run --Werror "${files[@]}" 2>&1); then
    mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
    if [ ${#unformatted[@]} -eq 0 ]; then
        echo "$report"
        echo "FAIL: clang-format failed"
        exit 1
    fi
fi

if [ ${#unformatted[@]} -gt 0 ]; then
    for f in "${unformatted[@]}"; do
        echo "=== $f"
        "$clangFormat" "$f" | diff -u "$f" - | head -n 40 || true
    done
    echo "FAIL: not formatted as .clang-format says (clang-format -i FILE formats it):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "${#files[@]} C++ files formatted as .clang-format says ($("$clangFormat" --version))."
