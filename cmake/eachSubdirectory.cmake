# addEachSubdirectory(): adds every folder beside the calling CMakeLists.txt
# that has a CMakeLists.txt of its own, in the caller's scope.
#
#   include(${PROJECT_SOURCE_DIR}/cmake/eachSubdirectory.cmake)
macro(addEachSubdirectory)
  file(GLOB eachSubdirectoryCandidates LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(eachSubdirectory ${eachSubdirectoryCandidates})
    if(IS_DIRECTORY ${eachSubdirectory} AND EXISTS ${eachSubdirectory}/CMakeLists.txt)
      add_subdirectory(${eachSubdirectory})
    endif()
  endforeach()
endmacro()
