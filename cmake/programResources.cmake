# addProgramResources(TARGET DESCRIPTION [ICON FILE.ico]): on Windows, gives
# the program TARGET its resource (cmake/programResources.rc.in): the
# project's version as FileVersion and ProductVersion, ProductName
# "Poseling JD", DESCRIPTION as FileDescription, TARGET.exe as
# OriginalFilename, and the icon when one is named. Elsewhere it does
# nothing.
#
#   include(${PROJECT_SOURCE_DIR}/cmake/programResources.cmake)
function(addProgramResources target description)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ICON" "")

  set(programName ${target})
  set(programFileName ${target}.exe)
  set(programDescription "${description}")
  # The four numbers of the binary version, missing parts as 0.
  set(programVersionNumbers "")
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(number "${PROJECT_VERSION_${part}}")
    if(number STREQUAL "")
      set(number 0)
    endif()
    list(APPEND programVersionNumbers ${number})
  endforeach()
  string(REPLACE ";" "," programVersionNumbers "${programVersionNumbers}")
  # The group of icon images with the lowest number is the one that
  # Explorer shows for the program.
  set(programIconLine "")
  if(arg_ICON)
    set(programIconLine "1 ICON \"${arg_ICON}\"")
  endif()

  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}Resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/programResources.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
  if(arg_ICON)
    # The resource compiler reports no dependencies: a new icon is noticed here.
    set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS ${arg_ICON})
  endif()
endfunction()
