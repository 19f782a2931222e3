#!/usr/bin/env bash
# OpenCV for Windows and for GTK is built once and then served from the cache
# to every clone, wherever it lies (CI clones afresh each time). Two copies
# of what tools/opencv/build.sh reads, in two different folders, and one
# scratch cache: the first copy starts a build there (it stops at once, on a
# source tarball that is no tarball); with that build marked done, the second
# copy must print its prefix and build nothing. Needs what build.sh checks
# before it looks in the cache: the cross compiler and its zlib, GTK 3's
# development files (exit code 77, a skip, when missing and CI is not set).
# Usage: opencvCacheTest.sh REPOSITORY
set -euo pipefail
repo=$1

# shellcheck source=../support/testScript.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/testScript.sh"
failShows=$work/out

export POSELING_OPENCV_CACHE=$work/cache
cache=$POSELING_OPENCV_CACHE
mkdir -p "$cache/source"
: >"$cache/source/opencv_4.6.0+dfsg.orig.tar.xz"
for clone in "$work/first clone" "$work/second/clone"; do
    mkdir -p "$clone/tools/opencv" "$clone/cmake"
    cp "$repo/tools/opencv/build.sh" "$clone/tools/opencv/"
    cp "$repo/tools/progress.sh" "$clone/tools/"
    cp "$repo/cmake/mingw-w64-x86_64.cmake" "$clone/cmake/"
done

for target in windows gtk; do
    if "$work/first clone/tools/opencv/build.sh" "$target" >"$work/out" 2>&1; then
        fail "$target: the first clone built from a broken tarball"
    fi
    if ! grep -q "building OpenCV" "$work/out"; then
        grep -q "^opencv: no " "$work/out" && [ -z "${CI:-}" ] && {
            sed 's/^/  | /' "$work/out"
            exit 77
        }
        fail "$target: the first clone did not start a build"
    fi
    keyDirs=("$cache"/4.6.0-"$target"-*/)
    [ ${#keyDirs[@]} -eq 1 ] || fail "$target: ${#keyDirs[@]} cache folders after one build"
    keyDir=${keyDirs[0]%/}
    date -u +%FT%TZ >"$keyDir/done"

    prefix=$("$work/second/clone/tools/opencv/build.sh" "$target" 2>"$work/out") ||
        fail "$target: the second clone failed"
    [ "$prefix" = "$keyDir/install" ] || fail "$target: the second clone's prefix is $prefix, not $keyDir/install"
    [ ! -s "$work/out" ] || fail "$target: the second clone did more than take the cached build"
    echo "$target: both clones use $(basename "$keyDir")"
done
