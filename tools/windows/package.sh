#!/usr/bin/env bash
# Makes the Windows download from a Windows build made by
# tools/windows/testUnderWine.sh build BUILD_DIR:
#
#   package.sh [BUILD_DIR [DIR]]
#
# BUILD_DIR defaults to build/windows in the repository (the one ./test.sh
# makes), DIR to dist/ in the repository. The zip,
# DIR/poselingJD-<version>-windows-x64.zip, holds one folder of the same name
# with poselingJD.exe and scriptServerSim.exe (both single static programs,
# stripped), README.txt (the user's guide, README.md made plain text for
# Windows by tools/plainReadme/plainReadme.sh: its title names the version),
# CHANGELOG.txt, LICENSE.txt (the project's MIT licence) and
# THIRD_PARTY_NOTICES.txt (the licences of the libraries inside the
# programs), the texts with Windows line ends. The version is the top
# CMakeLists.txt's (tools/projectVersion.sh). The zip's path is the last line
# printed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ $# -gt 2 ]; then
    echo "usage: $0 [BUILD_DIR [DIR]]" >&2
    exit 2
fi
buildDir=${1:-$root/build/windows}
distDir=${2:-$root/dist}
version=$("$root/tools/projectVersion.sh")
name=poselingJD-$version-windows-x64

crossBuild=$buildDir/poseling
programs=("$crossBuild/app/poselingJD.exe" "$crossBuild/tools/scriptServerSim/scriptServerSim.exe")
for program in "${programs[@]}"; do
    [ -f "$program" ] || {
        echo "No $program: build for Windows first (tools/windows/testUnderWine.sh build $buildDir)." >&2
        exit 1
    }
done

mkdir -p "$distDir"
zip=$(cd "$distDir" && pwd)/$name.zip
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/$name"
cp "${programs[@]}" "$staging/$name/"
# The debug information stays in the build; the download is the programs.
x86_64-w64-mingw32-strip "$staging/$name"/*.exe

# Windows line ends, for Notepad of every age.
"$root/tools/plainReadme/plainReadme.sh" windows "$version" | sed 's/$/\r/' >"$staging/$name/README.txt"
sed 's/$/\r/' "$root/CHANGELOG.md" >"$staging/$name/CHANGELOG.txt"
sed 's/$/\r/' "$root/LICENSE" >"$staging/$name/LICENSE.txt"
sed 's/$/\r/' "$root/THIRD_PARTY_NOTICES.txt" >"$staging/$name/THIRD_PARTY_NOTICES.txt"

rm -f "$zip"
(cd "$staging" && cmake -E tar cf "$zip" --format=zip "$name")
echo "$zip"
