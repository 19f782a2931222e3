#!/usr/bin/env bash
# Prints the entry of one version in the changelog: the lines under its
# "## [VERSION] - DATE" heading, up to the next "## " heading or the link
# definitions at the end ("[1.0.0]: https://..."), without the blank lines
# around them. The release workflow publishes it as the release's text.
# Exit code 1, with a message, when the changelog has no such entry or it is
# empty.
# Usage: changelogEntry.sh VERSION [CHANGELOG]   (default: CHANGELOG.md of
#        the repository)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 VERSION [CHANGELOG]" >&2
    exit 2
fi
version=$1
changelog=${2:-$root/CHANGELOG.md}

# The version is compared as a string, not as a pattern: the dots in 1.0.0
# match only dots. Leading blank lines go here, trailing ones with the
# command substitution.
entry=$(awk -v version="$version" '
    /^## / {
        if (inside) exit
        if (index($0, "## [" version "]") == 1) { inside = 1; next }
    }
    inside && /^\[[^]]+\]: / { exit }
    inside { print }
' "$changelog" | sed -e '/./,$!d')

if [ -z "$entry" ]; then
    echo "$changelog has no entry for version $version (a \"## [$version] - DATE\" heading with lines under it)." >&2
    exit 1
fi
printf '%s\n' "$entry"
