#!/usr/bin/env bash
# Checks THIRD_PARTY_NOTICES.txt against the build: for each shipped program
# given, the third-party libraries that go into it are found in the build and
# must be exactly those that the notices name for that program, each with a
# section of its own.
#
#   checkNotices.sh PROGRAM...
#
# PROGRAM is a built poselingJD or scriptServerSim, for Linux or (.exe) for
# Windows, with the link map that cmake/linkMap.cmake has the link write
# beside it. What goes into it:
# - the archive members and start-up objects that the link took (its map);
# - the shared libraries it needs (its NEEDED entries, Linux);
# - the headers its own objects were compiled from (their dependency files:
#   a header-only library counts as much as a linked one).
# Each such file outside the source tree and the build is looked up in
# tools/notices/noticeSources.txt (by path, else by its Debian package) for
# its notice. The notices' line for the program is "NAME (Windows): ..." or
# "NAME (Debian package): ...", notices separated by "; ". Where the program
# uses an OpenCV built by tools/opencv/build.sh, each licence file that
# OpenCV's build installs (share/licenses/) must be in the notices too.
#
# Exit code: 0 when all agree, 1 on any difference (each told in a line),
# 77 (a skip) when a program is not built or readelf or dpkg-query is
# missing, except under CI (CI set) or with POSELING_REQUIRE_WINDOWS=1.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
notices=$root/THIRD_PARTY_NOTICES.txt
sources=$here/noticeSources.txt
if [ $# -eq 0 ]; then
    echo "usage: $0 PROGRAM..." >&2
    exit 2
fi

# shellcheck source=../missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/../missing.sh"
command -v readelf >/dev/null || missing "No readelf (Debian package binutils)."
command -v dpkg-query >/dev/null || missing "No dpkg-query: the notices are checked on Debian."
for program in "$@"; do
    [ -f "$program" ] || missing "Not built: $program"
done

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The section titles of the notices: the line between two lines of =.
mapfile -t sections < <(awk 'NR > 2 && twoBack ~ /^=====+$/ && $0 ~ /^=====+$/ { print oneBack } { twoBack = oneBack; oneBack = $0 }' "$notices")
hasSection() {
    local s
    for s in "${sections[@]}"; do [ "$s" = "$1" ] && return 0; done
    return 1
}

# The rules of noticeSources.txt: kind, pattern and notice, in order.
ruleKinds=() rulePatterns=() ruleNotices=()
while read -r kind pattern notice; do
    case $kind in
    '' | '#'*) continue ;;
    path | package) ;;
    *)
        fail "noticeSources.txt: unknown kind '$kind'"
        continue
        ;;
    esac
    [ -n "$notice" ] || { fail "noticeSources.txt: no notice for $kind $pattern"; continue; }
    [ "$notice" = - ] || hasSection "$notice" || fail "noticeSources.txt names '$notice', which THIRD_PARTY_NOTICES.txt has no section for"
    ruleKinds+=("$kind") rulePatterns+=("$pattern") ruleNotices+=("$notice")
done <"$sources"

# ruleFor KIND VALUE: the notice of the first rule of that kind that VALUE
# matches; nothing, and status 1, when none does.
ruleFor() {
    local i
    for i in "${!ruleKinds[@]}"; do
        # shellcheck disable=SC2053 # the pattern is a glob on purpose
        if [ "${ruleKinds[i]}" = "$1" ] && [[ $2 == ${rulePatterns[i]} ]]; then
            echo "${ruleNotices[i]}"
            return 0
        fi
    done
    return 1
}

# The prefix of the OpenCV that the build found, when it is not one of
# Debian's packages (tools/opencv/build.sh's), from the build's cache.
opencvPrefixOf() {
    local dir=$1 cache opencvDir
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    cache=$dir/CMakeCache.txt
    [ -f "$cache" ] || return 0
    opencvDir=$(sed -n 's/^OpenCV_DIR:[A-Z]*=//p' "$cache")
    [ -n "$opencvDir" ] || return 0
    dpkg-query -S "$opencvDir" >/dev/null 2>&1 && return 0
    opencvDir=${opencvDir%/}
    echo "${opencvDir%/lib/cmake/opencv4}"
}

