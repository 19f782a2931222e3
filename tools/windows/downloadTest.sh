#!/usr/bin/env bash
# Unpacks the Windows download into a scratch folder and starts poselingJD.exe
# from there under wine, on an X server of its own, with nothing on the
# script port: the help text byte for byte, then the status line, the window
# "Poseling JD" at 550 x 400, then Esc, and exit code 0. Before that, the zip's
# name and its one folder carry the version, the folder holds the two
# programs, README.txt (the user's guide as the plain text that
# tools/plainReadme/plainReadme.sh makes of README.md for Windows, its title
# naming the version), CHANGELOG.txt (naming the version), LICENSE.txt and
# THIRD_PARTY_NOTICES.txt (the repository's), all with Windows line ends.
#
#   downloadTest.sh BUILD_DIR EXPECTED_HELP_TEXT [ZIP]
#
# BUILD_DIR is the Windows build of tools/windows/testUnderWine.sh; the test
# keeps a wine prefix of its own there (downloadWinePrefix/). Without ZIP,
# the download is made from that build by package.sh, in the scratch folder;
# tools/release.sh names the zip it made. Exit code 77 (a skip) when wine,
# Xvfb or xdotool is missing, except under CI (CI set) or with
# POSELING_REQUIRE_WINDOWS=1.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wineEnv.sh
source "$here/wineEnv.sh"
# shellcheck source=../xvfbSession.sh
source "$here/../xvfbSession.sh"

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 BUILD_DIR EXPECTED_HELP_TEXT [ZIP]" >&2
    exit 2
fi
buildDir=$(cd "$1" && pwd) || exit 1
expectedHelp=$2
zip=
if [ $# -eq 3 ]; then
    zip=$(cd "$(dirname "$3")" && pwd)/$(basename "$3") || exit 1
fi

# shellcheck source=../missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/../missing.sh"
findWine || missing "No wine (Debian package wine64)."
command -v xvfb-run >/dev/null || missing "No xvfb-run (Debian package xvfb)."
command -v xdotool >/dev/null || missing "No xdotool (Debian package xdotool)."

runUnderXvfb 800x600 "$0" "$@"

work=$(mktemp -d)
pid='' wineStarted=''
finish() {
    stopProgram
    [ -n "$wineStarted" ] && stopWineServer
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

version=$("$here/../projectVersion.sh") || fail "no version"
name=poselingJD-$version-windows-x64
if [ -z "$zip" ]; then
    zip=$("$here/package.sh" "$buildDir" "$work" | tail -n 1) || fail "package.sh failed"
fi
[ "$(basename "$zip")" = "$name.zip" ] || fail "the zip is $(basename "$zip"), not $name.zip"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
[ "$(ls "$work/unpacked")" = "$name" ] || fail "the zip holds $(ls "$work/unpacked"), not the one folder $name"
folder=$work/unpacked/$name
files=$(cd "$folder" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
[ "$files" = "./CHANGELOG.txt ./LICENSE.txt ./README.txt ./THIRD_PARTY_NOTICES.txt ./poselingJD.exe ./scriptServerSim.exe " ] ||
    fail "the download holds $files"
while read -r text original; do
    tr -d '\r' <"$folder/$text" | cmp -s - "$here/../../$original" || fail "$text is not the repository's $original"
done <<'TEXTS'
LICENSE.txt LICENSE
THIRD_PARTY_NOTICES.txt THIRD_PARTY_NOTICES.txt
TEXTS
[ "$(head -n 1 "$folder/README.txt")" = "Poseling JD $version for Windows (64-bit)"$'\r' ] ||
    fail "README.txt begins with $(head -n 1 "$folder/README.txt")"
"$here/../plainReadme/plainReadme.sh" windows "$version" | sed 's/$/\r/' | cmp -s - "$folder/README.txt" ||
    fail "README.txt is not the repository's README.md made plain text for Windows, with Windows line ends"
grep -q -F "## [$version] - " "$folder/CHANGELOG.txt" || fail "CHANGELOG.txt has no entry for $version"
echo "Unpacked $zip"

startWineOnDisplay "$buildDir/downloadWinePrefix" || exit 1
wineStarted=1
trap finish EXIT

startProgram "$wineProgram" "$folder/poselingJD.exe"
windowOpens 60 || fail "$whyNot"

focusWindow 0.5
quitProgram 10 Escape

# A Windows console program ends its lines with CR LF.
tr -d '\r' <"$work/out" >"$work/help"
checkHelpText "$work/help" "$expectedHelp"
[[ $statusLine == "Not Connected to EZ-Builder.   Error Code: "* ]] || fail "status line: $statusLine"
echo "PASS"
