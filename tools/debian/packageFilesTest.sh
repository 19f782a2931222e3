#!/usr/bin/env bash
# Checks the files of the Debian package that are not programs, in a root
# where it is unpacked or installed (/ for an installed one):
# - usr/share/doc/poseling-jd/copyright is Debian's machine-readable form,
#   its files under Expat (the MIT licence) with LICENSE's text;
# - usr/share/applications/poseling-jd.desktop passes desktop-file-validate
#   with nothing said, runs poselingJD, which is in usr/bin, in a terminal,
#   and names the icon poseling-jd;
# - that icon is a PNG file in the hicolor theme at 16, 32, 48 and 256
#   pixels, each as large as its folder says.
#
#   packageFilesTest.sh ROOT
#
# Needs desktop-file-validate (Debian package desktop-file-utils).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
licence=$here/../../LICENSE
if [ $# -ne 1 ]; then
    echo "usage: $0 ROOT" >&2
    exit 2
fi
root=${1%/}
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

copyright=$root/usr/share/doc/poseling-jd/copyright
if [ ! -f "$copyright" ]; then
    fail "no $copyright"
else
    [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "the copyright file's first line is not its Format"
    grep -q -x 'Files: \*' "$copyright" || fail "the copyright file has no 'Files: *'"
    grep -q -x 'Copyright: 2026 The Poseling JD authors' "$copyright" || fail "the copyright file names no copyright holder"
    # The licence paragraph's text, as the plain text it stands for.
    text=$(awk '/^License: Expat$/ { start = NR } { line[NR] = $0 } END { for (i = start + 1; i <= NR; i++) print line[i] }' \
        "$copyright" | sed 's/^ //; s/^\.$//')
    [ "$text" = "$(sed -n '5,$p' "$licence")" ] || fail "the copyright file's Expat text is not LICENSE's"
fi

desktop=$root/usr/share/applications/poseling-jd.desktop
if [ ! -f "$desktop" ]; then
    fail "no $desktop"
else
    findings=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate refuses $desktop"
    [ -z "$findings" ] || fail "desktop-file-validate: $findings"
    value() { sed -n "s/^$1=//p" "$desktop"; }
    [ "$(value Terminal)" = true ] || fail "the desktop entry does not run the program in a terminal"
    [ "$(value Exec)" = poselingJD ] || fail "the desktop entry runs $(value Exec), not poselingJD"
    [ -x "$root/usr/bin/poselingJD" ] || fail "no usr/bin/poselingJD for the desktop entry to run"
    [ "$(value Icon)" = poseling-jd ] || fail "the desktop entry's icon is $(value Icon), not poseling-jd"
fi

# The width and height of a PNG file: the first two numbers of its IHDR.
pngSize() {
    local bytes
    bytes=$(od -An -v -tx1 -j 12 -N 12 "$1" | tr -d ' \n')
    [ "${bytes:0:8}" = 49484452 ] || return 1
    echo "$((16#${bytes:8:8}))x$((16#${bytes:16:8}))"
}
for size in 16 32 48 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/poseling-jd.png
    if [ ! -f "$icon" ]; then
        fail "no $icon"
    elif [ "$(pngSize "$icon")" != "${size}x$size" ]; then
        fail "$icon is no PNG image of ${size}x$size pixels"
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "The package's copyright file, desktop entry and icons are as they should be."
