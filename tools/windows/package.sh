#!/usr/bin/env bash
# Makes the Windows download: a zip with poselingJD.exe, scriptServerSim.exe
# (both single static programs) and a README.txt, from a Windows build made
# by tools/windows/testUnderWine.sh build BUILD_DIR.
#
#   package.sh BUILD_DIR [ZIP]
#
# ZIP defaults to dist/poselingJD-windows-x64.zip in the repository. The zip
# holds one folder, poselingJD-windows-x64, with the three files.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 BUILD_DIR [ZIP]" >&2
    exit 2
fi
crossBuild=$1/poseling
zip=${2:-$root/dist/poselingJD-windows-x64.zip}
name=poselingJD-windows-x64

programs=("$crossBuild/app/poselingJD.exe" "$crossBuild/tools/scriptServerSim/scriptServerSim.exe")
for program in "${programs[@]}"; do
    [ -f "$program" ] || {
        echo "No $program: build for Windows first (tools/windows/testUnderWine.sh build $1)." >&2
        exit 1
    }
done

mkdir -p "$(dirname "$zip")"
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/$name"
cp "${programs[@]}" "$staging/$name/"
# The debug information stays in the build; the download is the programs.
x86_64-w64-mingw32-strip "$staging/$name"/*.exe
# Windows line ends, for Notepad of every age.
sed 's/$/\r/' "$here/README.txt" >"$staging/$name/README.txt"
rm -f "$zip"
(cd "$staging" && cmake -E tar cf "$zip" --format=zip "$name")
echo "$zip"
