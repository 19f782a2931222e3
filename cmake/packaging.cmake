# What a Linux installation holds, and the Debian package made from it.
#
#   cmake --install BUILD_DIR --prefix PREFIX
#       PREFIX/bin/poselingJD, PREFIX/bin/scriptServerSim,
#       PREFIX/share/doc/poseling-jd/README.md and CHANGELOG.md
#   cpack --config BUILD_DIR/CPackConfig.cmake -B DIR     (tools/debian/packageDeb.sh)
#       DIR/poseling-jd_<version>_<architecture>.deb (amd64 on a PC),
#       installing into /usr
#
# The package's Depends come from the shared libraries the two programs link
# (dpkg-shlibdeps, in dpkg-dev), so they name the OpenCV library packages of
# the distribution it is built on (libopencv-highgui406 on Debian 12,
# libopencv-highgui4.5d on Ubuntu 22.04): it installs on that release.
#
#   include(${PROJECT_SOURCE_DIR}/cmake/packaging.cmake)
include(GNUInstallDirs)

# Installing (and so packaging) needs the two programs only, not the tests and
# benchmarks that the build around them may hold: cmake --install and cpack
# take what is built, and tools/debian/packageDeb.sh builds the two first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS poselingJD scriptServerSim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/poseling-jd)

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME poseling-jd)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Poseling JD")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "posable 3-D wire-frame figure of the JD humanoid robot")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The programs without their symbols: the debug information stays in the build.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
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
