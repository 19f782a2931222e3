#!/usr/bin/env bash
# Builds OpenCV 4.6 (core, imgproc, highgui only, static libraries) from
# Debian's source package, for one of two targets, and keeps the result in a
# cache outside the clone:
#
#   build.sh windows   64-bit Windows with the Win32 window backend, cross-
#                      compiled with mingw-w64 (cmake/mingw-w64-x86_64.cmake)
#   build.sh gtk       this Linux machine with the GTK 3 window backend
#
# The install prefix is printed as the last line on standard output (all
# progress goes to standard error: each stage's name, and its percentage and
# minutes now and then, as tools/progress.sh tells them; on a failure, the
# log's path and its end), so a caller takes it with
#   prefix=$(tools/opencv/build.sh gtk)
# and configures against it with -DOpenCV_DIR="$prefix/lib/cmake/opencv4"
# (for windows: "$prefix/lib/cmake/opencv4" too, under the cross toolchain).
#
# Cache: ${POSELING_OPENCV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/poselingJD/opencv}
#   source/           the source package as apt downloaded it, and apt's
#                     private lists for it
#   KEY/install/      the prefix; KEY is the version, the target and a hash of
#                     the flags, the toolchain file and the compiler
#   KEY/done          written last: a build without it (interrupted, failed)
#                     is started again from scratch
#   KEY/build.log     the configure and build output
# A lock per KEY keeps two callers from building the same thing at once.
#
# The source comes through apt-get from the deb-src counterparts of this
# system's own Debian archive entries, so apt checks it against the archive's
# signed indexes; the system's apt configuration and lists are left alone.
#
# Needs: apt-get, xz-utils, cmake and make; windows:
# g++-mingw-w64-x86-64-posix and libz-mingw-w64-dev; gtk: g++, pkg-config,
# libgtk-3-dev and zlib1g-dev.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../progress.sh
source "$root/tools/progress.sh"

opencvVersion=4.6.0
debianVersion=4.6.0+dfsg-12
origTarball=opencv_4.6.0+dfsg.orig.tar.xz
jobs=${POSELING_JOBS:-$(nproc)}
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cacheRoot=${POSELING_OPENCV_CACHE:-${XDG_CACHE_HOME:-$home/.cache}/poselingJD/opencv}

say() { echo "opencv: $*" >&2; }
fail() {
    say "$*"
    exit 1
}

