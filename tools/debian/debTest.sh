#!/usr/bin/env bash
# Checks the Debian package and starts its program from its files: the
# package's name and version (the release it is made on after the version:
# ~deb12 in the version, -deb12 in the file name) and fields; Depends names
# the OpenCV highgui library package and no development package; it holds
# the two programs, stripped, the two documents (the user's guide as the
# plain text that tools/plainReadme/plainReadme.sh makes of README.md, its
# title naming the version, and the changelog as it is), the licence as
# Debian's machine-readable copyright file, the desktop entry
# (desktop-file-validate finds nothing in it, and it starts poselingJD in a
# terminal) and the icon as PNG files in the hicolor theme's sizes, and
# nothing else. Unpacked with dpkg-deb into a scratch folder, its simulator
# answers --help, and its program runs the start-up test
# (tests/app/startupTest.sh) on an X server of its own, with nothing on the
# script port: help text, window "Poseling JD" at 550 x 400, Esc, exit code 0.
#
#   debTest.sh BUILD_DIR EXPECTED_HELP_TEXT [DEB]
#
# Without DEB, the package is made from the Linux build BUILD_DIR by
# packageDeb.sh, in the scratch folder; tools/release.sh names the package it
# made. Exit code 77 (a skip) when dpkg-dev, file, Xvfb, xdotool or
# desktop-file-utils is missing, except under CI (CI set).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 BUILD_DIR EXPECTED_HELP_TEXT [DEB]" >&2
    exit 2
fi
buildDir=$1 expectedHelp=$2 deb=${3:-}

missing() {
    echo "$1"
    [ -n "${CI:-}" ] && exit 1
    exit 77
}
command -v dpkg-shlibdeps >/dev/null || missing "No dpkg-shlibdeps (Debian package dpkg-dev)."
command -v file >/dev/null || missing "No file (Debian package file), which CPack needs."
command -v xvfb-run >/dev/null || missing "No xvfb-run (Debian package xvfb)."
command -v xdotool >/dev/null || missing "No xdotool (Debian package xdotool)."
command -v desktop-file-validate >/dev/null || missing "No desktop-file-validate (Debian package desktop-file-utils)."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

version=$("$root/tools/projectVersion.sh") || fail "no version"
if [ -z "$deb" ]; then
    deb=$("$here/packageDeb.sh" "$buildDir" "$work" | tail -n 1) || fail "packageDeb.sh failed"
fi
release=$("$here/packageRelease.sh") || fail "no release"
name=poseling-jd_$version-${release}_$(dpkg --print-architecture).deb
[ "$(basename "$deb")" = "$name" ] || fail "the package is $(basename "$deb"), not $name"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = poseling-jd ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version~$release" ] || fail "Version: $(field Version), not $version~$release"
for f in Maintainer Description Section; do
    [ -n "$(field "$f")" ] || fail "no $f"
done
# The package names in Depends, one a line, without versions.
depends=$(field Depends | sed 's/[,|]/\n/g' | sed 's/^ *//; s/[ (].*//')
grep -q -x 'libopencv-highgui[0-9a-z.]*' <<<"$depends" || fail "Depends names no OpenCV highgui library: $(field Depends)"
! grep -E -e '-dev$' <<<"$depends" || fail "Depends names a development package: $(field Depends)"

dpkg-deb --extract "$deb" "$work/root" || fail "dpkg-deb cannot unpack $deb"
files=$(cd "$work/root" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
icons=/usr/share/icons/hicolor
expected="./usr/bin/poselingJD ./usr/bin/scriptServerSim ./usr/share/applications/poseling-jd.desktop \
./usr/share/doc/poseling-jd/CHANGELOG.md ./usr/share/doc/poseling-jd/README ./usr/share/doc/poseling-jd/copyright \
.$icons/16x16/apps/poseling-jd.png .$icons/256x256/apps/poseling-jd.png .$icons/32x32/apps/poseling-jd.png \
.$icons/48x48/apps/poseling-jd.png "
[ "$files" = "$expected" ] || fail "the package holds $files"
documents=$work/root/usr/share/doc/poseling-jd
cmp -s "$documents/CHANGELOG.md" "$root/CHANGELOG.md" || fail "CHANGELOG.md differs from the tree's"
[ "$(head -n 1 "$documents/README")" = "Poseling JD $version for Debian 12" ] ||
    fail "README begins with $(head -n 1 "$documents/README")"
"$root/tools/plainReadme/plainReadme.sh" debian "$version" | cmp -s - "$documents/README" ||
    fail "README is not the tree's README.md made plain text for Debian"
"$here/packageFilesTest.sh" "$work/root" || fail "the package's copyright, desktop entry or icons"
for program in poselingJD scriptServerSim; do
    # Read first: a readelf that fails lists no section, which must not pass
    # for a stripped program.
    sections=$(readelf --section-headers --wide "$work/root/usr/bin/$program") ||
        fail "readelf cannot read $program"
    ! grep -E '\.symtab|\.debug_' <<<"$sections" || fail "$program is not stripped"
done
"$work/root/usr/bin/scriptServerSim" --help >"$work/simHelp" 2>&1 || fail "scriptServerSim --help: $(cat "$work/simHelp")"

"$root/tests/app/startupTest.sh" "$work/root/usr/bin/poselingJD" "$expectedHelp" Escape || fail "the packaged program"
echo "PASS"
