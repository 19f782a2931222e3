#!/usr/bin/env bash
# tools/changelogEntry.sh, which gives a release its text: a table of cases
# on a small changelog (a middle entry, the last one before the link
# definitions, versions that only look alike, a heading without an entry),
# then the repository's own CHANGELOG.md: every released version has an
# entry, and so has the version in the top CMakeLists.txt, which a tag of
# that version releases.
# Usage: changelogEntryTest.sh REPOSITORY
set -euo pipefail
repo=$1
entryOf=$repo/tools/changelogEntry.sh

# shellcheck source=../support/testScript.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/testScript.sh"
keepGoing=yes

cat >"$work/CHANGELOG.md" <<'LOG'
# Changelog

## [Unreleased]

## [1.10.0] - 2027-03-01

### Added
- Ten.

## [1.1.0] - 2027-02-01
### Fixed
- One dot one.

## [1x0x0] - 2027-01-15

- Not a version.

## [1.0.0] - 2027-01-01

The first.

### Added
- Everything.

[1.10.0]: https://example.invalid/v1.10.0
[1.0.0]: https://example.invalid/v1.0.0
LOG

# VERSION|expected entry, lines joined by "/"; an empty entry: no entry (exit 1).
cases=(
    "1.10.0|### Added/- Ten."
    "1.1.0|### Fixed/- One dot one."
    "1.0.0|The first./ /### Added/- Everything."
    "1x0x0|- Not a version."
    "1.0|"
    "1.1|"
    "0.0|"
    "Unreleased|"
)
for case in "${cases[@]}"; do
    version=${case%%|*} expected=${case#*|}
    if entry=$("$entryOf" "$version" "$work/CHANGELOG.md" 2>"$work/err"); then
        got=$(printf '%s\n' "$entry" | sed 's/^$/ /' | paste -s -d /)
        [ -n "$expected" ] || fail "$version: an entry where there is none: '$got'"
        [ -z "$expected" ] || [ "$got" = "$expected" ] || fail "$version: '$got', not '$expected'"
    else
        status=$?
        [ -z "$expected" ] || fail "$version: no entry found (exit code $status: $(cat "$work/err"))"
        [ "$status" -eq 1 ] || fail "$version: exit code $status, not 1"
        grep -q "no entry for version $version" "$work/err" || fail "$version: no message: $(cat "$work/err")"
    fi
done

# The repository's changelog: each released version and the project's own.
changelog=$repo/CHANGELOG.md
projectVersion=$(sed -n 's/^project(poselingJD VERSION \([0-9][0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
[ -n "$projectVersion" ] || fail "no 'project(poselingJD VERSION x.y.z' in CMakeLists.txt"
mapfile -t released < <(sed -n 's/^## \[\([0-9][^]]*\)\] - .*/\1/p' "$changelog")
printf '%s\n' "${released[@]}" | grep -q -x -F "$projectVersion" ||
    fail "CHANGELOG.md has no '## [$projectVersion] - DATE' heading for the version in CMakeLists.txt"
for version in "${released[@]}"; do
    entry=$("$entryOf" "$version") || {
        fail "CHANGELOG.md: no entry for $version"
        continue
    }
    ! grep -q '^## ' <<<"$entry" || fail "CHANGELOG.md: the entry of $version runs into the next one"
done

passOrFail "PASS: ${#cases[@]} cases; ${#released[@]} released versions in CHANGELOG.md, $projectVersion among them"