if [ $# -ne 1 ] || { [ "$1" != windows ] && [ "$1" != gtk ]; }; then
    echo "usage: $0 windows|gtk" >&2
    exit 2
fi
target=$1

# What every build leaves out: the other modules, apps, tests, bindings, and
# every codec, video, GPU, parallel and accelerator library. The program only
# draws into a matrix and shows it in a window.
commonFlags=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    "-DBUILD_LIST=core,imgproc,highgui"
    -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF
    -DBUILD_opencv_apps=OFF -DBUILD_DOCS=OFF -DBUILD_JAVA=OFF
    -DBUILD_opencv_python2=OFF -DBUILD_opencv_python3=OFF
    -DOPENCV_GENERATE_PKGCONFIG=OFF
    -DENABLE_PRECOMPILED_HEADERS=OFF
    # Only the baseline instructions: no run-time dispatch to AVX code paths
    # (smaller and quicker to build; mingw-w64 also misaligns the stack for
    # them).
    -DCPU_DISPATCH=
    -DBUILD_ZLIB=OFF
    -DWITH_IMGCODEC_HDR=OFF -DWITH_IMGCODEC_SUNRASTER=OFF
    -DWITH_IMGCODEC_PXM=OFF -DWITH_IMGCODEC_PFM=OFF
    -DWITH_JPEG=OFF -DWITH_PNG=OFF -DWITH_TIFF=OFF -DWITH_WEBP=OFF
    -DWITH_OPENJPEG=OFF -DWITH_JASPER=OFF -DWITH_OPENEXR=OFF -DWITH_GDAL=OFF
    -DWITH_GDCM=OFF
    -DWITH_FFMPEG=OFF -DWITH_GSTREAMER=OFF -DWITH_V4L=OFF -DWITH_1394=OFF
    -DWITH_DSHOW=OFF -DWITH_MSMF=OFF -DWITH_OPENNI=OFF -DWITH_OPENNI2=OFF
    -DWITH_XIMEA=OFF -DWITH_LIBREALSENSE=OFF -DWITH_AVFOUNDATION=OFF
    -DWITH_CUDA=OFF -DWITH_OPENCL=OFF -DWITH_OPENCLAMDFFT=OFF
    -DWITH_OPENCLAMDBLAS=OFF -DWITH_VA=OFF -DWITH_VA_INTEL=OFF
    -DWITH_DIRECTX=OFF -DWITH_OPENGL=OFF -DWITH_VTK=OFF -DWITH_VULKAN=OFF
    -DWITH_TBB=OFF -DWITH_OPENMP=OFF -DWITH_PTHREADS_PF=OFF -DWITH_HPX=OFF
    -DWITH_IPP=OFF -DWITH_ITT=OFF -DWITH_LAPACK=OFF -DWITH_EIGEN=OFF
    -DWITH_PROTOBUF=OFF -DWITH_QUIRC=OFF -DWITH_ADE=OFF -DWITH_CAROTENE=OFF
    -DWITH_OPENVX=OFF -DWITH_HALIDE=OFF -DWITH_ONNX=OFF -DWITH_TIMVX=OFF
    -DWITH_QT=OFF -DWITH_FRAMEBUFFER=OFF
)

case $target in
windows)
    mingwRoot=/usr/x86_64-w64-mingw32
    toolchain=$root/cmake/mingw-w64-x86_64.cmake
    compiler=x86_64-w64-mingw32-g++-posix
    targetFlags=(
        -DCMAKE_TOOLCHAIN_FILE="$toolchain"
        -DWITH_WIN32UI=ON -DWITH_GTK=OFF
        -DZLIB_INCLUDE_DIR="$mingwRoot/include" -DZLIB_LIBRARY="$mingwRoot/lib/libz.a"
    )
    # The window backend that configure must have chosen.
    guiBackend=WIN32UI
    command -v "$compiler" >/dev/null || fail "no $compiler (Debian package g++-mingw-w64-x86-64-posix)"
    [ -f "$mingwRoot/lib/libz.a" ] || fail "no zlib for mingw-w64 (Debian package libz-mingw-w64-dev)"
    ;;
gtk)
    toolchain=
    compiler=${CXX:-c++}
    targetFlags=(-DWITH_GTK=ON -DWITH_GTK_2_X=OFF -DWITH_WIN32UI=OFF)
    guiBackend=GTK3
    command -v "$compiler" >/dev/null || fail "no C++ compiler $compiler (Debian package g++)"
    pkg-config --exists gtk+-3.0 2>/dev/null || fail "no GTK 3 development files (Debian package libgtk-3-dev)"
    ;;
esac

# The key changes with anything that changes the libraries: the flags, the
# toolchain file and the compiler's version. Not with where the clone is: the
# toolchain file counts by its content, so every clone shares one build.
keyHash=$(
    {
        printf '%s\n' "$debianVersion" "${commonFlags[@]}" "${targetFlags[@]//"$root"/SOURCE}"
        [ -z "$toolchain" ] || cat "$toolchain"
        "$compiler" --version | head -n 1
    } | sha256sum | cut -c 1-12
)
key=$opencvVersion-$target-$keyHash
keyDir=$cacheRoot/$key
prefix=$keyDir/install

mkdir -p "$cacheRoot"

