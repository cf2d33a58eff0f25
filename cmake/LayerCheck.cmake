# Layering checks: a library's folder must not include the headers of a folder above it.
#
# morvane_forbid_includes(TARGET PREFIX...): before TARGET builds, every .h and .cpp file of its
# source folder and the folders below it is searched for an #include of a header under one of
# the PREFIX folders ("engine/scene/"); any hit fails the build with the file, line and include.
function(morvane_forbid_includes target)
  get_target_property(folder ${target} SOURCE_DIR)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layering.stamp)
  string(REPLACE ";" "," prefixes "${ARGN}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFOLDER=${folder}" "-DPREFIXES=${prefixes}"
            "-DSTAMP=${stamp}" -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking that ${target} includes nothing of ${prefixes}"
    VERBATIM)
  add_custom_target(${target}_layering DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layering)
endfunction()

# morvane_check_game_layering(): the checks of cmake/game_layering.cmake, one for each library
# game_FOLDER, once every folder of the game has been added.
function(morvane_check_game_layering)
  include(${PROJECT_SOURCE_DIR}/cmake/game_layering.cmake)
  foreach(rule IN LISTS MORVANE_GAME_LAYERING)
    string(REPLACE "=" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(GET parts 1 prefixes)
    string(REPLACE "," ";" prefixes "${prefixes}")
    morvane_forbid_includes(game_${folder} ${prefixes})
  endforeach()
endfunction()
