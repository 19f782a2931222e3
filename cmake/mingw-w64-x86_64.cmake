# Cross build for 64-bit Windows on Debian or Ubuntu with the mingw-w64
# compilers (package g++-mingw-w64-x86-64-posix). The programs are linked
# statically, so a bare Windows, or wine, runs them without any DLL beside them.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DPOSELING_LINK_ONLY=ON -DCMAKE_FIND_ROOT_PATH=<GoogleTest built for Windows>
#
# tools/windows/testUnderWine.sh builds GoogleTest for Windows, configures and
# builds like that, and runs the tests under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingwTriplet x86_64-w64-mingw32)
# The posix flavour brings std::thread and std::mutex, which the tests use.
set(CMAKE_C_COMPILER ${mingwTriplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingwTriplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingwTriplet}-windres)

# Headers, libraries and CMake packages for the target come from the mingw
# sysroot and from the prefixes the caller adds (for instance a GoogleTest
# built with this same file); programs run at build time come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${mingwTriplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
