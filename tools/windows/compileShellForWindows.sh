#!/usr/bin/env bash
# Checks that the application shell, the figure model, the view and the
# interaction (app/, figure/, view/, interaction/) build for Windows: every
# source file is compiled (not linked) with the mingw-w64 cross compiler
# against OpenCV's headers, warnings counting as errors; and none of them
# includes a header that only POSIX systems have.
#
#   compileShellForWindows.sh [OPENCV_INCLUDE_DIR]
#
# OPENCV_INCLUDE_DIR defaults to /usr/include/opencv4 (Debian's OpenCV 4);
# only that folder is added, never the host's /usr/include.
# Exit code: 0 clean, 1 on any error, 77 without the cross compiler (a skip,
# except under CI or with POSELING_REQUIRE_WINDOWS=1).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=wineEnv.sh
source "$here/wineEnv.sh"
opencvInclude=${1:-/usr/include/opencv4}

if ! command -v "$mingwCompiler" >/dev/null 2>&1; then
    echo "No $mingwCompiler (Debian package g++-mingw-w64-x86-64-posix)."
    if [ -n "${CI:-}" ] || [ "${POSELING_REQUIRE_WINDOWS:-0}" = 1 ]; then
        exit 1
    fi
    exit 77
fi
if [ ! -f "$opencvInclude/opencv2/core.hpp" ]; then
    echo "No OpenCV 4 headers in $opencvInclude (Debian package libopencv-dev)."
    exit 1
fi

cd "$root" || exit 1
status=0
files=(app/*.cpp figure/*.cpp view/*.cpp interaction/*.cpp)

# Headers of POSIX systems that Windows lacks (mingw-w64 imitates a few of
# them, Microsoft's compiler none).
posixHeaders='(unistd|pthread|dlfcn|poll|termios|netdb|strings|sys/[a-z_]+|arpa/[a-z_]+|netinet/[a-z_]+)\.h'
if grep -n -E "^\s*#\s*include\s*<$posixHeaders>" "${files[@]}" app/*.h figure/*.h view/*.h interaction/*.h; then
    echo "POSIX-only headers above: the shell must build on Windows too."
    status=1
fi

# The same standard and warnings as the real build (CMAKE_CXX_EXTENSIONS is
# off, so -std=c++17 and not gnu++17); OpenCV's own warnings are not ours.
count=0
for f in "${files[@]}"; do
    if ! "$mingwCompiler" -std=c++17 -fsyntax-only -Wall -Wextra -Werror \
        -I"$root" -isystem "$opencvInclude" "$f"; then
        echo "Does not compile for Windows: $f"
        status=1
    fi
    count=$((count + 1))
done
echo "$count files of app/, figure/, view/ and interaction/ compiled for Windows."
exit $status
