#!/usr/bin/env bash
# Reads the resources of the Windows programs: each carries FileVersion and
# ProductVersion VERSION (the project's version), ProductName "Poseling JD",
# a FileDescription and its own file name as OriginalFilename; the first
# program (poselingJD.exe) also carries its icon, a group of images at 16,
# 32, 48 and 256 pixels.
#
#   programResourcesTest.sh VERSION PROGRAM.exe SIMULATOR.exe
#
# Needs wrestool and icotool (Debian package icoutils). Exit code 77 (a skip)
# when they or the programs are missing, except under CI (CI set) or with
# POSELING_REQUIRE_WINDOWS=1.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 VERSION PROGRAM.exe SIMULATOR.exe" >&2
    exit 2
fi
version=$1
program=$2
programs=("$2" "$3")

# shellcheck source=../../tools/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/missing.sh"
for tool in wrestool icotool; do
    command -v "$tool" >/dev/null || missing "No $tool (Debian package icoutils)."
done
for exe in "${programs[@]}"; do
    [ -f "$exe" ] || missing "Not built: $exe"
done

# shellcheck source=../support/testScript.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/testScript.sh"
keepGoing=yes

# The version resource (type 16) holds each string as its UTF-16 key, then
# its value, with only zeros between them: the value is the line after the
# key in what strings reads from it.
strings=()
valueOf() {
    local i
    for i in "${!strings[@]}"; do
        if [ "${strings[i]}" = "$1" ]; then
            echo "${strings[i + 1]:-}"
            return
        fi
    done
}
for exe in "${programs[@]}"; do
    name=$(basename "$exe")
    mapfile -t strings < <(wrestool -x --raw --type=16 "$exe" | strings -el -n 1)
    [ "${#strings[@]}" -gt 0 ] || { fail "$name has no version resource"; continue; }
    while read -r key expected; do
        value=$(valueOf "$key")
        echo "$name: $key \"$value\""
        if [ "$expected" = "(any)" ]; then
            [[ $value =~ [A-Za-z]{3} ]] || fail "$name: no $key"
        elif [ "$value" != "$expected" ]; then
            fail "$name: $key is \"$value\", not \"$expected\""
        fi
    done <<KEYS
FileVersion $version
ProductVersion $version
ProductName Poseling JD
FileDescription (any)
OriginalFilename $name
KEYS
done

# The numbers that Explorer shows as the file version and that installers
# compare: FileVersion and ProductVersion of the fixed part, which follows
# its signature FEEF04BD and a structure version, as two 32-bit words each,
# major << 16 | minor, then patch << 16 | tweak, little-endian.
IFS=. read -r major minor patch tweak <<<"$version"
expectedNumbers=${major:-0}.${minor:-0}.${patch:-0}.${tweak:-0}
for exe in "${programs[@]}"; do
    name=$(basename "$exe")
    hex=$(wrestool -x --raw --type=16 "$exe" | od -An -v -tx1 | tr -d ' \n')
    fixed=${hex#*bd04effe}
    [ "$fixed" != "$hex" ] || { fail "$name has no fixed version part"; continue; }
    word() { # the 16-bit word at hex digit $1 of the fixed part
        local h=${fixed:$1:4}
        echo $((16#${h:2:2}${h:0:2}))
    }
    for part in "file 8" "product 24"; do
        read -r what at <<<"$part"
        numbers=$(word $((at + 4))).$(word "$at").$(word $((at + 12))).$(word $((at + 8)))
        echo "$name: $what version numbers $numbers"
        [ "$numbers" = "$expectedNumbers" ] || fail "$name: $what version numbers $numbers, not $expectedNumbers"
    done
done

# wrestool writes each icon group (type 14) with its images as an .ico file.
mkdir "$work/icons"
wrestool -x --type=14 -o "$work/icons" "$program"
mapfile -t groups < <(find "$work/icons" -name '*.ico')
if [ "${#groups[@]}" -ne 1 ]; then
    fail "$(basename "$program") holds ${#groups[@]} icon groups, not 1"
else
    sizes=$(icotool -l "${groups[0]}" | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | sort -n | tr '\n' ' ')
    echo "$(basename "$program"): icon images of ${sizes}pixels"
    [ "$sizes" = "16 32 48 256 " ] || fail "$(basename "$program"): the icon's sizes are ${sizes}not 16 32 48 256"
fi

passOrFail "The resources of ${#programs[@]} programs hold what they should."
