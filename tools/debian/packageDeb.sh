#!/usr/bin/env bash
# Makes the Debian package from a Linux build, with the settings of
# cmake/packaging.cmake: builds the program and the simulator there when
# they are not up to date, then CPack writes
# DIR/poseling-jd_<version>_<architecture>.deb.
#
#   packageDeb.sh [BUILD_DIR [DIR]]
#
# BUILD_DIR defaults to build/ in the repository, DIR to dist/ in the
# repository. The package's path is the last line printed. Needs dpkg-dev
# (dpkg-shlibdeps works out the package's Depends) and file.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ $# -gt 2 ]; then
    echo "usage: $0 [BUILD_DIR [DIR]]" >&2
    exit 2
fi
buildDir=${1:-$root/build}
distDir=${2:-$root/dist}

command -v dpkg-shlibdeps >/dev/null || {
    echo "No dpkg-shlibdeps (Debian package dpkg-dev)." >&2
    exit 1
}
# CPack finds the programs among the package's files with file.
command -v file >/dev/null || {
    echo "No file (Debian package file)." >&2
    exit 1
}
[ -f "$buildDir/CPackConfig.cmake" ] || {
    echo "No $buildDir/CPackConfig.cmake: configure a Linux build there first (cmake --preset linux)." >&2
    exit 1
}
cmake --build "$buildDir" -j "${POSELING_JOBS:-$(nproc)}" --target poselingJD scriptServerSim >&2

# CPack leaves its staging tree beside the package: both go to a scratch
# folder, and only the package to DIR.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$buildDir/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$scratch/cpack.log")
[ -f "$deb" ] || {
    cat "$scratch/cpack.log" >&2
    echo "CPack made no .deb." >&2
    exit 1
}
mkdir -p "$distDir"
distDir=$(cd "$distDir" && pwd)
mv -f "$deb" "$distDir/"
echo "$distDir/$(basename "$deb")"
