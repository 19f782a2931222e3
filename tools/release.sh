#!/usr/bin/env bash
# Makes a release of Poseling JD from this clone, in one command:
#
#   tools/release.sh [--trial]
#
# 1. Refuses a tree with uncommitted changes (--trial: goes on anyway, for a
#    trial run) and a version without its entry in CHANGELOG.md
#    ("## [<version>] - <date>"); the version is the top CMakeLists.txt's.
# 2. Builds for Windows (OpenCV for Windows from its cache, or built first;
#    tools/windows/testUnderWine.sh) and runs those tests under wine, in
#    build-release/windows/.
# 3. Builds the program and the simulator for this Linux, Release, in
#    build-release/linux/.
# 4. Makes the Windows zip (tools/windows/package.sh) and the Debian package
#    (tools/debian/packageDeb.sh) in build-release/dist/ and checks each as a
#    user gets it: the zip unpacked and its program started under wine
#    (tools/windows/downloadTest.sh), the package unpacked and its program
#    started under Xvfb (tools/debian/debTest.sh); THIRD_PARTY_NOTICES.txt
#    names what goes into each of the four programs
#    (tools/notices/checkNotices.sh); and the package installed with apt
#    into a clean Debian 12 root, its program started from /usr/bin there
#    and the package purged again (tools/debian/aptInstallTest.sh, which
#    needs the network for apt: a few minutes).
# 5. Only then copies both to dist/ and writes dist/SHA256SUMS (check with
#    cd dist && sha256sum -c SHA256SUMS), and prints the three paths.
#
# The Windows tests and the last checks use port 8080 of 127.0.0.1, where
# nothing else may listen; as root, give the release a network of its own:
#   unshare -n sh -c 'ip link set lo up && tools/release.sh'
# (the clean root of the apt check reaches apt's sources from the machine's
# own network even so). It needs what ./test.sh installs
# (tools/runPackages.txt and tools/testPackages.txt).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
trial='' trialNote=''
case "$#:${1:-}" in
1:--trial) trial=1 ;;
0:) ;;
*)
    echo "usage: $0 [--trial]" >&2
    exit 2
    ;;
esac

version=$("$root/tools/projectVersion.sh")
grep -q -F "## [$version] - " "$root/CHANGELOG.md" || {
    echo "Refused: CHANGELOG.md has no entry '## [$version] - <date>' for version $version."
    exit 1
}
if ! changes=$(git -C "$root" status --porcelain 2>/dev/null); then
    changes="not a git clone"
fi
if [ -n "$changes" ]; then
    if [ -z "$trial" ]; then
        echo "Refused: $root has uncommitted changes (git status); commit them, or try with --trial."
        exit 1
    fi
    echo "Trial: $root has uncommitted changes; what this makes is no release."
    trialNote=" (trial, uncommitted changes)"
fi

releaseBuild=$root/build-release
windowsBuild=$releaseBuild/windows
linuxBuild=$releaseBuild/linux
staging=$releaseBuild/dist
helpText=$root/tests/app/helpText.txt
# A missing cross compiler or wine fails the release instead of skipping.
export POSELING_REQUIRE_WINDOWS=1

echo "=== Poseling JD $version: the Windows build and its tests under wine"
"$root/tools/windows/testUnderWine.sh" build "$windowsBuild"
"$root/tools/windows/testUnderWine.sh" run "$windowsBuild"

echo "=== The Linux build (Release)"
mkdir -p "$linuxBuild"
cmake -S "$root" -B "$linuxBuild" -DCMAKE_BUILD_TYPE=Release -DPOSELING_TESTS=OFF -DPOSELING_BENCH=OFF \
    >"$linuxBuild/configure.log" 2>&1 || {
    cat "$linuxBuild/configure.log"
    exit 1
}

echo "=== The zip and the Debian package, checked"
rm -rf "$staging"
zip=$("$root/tools/windows/package.sh" "$windowsBuild" "$staging" | tail -n 1)
deb=$("$root/tools/debian/packageDeb.sh" "$linuxBuild" "$staging" | tail -n 1)
"$root/tools/windows/downloadTest.sh" "$windowsBuild" "$helpText" "$zip"
"$root/tools/debian/debTest.sh" "$linuxBuild" "$helpText" "$deb"
"$root/tools/notices/checkNotices.sh" "$windowsBuild/poseling/app/poselingJD.exe" \
    "$windowsBuild/poseling/tools/scriptServerSim/scriptServerSim.exe" \
    "$linuxBuild/app/poselingJD" "$linuxBuild/tools/scriptServerSim/scriptServerSim"
echo "=== The Debian package installed with apt in a clean Debian 12"
"$root/tools/debian/aptInstallTest.sh" "$deb" "$helpText"

dist=$root/dist
mkdir -p "$dist"
cp "$zip" "$deb" "$dist/"
(cd "$dist" && sha256sum "$(basename "$zip")" "$(basename "$deb")" >SHA256SUMS)
echo "=== Poseling JD $version$trialNote"
echo "$dist/$(basename "$zip")"
echo "$dist/$(basename "$deb")"
echo "$dist/SHA256SUMS"
