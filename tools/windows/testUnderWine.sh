#!/usr/bin/env bash
# Builds the program, the simulator and the test programs that need neither
# X11 nor POSIX for 64-bit Windows with the mingw-w64 cross compiler (each a
# single statically linked .exe), and runs those tests under wine, on this
# machine's loopback.
#
#   testUnderWine.sh [build|run|all] BUILD_DIR
#
#   build  OpenCV for Windows (tools/opencv/build.sh windows, from its cache
#          when built before), GoogleTest and the whole tree for Windows, and
#          the wine prefix
#   run    the Windows tests under wine (many use port 8080 of 127.0.0.1)
#   all    both (the default)
#
# BUILD_DIR holds everything but OpenCV: googletest/ and googletest-install/
# (GoogleTest from Debian's googletest sources, built for Windows),
# nlohmann-json/ (the header-only JSON library, staged from Debian's), poseling/
# (the cross build: poseling/app/poselingJD.exe and
# poseling/tools/scriptServerSim/scriptServerSim.exe) and wineprefix/.
#
# Exit code: 0 when every test passed, 1 on any failure, 77 when the cross
# compiler, its zlib or wine is missing (a skip), except under CI (CI set) or
# with POSELING_REQUIRE_WINDOWS=1, where that is a failure too.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=wineEnv.sh
source "$here/wineEnv.sh"