# Downloads the source package once, through apt with a private list of
# deb-src entries made from the system's own deb entries.
fetchSource() {
    local sourceDir=$cacheRoot/source aptDir=$cacheRoot/source/apt
    [ -f "$sourceDir/$origTarball" ] && return 0
    (
        flock 8
        [ -f "$sourceDir/$origTarball" ] && exit 0
        command -v apt-get >/dev/null || fail "no apt-get: OpenCV's source comes from Debian's archive"
        say "downloading Debian's source package opencv $debianVersion"
        rm -rf "$aptDir"
        mkdir -p "$aptDir/sources" "$aptDir/lists/partial" "$aptDir/cache/archives/partial"
        local found=0 file
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] || continue
            case $file in
            *.sources)
                sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$aptDir/sources/$(basename "$file")"
                ;;
            *)
                sed -n -E 's/^deb[[:space:]]/deb-src /p' "$file" >"$aptDir/sources/$(basename "$file" .list).list"
                ;;
            esac
            found=1
        done
        [ $found = 1 ] || fail "no apt sources in /etc/apt to download OpenCV's source from"
        local aptOptions=(
            -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$aptDir/sources"
            -o Dir::State::Lists="$aptDir/lists" -o Dir::Cache="$aptDir/cache"
            -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
            -o APT::Sandbox::User=root
        )
        local log=$sourceDir/download.log
        : >"$log"
        runStage "opencv: reading the archive's source lists" other "$log" \
            apt-get "${aptOptions[@]}" -q update >&2
        (cd "$sourceDir" && runStage "opencv: downloading the source package" other "$log" \
            apt-get "${aptOptions[@]}" -q source --download-only "opencv=$debianVersion") >&2
        [ -f "$sourceDir/$origTarball" ] || fail "apt did not download $origTarball"
    ) 8>"$cacheRoot/source.lock"
}

# The build and the install into the prefix, as one stage.
buildAndInstall() {
    cmake --build "$1" -j "$jobs" && cmake --install "$1"
}

buildOpenCv() {
    local log=$keyDir/build.log srcDir=$keyDir/src buildDir=$keyDir/build
    rm -rf "$srcDir" "$buildDir" "$prefix"
    mkdir -p "$srcDir" "$buildDir"
    : >"$log"
    say "building OpenCV $opencvVersion for $target in $keyDir (log: $log)"
    local started=$SECONDS stage="opencv: $target:"
    runStage "$stage unpacking the source" other "$log" \
        tar -xJf "$cacheRoot/source/$origTarball" -C "$srcDir" --strip-components=1 >&2 ||
        fail "unpacking failed"
    runStage "$stage configuring" other "$log" \
        cmake -S "$srcDir" -B "$buildDir" "${commonFlags[@]}" "${targetFlags[@]}" \
        -DCMAKE_INSTALL_PREFIX="$prefix" >&2 || fail "configure failed"
    # Configure goes on without a window backend when it finds none; its
    # summary names the one it chose.
    grep -q -E "^-- +GUI: +$guiBackend\$" "$log" ||
        fail "configure chose no $guiBackend window backend; see $log"
    runStage "$stage building" build "$log" buildAndInstall "$buildDir" >&2 || fail "build failed"
    [ -n "$(find "$prefix" -name OpenCVConfig.cmake -print -quit)" ] ||
        fail "no OpenCVConfig.cmake in $prefix; see $log"
    rm -rf "$srcDir" "$buildDir"
    say "built in $((SECONDS - started)) s"
    date -u +%FT%TZ >"$keyDir/done"
}

if [ ! -f "$keyDir/done" ]; then
    mkdir -p "$keyDir"
    exec 9>"$keyDir.lock"
    # Another caller building the same thing: its log tells how far it is.
    if ! flock -n 9; then
        say "another process builds $key; waiting for it"
        runStage "opencv: $target: the other build" build "$keyDir/build.log" flock 9 >&2
    fi
    if [ ! -f "$keyDir/done" ]; then
        fetchSource
        buildOpenCv
    fi
    exec 9>&-
fi
echo "$prefix"
