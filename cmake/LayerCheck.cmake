# Layering checks: a library's folder must not include the headers of a folder above it.
#
# morvane_forbid_includes(TARGET PREFIX...): before TARGET builds, every .h and .cpp file of the
# calling folder and the folders below it is searched for an #include of a header under one of the PREFIX folders
# ("engine/scene/"); any hit fails the build with the file, line and include.
function(morvane_forbid_includes target)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layering.stamp)
  string(REPLACE ";" "," prefixes "${ARGN}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFOLDER=${CMAKE_CURRENT_SOURCE_DIR}" "-DPREFIXES=${prefixes}"
            "-DSTAMP=${stamp}" -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking that ${target} includes nothing of ${prefixes}"
    VERBATIM)
  add_custom_target(${target}_layering DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layering)
endfunction()
