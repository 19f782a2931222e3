# Runs the version check (versionAgrees.cmake) on a manifest that carries
# another version, and passes only when the check fails, with a non-zero exit
# code, and names both versions:
#
#   cmake -DVERSION=<PROJECT_VERSION> -DMANIFEST=<vcpkg.json> -DOTHER=<its version> -P versionCheckFails.cmake
cmake_minimum_required(VERSION 3.19)

execute_process(COMMAND ${CMAKE_COMMAND} -DVERSION=${VERSION} -DMANIFEST=${MANIFEST}
                        -P ${CMAKE_CURRENT_LIST_DIR}/versionAgrees.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a manifest with version ${OTHER} for version ${VERSION}.")
endif()
string(REPLACE "." "\\." versionPattern "${VERSION}")
string(REPLACE "." "\\." otherPattern "${OTHER}")
if(NOT output MATCHES "versions differ: project\\(\\) in CMakeLists.txt sets ${versionPattern}, [^\n]*vcpkg.json has ${otherPattern}\n")
  message(FATAL_ERROR "The check failed without naming both versions in one line.")
endif()