mode=all
case "${1:-}" in
build | run | all) mode=$1; shift ;;
esac
if [ $# -ne 1 ]; then
    echo "usage: $0 [build|run|all] BUILD_DIR" >&2
    exit 2
fi
mkdir -p "$1"
buildDir=$(cd "$1" && pwd)
gtestBuild=$buildDir/googletest
gtestPrefix=$buildDir/googletest-install
crossBuild=$buildDir/poseling
winePrefix=$buildDir/wineprefix
gtestSources=${POSELING_GTEST_SOURCES:-/usr/src/googletest}
jobs=${POSELING_JOBS:-$(nproc)}

missing() {
    echo "$1"
    if [ -n "${CI:-}" ] || [ "${POSELING_REQUIRE_WINDOWS:-0}" = 1 ]; then
        echo "The Windows tests are required here: failing."
        exit 1
    fi
    echo "Skipping the Windows build and tests (tools/setup.sh installs what they need)."
    exit 77
}

command -v "$mingwCompiler" >/dev/null 2>&1 ||
    missing "No $mingwCompiler (Debian package g++-mingw-w64-x86-64-posix)."
[ -f /usr/x86_64-w64-mingw32/lib/libz.a ] ||
    missing "No zlib for the cross compiler (Debian package libz-mingw-w64-dev)."
findWine || missing "No wine (Debian package wine64)."
[ -f "$gtestSources/CMakeLists.txt" ] ||
    missing "No GoogleTest sources in $gtestSources (Debian package googletest)."
[ -f /usr/include/nlohmann/json.hpp ] ||
    missing "No nlohmann-json (Debian package nlohmann-json3-dev)."

toolchain=$root/cmake/mingw-w64-x86_64.cmake

buildGoogleTest() {
    [ -f "$gtestPrefix/lib/cmake/GTest/GTestConfig.cmake" ] && return 0
    echo "== GoogleTest for Windows"
    # gtest_disable_pthreads: GoogleTest then uses the Windows thread API
    # itself, as it does with Microsoft's compiler.
    cmake -S "$gtestSources" -B "$gtestBuild" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON \
        -DCMAKE_INSTALL_PREFIX="$gtestPrefix" >"$buildDir/googletest.log" ||
        { cat "$buildDir/googletest.log"; return 1; }
    cmake --build "$gtestBuild" -j "$jobs" >>"$buildDir/googletest.log" ||
        { cat "$buildDir/googletest.log"; return 1; }
    cmake --install "$gtestBuild" >>"$buildDir/googletest.log"
}

# Headers of POSIX systems that Windows lacks (mingw-w64 imitates a few of
# them, Microsoft's compiler none): none of the sources that the cross build
# compiles, nor the headers beside them, may include one, except the socket
# seam between the link and the platform.
checkNoPosixHeaders() {
    local posixHeaders='(unistd|pthread|dlfcn|poll|termios|netdb|strings|sys/[a-z_]+|arpa/[a-z_]+|netinet/[a-z_]+)\.h'
    local sources=() files=() f
    mapfile -t sources < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$crossBuild/compile_commands.json")
    mapfile -t files < <(
        for f in "${sources[@]}"; do
            echo "$f"
            find "$(dirname "$f")" -maxdepth 1 -name '*.h'
        done | sort -u | grep -F "$root/" |
            grep -v -x -F -e "$root/link/socketPlatform.cpp" -e "$root/link/socketHeaders.h"
    )
    if grep -n -E "^\s*#\s*include\s*<$posixHeaders>" "${files[@]}"; then
        echo "POSIX-only headers above, in what the Windows build compiles."
        return 1
    fi
    echo "${#files[@]} source files and headers of the Windows build include no POSIX-only header."
}

# nlohmann-json for Windows: the header-only library of the build machine's
# Debian package (nlohmann-json3-dev), in a prefix of its own so that the
# cross build finds it without searching the build machine's /usr (whose C
# headers are not the target's). Its package files find their headers beside
# them. The prefix stands beside the cached OpenCV builds, one per version of
# the package, outside every build, so that the check of the programs'
# notices sees the library (tools/notices/noticeSources.txt).
jsonHeaders=/usr/include/nlohmann
jsonPackage=/usr/share/cmake/nlohmann_json
# stageJsonLibrary CACHE: the prefix's path, made once (whole or not at all).
stageJsonLibrary() {
    local prefix
    prefix=$1/nlohmann-json-$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
    if [ ! -d "$prefix" ]; then
        local staging
        staging=$(mktemp -d "$1/nlohmann-json.XXXXXX")
        mkdir -p "$staging/include" "$staging/share/cmake"
        cp -R "$jsonHeaders" "$staging/include/"
        cp -R "$jsonPackage" "$staging/share/cmake/"
        mv -T "$staging" "$prefix" 2>/dev/null || rm -rf "$staging"  # another build made it meanwhile
    fi
    echo "$prefix"
}

buildTree() {
    echo "== OpenCV for Windows"
    local opencvPrefix jsonPrefix
    opencvPrefix=$("$root/tools/opencv/build.sh" windows | tail -n 1)
    echo "$opencvPrefix"
    jsonPrefix=$(stageJsonLibrary "$(dirname "$opencvPrefix")")
    echo "== The program, the simulator and the tests for Windows"
    # Warnings count as errors here as in every build of the tree. The tests of each test program are listed by running it
    # under wine when ctest starts (PRE_TEST) rather than right after it is
    # linked, where the compiler's load beside it could make the listing miss
    # its time limit.
    cmake -S "$root" -B "$crossBuild" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSELING_LINK_ONLY=OFF -DPOSELING_BENCH=OFF \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        "-DCMAKE_FIND_ROOT_PATH=$gtestPrefix;$opencvPrefix;$jsonPrefix" -DOpenCV_DIR="$opencvPrefix" \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$here/wineRun.sh;$winePrefix" \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >"$buildDir/configure.log" ||
        { cat "$buildDir/configure.log"; return 1; }
    checkNoPosixHeaders
    cmake --build "$crossBuild" -j "$jobs"
    # Creating the wine prefix takes a while and needs no port: done here.
    useWinePrefix "$winePrefix"
    bootWinePrefix
}

runTests() {
    echo "== The tests under wine"
    [ -f "$crossBuild/CTestTestfile.cmake" ] || { echo "Not built: run '$0 build $buildDir' first."; exit 1; }
    useWinePrefix "$winePrefix"
    bootWinePrefix
    startWineServer
    local status=0
    # Listing the tests runs each test program under wine within a few
    # seconds, and the list is kept until the program changes; a listing that
    # ran out of time on a loaded machine gets one more try.
    (cd "$crossBuild" && { ctest -N >/dev/null 2>&1 || ctest -N >/dev/null; }) || status=1
    # No test is run again when it fails: only a program that wine did not
    # start at all is, by wineRun.sh.
    (cd "$crossBuild" && ctest --output-on-failure --no-tests=error --timeout 120) || status=1
    stopWineServer
    return $status
}

# Each step on its own line, so that set -e holds inside it.
if [ "$mode" != run ]; then
    buildGoogleTest
    buildTree
fi
if [ "$mode" != build ]; then
    runTests
fi