# The top of the build a program is in: the folder with its CMakeCache.txt.
buildTopOf() {
    local dir=$1
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    echo "$dir"
}

# programInputs PROGRAM: every file outside the source tree and the build
# that went into PROGRAM, one a line, normalized (no . or ..).
programInputs() {
    local program=$1 dir map line archive member objectDir name
    dir=$(cd "$(dirname "$program")" && pwd)
    map=$program.map
    [ -f "$map" ] || { fail "no link map $map (cmake/linkMap.cmake writes it when the program is linked)"; return; }
    local depFiles=() files=()
    # Archive members the link took: "ARCHIVE(MEMBER)" at the start of a
    # line, in the map's first part.
    while IFS= read -r line; do
        archive=${line%%(*} member=${line#*(}
        member=${member%)}
        case $archive in /*) ;; *) archive=$dir/$archive ;; esac
        archive=$(realpath -s -m "$archive")
        if [[ $archive == "$root"/* || $archive == "$buildTop"/* ]]; then
            # One of the build's own archives: the member's dependency file.
            if [ "$(basename "$archive")" = objects.a ]; then
                objectDir=$(dirname "$archive")
            else
                name=$(basename "$archive" .a)
                objectDir=$(dirname "$archive")/CMakeFiles/${name#lib}.dir
            fi
            mapfile -t -O "${#depFiles[@]}" depFiles < <(find "$objectDir" -name "$member.d" 2>/dev/null)
        else
            files+=("$archive")
        fi
    done < <(sed -n '1,/^\(Discarded input sections\|Memory Configuration\|Linker script and memory map\)$/p' "$map" |
        grep -E '^[^ ].*\([^()]+\)$' | grep -v -E '^(Archive member|As-needed library)')
    # Objects linked as they are: the start-up files, and the program's own.
    while IFS= read -r line; do
        case $line in
        /*) files+=("$line") ;;
        *) [ -f "$dir/$line.d" ] && depFiles+=("$dir/$line.d") ;;
        esac
    done < <(sed -n 's/^LOAD \(.*\.o\(bj\)\{0,1\}\)$/\1/p' "$map")
    # The shared libraries it needs, where this system's loader finds them.
    if readelf -h "$program" >/dev/null 2>&1; then
        local soname path
        while read -r soname; do
            path=$(ldconfig -p | awk -v n="$soname" '$1 == n && /x86-64/ { print $NF; exit }')
            [ -n "$path" ] || { fail "$program needs $soname, which the loader cannot find"; continue; }
            files+=("$path")
        done < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
    fi
    # The headers of the objects: each dependency file lists its object's
    # source and every header it read.
    if [ "${#depFiles[@]}" -eq 0 ]; then
        fail "no dependency files for the objects of $program"
    else
        mapfile -t -O "${#files[@]}" files < <(sed 's/[[:space:]]*[\\]$//' "${depFiles[@]}" | tr -s ' ' '\n' | grep '^/' | sort -u)
    fi
    realpath -s -m -- "${files[@]}" | grep -v -e "^$root/" -e "^$buildTop/" | sort -u
}

# owners: reads paths, writes "PATH<TAB>PACKAGE" for each that a Debian
# package owns; with merged /usr, a library may be known to dpkg under /lib.
owners() {
    local paths=() unowned=() p
    mapfile -t paths
    [ "${#paths[@]}" -gt 0 ] || return 0
    dpkg-query -S "${paths[@]}" 2>/dev/null | sed -n 's/^\([^:,]*\)\(:[a-z0-9]*\)\{0,1\}[^:]*: \(.*\)$/\3\t\1/p'
    for p in "${paths[@]}"; do
        case $p in
        /usr/lib/* | /usr/lib64/* | /usr/bin/* | /usr/sbin/*) unowned+=("${p#/usr}") ;;
        /lib/* | /lib64/* | /bin/* | /sbin/*) unowned+=("/usr$p") ;;
        esac
    done
    [ "${#unowned[@]}" -gt 0 ] || return 0
    dpkg-query -S "${unowned[@]}" 2>/dev/null | sed -n 's/^\([^:,]*\)\(:[a-z0-9]*\)\{0,1\}[^:]*: \(.*\)$/\3\t\1/p' |
        while IFS=$'\t' read -r p package; do
            case $p in /usr/*) echo "${p#/usr}"$'\t'"$package" ;; *) echo "/usr$p"$'\t'"$package" ;; esac
        done
}

for program in "$@"; do
    name=$(basename "$program")
    case $name in
    *.exe) label="$name (Windows)" ;;
    *) label="$name (Debian package)" ;;
    esac
    buildTop=$(buildTopOf "$(cd "$(dirname "$program")" && pwd)")
    opencvPrefix=$(opencvPrefixOf "$(cd "$(dirname "$program")" && pwd)")
    mapfile -t inputs < <(programInputs "$program")
    declare -A ownerOf=()
    while IFS=$'\t' read -r path package; do
        ownerOf[$path]=$package
    done < <(printf '%s\n' "${inputs[@]}" | owners)

    found=() usedOpenCv=''
    for path in "${inputs[@]}"; do
        [ -n "$path" ] || continue
        shown=$path
        if [ -n "$opencvPrefix" ] && [[ $path == "$opencvPrefix"/* ]]; then
            shown="<OpenCV>/${path#"$opencvPrefix"/}"
            usedOpenCv=1
        fi
        if notice=$(ruleFor path "$shown"); then
            :
        elif [ -n "${ownerOf[$path]:-}" ]; then
            notice=$(ruleFor package "${ownerOf[$path]}") ||
                { fail "$label: $path (package ${ownerOf[$path]}) has no line in noticeSources.txt"; continue; }
        else
            fail "$label: $shown belongs to no Debian package and matches no path in noticeSources.txt"
            continue
        fi
        [ "$notice" = - ] || found+=("$notice")
    done
    unset ownerOf

    derived=$(printf '%s\n' "${found[@]}" | sort -u | paste -s -d ';' | sed 's/;/; /g')
    listed=$(awk -v l="$label: " 'index($0, l) == 1 { print substr($0, length(l) + 1) }' "$notices" |
        tr ';' '\n' | sed 's/^ *//' | sort -u | paste -s -d ';' | sed 's/;/; /g')
    echo "$label: ${derived:-nothing} (from ${#inputs[@]} files)"
    if [ -z "$listed" ]; then
        fail "THIRD_PARTY_NOTICES.txt has no line '$label: ...'"
    elif [ "$listed" != "$derived" ]; then
        fail "THIRD_PARTY_NOTICES.txt names '$listed' for $label; the build puts in '$derived'"
    fi
    for notice in "${found[@]}"; do
        hasSection "$notice" || fail "THIRD_PARTY_NOTICES.txt has no section '$notice'"
    done

    # The licence files that an OpenCV of tools/opencv/build.sh installs with
    # itself (OpenCV's own third-party code): each in the notices.
    if [ -n "$usedOpenCv" ]; then
        for licence in "$opencvPrefix"/share/licenses/*/*; do
            [ -f "$licence" ] || continue
            first=$(grep -m 1 -v '^[[:space:]]*$' "$licence" | sed 's/[[:space:]]*$//')
            grep -q -F -x -- "$first" "$notices" ||
                fail "$label: OpenCV installs $(basename "$licence"), whose text is not in THIRD_PARTY_NOTICES.txt"
        done
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: THIRD_PARTY_NOTICES.txt names what goes into $# programs"
