#!/usr/bin/env bash
# The Windows program's window shows the program's own icon: started under
# wine on an X server of its own (nothing on the script port), the icons of
# its window "Poseling JD" that wine's Win32 layer hands to the X server for
# the title bar and the task bar (_NET_WM_ICON: the window's own large and
# small icons, WM_GETICON, or else its class's stock icon) are, pixel for
# pixel, the program's own images at 32 and 16 pixels, as the .exe carries
# them (wrestool, icotool, ImageMagick's convert). Then Esc.
#
# (Asked from another process, WM_GETICON answers nothing under wine, icons
# set or not: the window's icons are read where wine shows them.)
#
#   windowIconTest.sh PROGRAM.exe WINE_PREFIX
#
# Exit code 77 (a skip) when wine, Xvfb, xdotool, xprop, icoutils or
# ImageMagick is missing, except under CI (CI set) or with
# POSELING_REQUIRE_WINDOWS=1.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tools=$here/../../tools
# shellcheck source=../../tools/windows/wineEnv.sh
source "$tools/windows/wineEnv.sh"
# shellcheck source=../../tools/xvfbSession.sh
source "$tools/xvfbSession.sh"

if [ $# -ne 2 ]; then
    echo "usage: $0 PROGRAM.exe WINE_PREFIX" >&2
    exit 2
fi
program=$1 prefix=$2

# shellcheck source=../../tools/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/missing.sh"
findWine || missing "No wine (Debian package wine64)."
command -v xvfb-run >/dev/null || missing "No xvfb-run (Debian package xvfb)."
command -v xdotool >/dev/null || missing "No xdotool (Debian package xdotool)."
command -v xprop >/dev/null || missing "No xprop (Debian package x11-utils)."
command -v wrestool >/dev/null || missing "No wrestool (Debian package icoutils)."
command -v convert >/dev/null || missing "No convert (Debian package imagemagick)."
[ -f "$program" ] || missing "Not built: $program"

runUnderXvfb 800x600 "$0" "$@"

startSession
wineStarted=''
finish() {
    endSession
    [ -n "$wineStarted" ] && stopWineServer
}
trap finish EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# The program's own images: its icon group as an .ico, each image as a PNG,
# then as the numbers of _NET_WM_ICON: width, height, and each pixel as
# 0xAARRGGBB, row by row.
wrestool -x --type=14 "$program" >"$work/program.ico" || fail "no icon in $program"
mkdir "$work/images"
icotool -x -o "$work/images" "$work/program.ico" || fail "icotool cannot read the program's icon"
expectedIcon() {
    local image
    image=$(find "$work/images" -name "*_${1}x${1}x32.png" | head -n 1)
    [ -n "$image" ] || return 1
    echo "$1"
    echo "$1"
    convert "$image" -depth 8 rgba:- | od -An -v -tu1 -w4 |
        awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
}

startWineOnDisplay "$prefix" || exit 1
wineStarted=1
trap finish EXIT

startProgram "$wineProgram" "$program"
windowOpens 60 || fail "$whyNot"

for size in 32 16; do
    expectedIcon "$size" >"$work/expected-$size" || fail "the program has no ${size}-pixel image"
done
# iconsShown: whether the window's _NET_WM_ICON holds the program's images at
# 32 and 16 pixels. It holds one image after the other, each its width, its
# height and its pixels; each goes to shown-WIDTH.
iconsShown() {
    rm -f "$work"/shown-*
    xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr ',' '\n' | tr -d ' ' \
        >"$work/shown"
    awk -v dir="$work" '
        left == 0 && width == "" { width = $1; next }
        left == 0 && height == "" { height = $1; left = width * height; file = dir "/shown-" width; print width > file; print height > file; next }
        { print > file; if (--left == 0) { close(file); width = ""; height = "" } }
    ' "$work/shown"
    cmp -s "$work/expected-32" "$work/shown-32" && cmp -s "$work/expected-16" "$work/shown-16"
}
# Wine hands the icons to the X server a moment after the program sets them.
waitUntil 50 iconsShown || {
    for size in 32 16; do
        [ -f "$work/shown-$size" ] || fail "X11 is shown no ${size}-pixel icon ($(head -c 200 "$work/shown"))"
        cmp -s "$work/expected-$size" "$work/shown-$size" ||
            fail "the window's ${size}-pixel icon is not the program's own"
    done
}
echo "The window's icons at 32 and 16 pixels are the program's own."

focusWindow 0.5
quitProgram 10 Escape
echo "PASS"
