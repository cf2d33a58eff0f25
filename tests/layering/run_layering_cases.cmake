# Runs the build's include check (cmake/check_includes.cmake) as the build runs it, over the
# game's own folders and over copies with one include planted.
set(check ${SOURCE_DIR}/cmake/check_includes.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# check(FOLDER PREFIXES EXPECT) with EXPECT "pass" or the text the failure must name.
function(check folder prefixes expect)
  set(stamp ${WORK_DIR}/case.stamp)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DPREFIXES=${prefixes} -DSTAMP=${stamp}
            -P ${check}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect STREQUAL "pass")
    if(NOT result EQUAL 0 OR NOT EXISTS ${stamp})
      message(FATAL_ERROR "${folder} against ${prefixes} should pass:\n${out}${err}")
    endif()
    return()
  endif()
  if(result EQUAL 0 OR EXISTS ${stamp})
    message(FATAL_ERROR "${folder} against ${prefixes} should fail on ${expect}")
  endif()
  string(FIND "${err}" "${expect}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the failure for ${folder} does not name ${expect}:\n${err}")
  endif()
endfunction()

# The game's own folders against the rules the build checks them by.
include(${SOURCE_DIR}/cmake/game_layering.cmake)
foreach(rule IN LISTS MORVANE_GAME_LAYERING)
  string(REPLACE "=" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 prefixes)
  check(${SOURCE_DIR}/game/${folder} "${prefixes}" pass)
endforeach()
# The application is held below the screens, the pre-fight dialogue, the tools and the program,
# the dialogue below the screens, every library below the program.
list(FIND MORVANE_GAME_LAYERING "app=game/screens/,game/dialogue/,game/devtools/,game/main/"
     app_rule)
if(app_rule EQUAL -1)
  message(FATAL_ERROR "the rules no longer keep game/app below game/screens, game/dialogue, game/devtools and game/main")
endif()
list(FIND MORVANE_GAME_LAYERING "dialogue=game/screens/,game/devtools/,game/main/" dialogue_rule)
if(dialogue_rule EQUAL -1)
  message(FATAL_ERROR "the rules no longer keep game/dialogue below game/screens")
endif()
file(GLOB libraries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/game ${SOURCE_DIR}/game/*)
foreach(library IN LISTS libraries)
  if(library STREQUAL "main" OR NOT IS_DIRECTORY ${SOURCE_DIR}/game/${library})
    continue()
  endif()
  set(found ${MORVANE_GAME_LAYERING})
  list(FILTER found INCLUDE REGEX "^${library}=")
  if(NOT found OR NOT found MATCHES "game/main/")
    message(FATAL_ERROR "game/${library} has no rule that keeps it below game/main")
  endif()
endforeach()

# The application with a tools header planted, quoted, in a new file.
file(COPY ${SOURCE_DIR}/game/app DESTINATION ${WORK_DIR})
file(WRITE ${WORK_DIR}/app/planted.cpp
     "// A use of the tools from below.\n#include \"game/devtools/battle_runner.h\"\n")
check(${WORK_DIR}/app "game/devtools/,game/main/"
      "planted.cpp: #include \"game/devtools/battle_runner.h\"")

# The application with the program's header planted in one of its own files.
file(REMOVE ${WORK_DIR}/app/planted.cpp)
file(APPEND ${WORK_DIR}/app/game_app.h "#include \"game/main/program_options.h\"\n")
check(${WORK_DIR}/app "game/devtools/,game/main/" "game_app.h: #include \"game/main/program_options.h\"")

# A character unit's folder, below the library's own, with an angled and spaced include; an
# include that is commented out does not count.
file(MAKE_DIRECTORY ${WORK_DIR}/characters/unit)
file(WRITE ${WORK_DIR}/characters/unit/quiet.h "// #include \"game/main/program_app.h\"\n")
check(${WORK_DIR}/characters "game/main/" pass)
file(WRITE ${WORK_DIR}/characters/unit/planted.h "  #  include <game/main/program_app.h>\n")
check(${WORK_DIR}/characters "game/main/" "unit/planted.h: #  include <game/main/program_app.h>")
