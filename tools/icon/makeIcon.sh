#!/usr/bin/env bash
# Makes tools/icon/poselingJD.ico, the icon of poselingJD.exe: the figure as
# the program's renderer draws it (iconFigure, waving, without its labels),
# white on black, at 16, 32, 48 and 256 pixels; and the same four images as
# PNG files in the hicolor icon theme's layout, tools/icon/hicolor/NxN/apps/
# poseling-jd.png, which the Debian package installs. Both are committed
# beside this script, so the builds need neither ImageMagick nor this run.
#
# Usage: tools/icon/makeIcon.sh [BUILD_DIR]   (default: build)
# Builds iconFigure in BUILD_DIR (a configured native build) and needs
# ImageMagick's convert and icoutils' icotool.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
buildDir=${1:-$root/build}
icon=$here/poselingJD.ico

command -v convert >/dev/null || { echo "No convert (Debian package imagemagick)."; exit 1; }
command -v icotool >/dev/null || { echo "No icotool (Debian package icoutils)."; exit 1; }
cmake --build "$buildDir" --target iconFigure >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$buildDir/tools/icon/iconFigure" "$work/figure.png"

# Each size with how far the lines are widened first (a disc of that radius,
# in the figure's pixels), so that the limbs stay clear lines once shrunk,
# and the level that turns white, since shrinking greys the thin lines. Both
# chosen by eye. -strip: no time stamps, so the same figure gives the same
# file.
images=()
while read -r size radius level; do
    convert "$work/figure.png" -morphology Dilate "Disk:$radius" -filter Triangle \
        -resize "${size}x${size}" -level "0,$level%" -strip "png32:$work/$size.png"
    images+=("$work/$size.png")
done <<'SIZES'
16 7 60
32 6 90
48 4 90
256 1 100
SIZES
# Full colour with an alpha channel, each image as a bitmap but the largest,
# which is stored as PNG (as Windows expects from 256 pixels on).
icotool --create --bit-depth=32 --output="$icon" "${images[@]:0:3}" --raw="${images[3]}"
echo "Wrote $icon"
# The images as the icon holds them, one PNG file a size.
mkdir "$work/extracted"
icotool --extract --output="$work/extracted" "$icon"
for size in 16 32 48 256; do
    mkdir -p "$here/hicolor/${size}x$size/apps"
    cp "$work/extracted/"*"_${size}x${size}x32.png" "$here/hicolor/${size}x$size/apps/poseling-jd.png"
    echo "Wrote $here/hicolor/${size}x$size/apps/poseling-jd.png"
done
