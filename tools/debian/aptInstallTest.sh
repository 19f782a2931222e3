#!/usr/bin/env bash
# Installs the Debian package as a user does, with apt, into a clean Debian 12
# root (tools/ci/debianRoot.sh: mmdebstrap's minbase, run like a container,
# with a network of its own), and checks it there:
# 1. apt-get install ./PACKAGE.deb brings in everything it needs, and the
#    program, started from /usr/bin/poselingJD with no display, prints its
#    help text byte for byte and the line that it needs a display, exit code
#    1: it starts with exactly the libraries its Depends installed;
# 2. its copyright file, desktop entry and icons, installed, are as they
#    should be (tools/debian/packageFilesTest.sh, desktop-file-validate);
# 3. with Xvfb and xdotool added, the start-up test (tests/app/startupTest.sh)
#    starts /usr/bin/poselingJD: help text, window "Poseling JD" at
#    550 x 400, Esc, exit code 0;
# 4. apt-get purge removes it and leaves none of its files.
#
#   aptInstallTest.sh PACKAGE.deb EXPECTED_HELP_TEXT
#
# As root, with the network (apt downloads some 200 packages: a few
# minutes); tools/release.sh runs it on the package it made. Exit code 77
# (a skip) when not root or mmdebstrap, bubblewrap or slirp4netns is
# missing, except under CI (CI set).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -ne 2 ]; then
    echo "usage: $0 PACKAGE.deb EXPECTED_HELP_TEXT" >&2
    exit 2
fi
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
expectedHelp=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
[ -f "$deb" ] || { echo "No $deb."; exit 1; }

missing() {
    echo "$1"
    [ -n "${CI:-}" ] && exit 1
    exit 77
}
[ "$(id -u)" -eq 0 ] || missing "Not root: a clean root needs root."
command -v mmdebstrap >/dev/null || missing "No mmdebstrap (Debian package mmdebstrap)."
command -v bwrap >/dev/null || missing "No bwrap (Debian package bubblewrap)."
command -v slirp4netns >/dev/null || missing "No slirp4netns (Debian package slirp4netns)."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
debianRoot=$root/tools/ci/debianRoot.sh
"$debianRoot" create "$work/root" || fail "no clean Debian 12 root"
mkdir -p "$work/root/src"
cp "$deb" "$work/root/tmp/"
# The start-up test reads the keys line from keysLine.txt beside the help text.
cp "$expectedHelp" "$work/root/tmp/expectedHelp.txt"
cp "$(dirname "$expectedHelp")/keysLine.txt" "$work/root/tmp/keysLine.txt"
inRoot() {
    "$debianRoot" run "$work/root" --ro-bind "$root" /src --env DEBIAN_FRONTEND=noninteractive \
        --workdir /tmp -- "$@"
}
apt=(apt-get -q -o Dpkg::Use-Pty=0 -o APT::Install-Recommends=false)

echo "== apt-get install ./$(basename "$deb") in a clean Debian 12"
inRoot "${apt[@]}" update --error-on=any >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update"; }
inRoot "${apt[@]}" install -y "./$(basename "$deb")" >"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; fail "apt-get install ./$(basename "$deb")"; }
echo "$(grep -c '^Setting up ' "$work/apt.log") packages set up"
# shellcheck disable=SC2016 # dpkg-query's own fields, not the shell's
inRoot dpkg-query -W -f='${Status} ${Version}\n' poseling-jd

echo "== /usr/bin/poselingJD without a display"
status=0
inRoot /usr/bin/poselingJD >"$work/out" 2>"$work/err" </dev/null || status=$?
[ "$status" -eq 1 ] || fail "exit code $status, not 1; messages: $(cat "$work/err")"
lines=$(wc -l <"$expectedHelp")
head -n "$lines" "$work/out" | cmp -s - "$expectedHelp" || fail "the help text differs: $(cat "$work/out" "$work/err")"
[ "$(sed -n "$((lines + 1))p" "$work/out")" = 'Cannot open the display (DISPLAY is not set): Poseling JD needs a desktop session (or xvfb-run).' ] ||
    fail "no display line after the help text: $(sed -n "$((lines + 1)),\$p" "$work/out")"
[ ! -s "$work/err" ] || fail "messages: $(cat "$work/err")"

echo "== The installed copyright file, desktop entry and icons"
inRoot "${apt[@]}" install -y desktop-file-utils xvfb xauth xdotool >"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; fail "apt-get install of the test's tools"; }
inRoot /src/tools/debian/packageFilesTest.sh / || fail "the installed files"

echo "== /usr/bin/poselingJD under Xvfb"
inRoot /src/tests/app/startupTest.sh /usr/bin/poselingJD /tmp/expectedHelp.txt Escape ||
    fail "the installed program"

echo "== apt-get purge poseling-jd"
inRoot "${apt[@]}" purge -y poseling-jd >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge"; }
if inRoot dpkg-query -W poseling-jd >/dev/null 2>&1; then
    fail "poseling-jd is still installed"
fi
left=$(cd "$work/root" && find usr/bin/poselingJD usr/bin/scriptServerSim usr/share/doc/poseling-jd \
    usr/share/applications/poseling-jd.desktop usr/share/icons/hicolor -name 'poseling*' 2>/dev/null)
[ -z "$left" ] || fail "left behind: $left"
echo "PASS"
