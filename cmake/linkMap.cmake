# recordLinkMap(TARGET): where the GNU linker links the program (Linux, and
# mingw-w64 for Windows), it also writes its link map beside it,
# TARGET.map (TARGET.exe.map on Windows): every object file and archive
# member the link took. tools/notices/checkNotices.sh reads it to find each
# third-party library that goes into a shipped program.
#
#   include(${PROJECT_SOURCE_DIR}/cmake/linkMap.cmake)
function(recordLinkMap target)
  if(MINGW OR CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE "LINKER:-Map=$<TARGET_FILE:${target}>.map")
  endif()
endfunction()
