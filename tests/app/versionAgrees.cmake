# Checks that vcpkg.json carries the version that project() in the top
# CMakeLists.txt sets, the one place where it is set:
#
#   cmake -DVERSION=<PROJECT_VERSION> -DMANIFEST=<vcpkg.json> -P versionAgrees.cmake
#
# Fails naming both versions when they differ.
cmake_minimum_required(VERSION 3.19) # string(JSON)

file(READ "${MANIFEST}" manifest)
# vcpkg takes the version under one of four names.
foreach(key version version-semver version-date version-string)
  string(JSON manifestVersion ERROR_VARIABLE notFound GET "${manifest}" ${key})
  if(NOT notFound)
    break()
  endif()
endforeach()
# Each finding on one line as it is (an error's text is wrapped), then the
# failure.
if(notFound)
  message("${MANIFEST} names no version; project() in CMakeLists.txt sets ${VERSION}")
  message(FATAL_ERROR "vcpkg.json must carry the project's version.")
endif()
if(NOT manifestVersion STREQUAL VERSION)
  message("The versions differ: project() in CMakeLists.txt sets ${VERSION}, ${MANIFEST} has ${manifestVersion}")
  message(FATAL_ERROR "vcpkg.json must carry the project's version.")
endif()
message("CMakeLists.txt and ${MANIFEST} agree on version ${VERSION}")
