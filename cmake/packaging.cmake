# What a Linux installation holds, and the Debian package made from it.
#
#   cmake --install BUILD_DIR --prefix PREFIX
#       PREFIX/bin/poselingJD, PREFIX/bin/scriptServerSim,
#       PREFIX/share/doc/poseling-jd/README (the user's guide README.md as
#       plain text, made by tools/plainReadme/plainReadme.sh when the build
#       is configured, and again whenever README.md changes), CHANGELOG.md
#       and copyright (the licence, in Debian's machine-readable form),
#       PREFIX/share/applications/poseling-jd.desktop (the menu entry, run
#       in a terminal so that its lines show) and
#       PREFIX/share/icons/hicolor/NxN/apps/poseling-jd.png (its icon)
#   cpack --config BUILD_DIR/CPackConfig.cmake -B DIR     (tools/debian/packageDeb.sh)
#       DIR/poseling-jd_<version>-<release>_<architecture>.deb, installing
#       into /usr
#
# The package's Depends come from the shared libraries the two programs link
# (dpkg-shlibdeps, in dpkg-dev), so they name the OpenCV library packages of
# the distribution it is built on (libopencv-highgui406 on Debian 12): it
# installs on that release alone. Its version says which one, in Debian's
# way: <version>~deb12 for Debian 12 (~ sorts it before <version> itself, as
# Debian's own ~bpo12 backports are, so that a package of the same version
# made for any release replaces it; deb12 as in Debian's +deb12u1 updates),
# <version>~ubuntu22.04 on Ubuntu 22.04. The file name carries the release
# after a hyphen instead of the ~, which release pages may rewrite in file
# names (and SHA256SUMS would then name a file that is not there):
# poseling-jd_1.0.1-deb12_amd64.deb.
#
#   include(${PROJECT_SOURCE_DIR}/cmake/packaging.cmake)
include(GNUInstallDirs)

# Installing (and so packaging) needs the two programs only, not the tests and
# benchmarks that the build around them may hold: cmake --install and cpack
# take what is built, and tools/debian/packageDeb.sh builds the two first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS poselingJD scriptServerSim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The guide as plain text where its links and pictures would lead nowhere;
# on a system without the shell that makes it, README.md as it is.
set(userGuide ${PROJECT_SOURCE_DIR}/README.md)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(plainReadme ${PROJECT_SOURCE_DIR}/tools/plainReadme/plainReadme.sh)
  set(userGuide ${CMAKE_BINARY_DIR}/packageDocs/README)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packageDocs)
  execute_process(COMMAND ${plainReadme} debian ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/README.md
                  OUTPUT_FILE ${userGuide} ERROR_VARIABLE guideError RESULT_VARIABLE guideStatus)
  if(NOT guideStatus EQUAL 0)
    message(FATAL_ERROR "README.md cannot be made plain text: ${guideError}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${plainReadme})
endif()
install(FILES ${userGuide} ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/tools/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/poseling-jd)
install(FILES ${PROJECT_SOURCE_DIR}/tools/debian/poseling-jd.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
foreach(size 16 32 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/icon/hicolor/${size}x${size}/apps/poseling-jd.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

# The release the package is made on, as its version's suffix: deb12 on
# Debian 12 (tools/debian/packageRelease.sh).
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/debian/packageRelease.sh OUTPUT_VARIABLE packageRelease
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE releaseStatus)
if(NOT releaseStatus EQUAL 0)
  set(packageRelease "")
  message(WARNING "Cannot tell which release this is: the Debian package's version will not say.")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME poseling-jd)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(packageRelease)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION}~${packageRelease})
  set(packageFileVersion ${PROJECT_VERSION}-${packageRelease})
else()
  set(packageFileVersion ${PROJECT_VERSION})
endif()
set(CPACK_PACKAGE_VENDOR "Poseling JD")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "posable 3-D wire-frame figure of the JD humanoid robot")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs without their symbols: the debug information stays in the build.
set(CPACK_STRIP_FILES ON)

# dpkg's architecture name (amd64 on a PC), for the file name.
find_program(DPKG_PROGRAM dpkg)
set(packageArchitecture amd64)
if(DPKG_PROGRAM)
  execute_process(COMMAND ${DPKG_PROGRAM} --print-architecture OUTPUT_VARIABLE packageArchitecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(CPACK_DEBIAN_FILE_NAME poseling-jd_${packageFileVersion}_${packageArchitecture}.deb)
set(POSELING_PACKAGE_MAINTAINER "Poseling JD maintainers <maintainers@poseling-jd.invalid>"
    CACHE STRING "The Debian package's Maintainer field: name <address>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${POSELING_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The text below the summary line; CPack indents it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Poseling JD shows the JD humanoid robot (24 servos) as a 3-D wire-frame
figure in one window and lets you pose it with the mouse and the keyboard.
When EZ-Builder runs its \"TCP Script Server Raw\" plug-in on port 8080 of
the same computer, the figure follows the robot every frame and each
finished edit is sent to it; without it, Poseling JD is a stand-alone
posable figure.

scriptServerSim stands in for the script server and its robot, to try the
program without one.")
# The values as written here, quotes and all, in CPackConfig.cmake.
set(CPACK_VERBATIM_VARIABLES ON)

include(CPack)
