#!/usr/bin/env bash
# Prints Poseling JD's version, which the top CMakeLists.txt sets in one
# place: project(poselingJD VERSION <major>.<minor>.<patch> ...). The scripts
# that name what they make after the version (tools/windows/package.sh,
# tools/release.sh and the package tests) read it here.
set -euo pipefail
lists=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/CMakeLists.txt
version=$(sed -n -E 's/^project\(poselingJD VERSION ([0-9]+\.[0-9]+\.[0-9]+)[ )].*/\1/p' "$lists")
if [ -z "$version" ] || [ "$(wc -l <<<"$version")" -ne 1 ]; then
    echo "No single 'project(poselingJD VERSION x.y.z' line in $lists." >&2
    exit 1
fi
echo "$version"
