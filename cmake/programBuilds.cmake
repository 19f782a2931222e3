# The builds of the program that the native Linux build makes beside itself,
# for tests that run them:
#
# - for Windows (tools/windows/testUnderWine.sh build, the test windows.build,
#   fixture windowsBuild): the program and the simulator, to be run under wine;
# - against OpenCV with its GTK 3 window backend (tools/opencv/
#   buildGtkProgram.sh, the test gtk.buildProgram, fixture gtkProgram).
#
# A test that runs one of them names its fixture in FIXTURES_REQUIRED.
#
#   include(${PROJECT_SOURCE_DIR}/cmake/programBuilds.cmake)
set(windowsBuildDir ${CMAKE_BINARY_DIR}/windows)
set(windowsProgram ${windowsBuildDir}/poseling/app/poselingJD.exe)
set(windowsSimulator ${windowsBuildDir}/poseling/tools/scriptServerSim/scriptServerSim.exe)
# tools/windows/wineRun.sh PREFIX PROGRAM.exe [ARGS...] runs a console program
# under wine. windows.testsUnderWine uses the prefix below and ends every
# program in it when done, so other tests take a prefix of their own.
set(windowsWineRun ${PROJECT_SOURCE_DIR}/tools/windows/wineRun.sh)
set(windowsTestsWinePrefix ${windowsBuildDir}/wineprefix)

set(gtkBuildDir ${CMAKE_BINARY_DIR}/gtk)
set(gtkProgram ${gtkBuildDir}/app/poselingJD)
