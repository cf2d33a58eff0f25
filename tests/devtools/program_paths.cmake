# Run by CTest from the project root: every path an option of PROGRAM reads (a battle script, a
# soak list, a scenario, a log folder and its logs; the screenshot's place under a display)
# given as a folder, a missing file, a FIFO, the wrong kind or an unreadable one (skipped as
# root, who reads what modes forbid) ends with exit 2 and one line naming the path and the
# fault, never with a signal or a wait on the FIFO.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder ${WORK}/logs ${WORK}/locked_folder)
file(WRITE ${WORK}/short.battle
  "seed 41\nstage 1\nplay 5\nmain 0 5\nmain 1 8\ncpu 0 4 9\ncpu 1 4 9\nkind 3\nsteps 30\n")
file(WRITE ${WORK}/soak.list "short.battle\n")
file(WRITE ${WORK}/folder_scenario.list "folder\n")
file(WRITE ${WORK}/locked.battle "seed 1\n")
file(WRITE ${WORK}/plain.txt "plain\n")
file(WRITE ${WORK}/logs/short.battle.log "placeholder\n")
file(MAKE_DIRECTORY ${WORK}/folder_logs/short.battle.log)
execute_process(COMMAND mkfifo ${WORK}/fifo RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "mkfifo ${WORK}/fifo failed")
endif()
execute_process(COMMAND chmod 000 ${WORK}/locked.battle ${WORK}/locked_folder)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)

set(failures "")
# path_case(NAME EXPECTED_MESSAGE ARGUMENTS...): exit 2 and the message on standard error.
function(path_case name expected)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output
    ERROR_VARIABLE errors TIMEOUT 60)
  string(FIND "${errors}" "${expected}" at)
  if(NOT code STREQUAL "2" OR at EQUAL -1)
    set(failures "${failures}${name}: exit '${code}', wanted 2 and '${expected}':\n${errors}\n"
        PARENT_SCOPE)
  else()
    message(STATUS "${name}: exit 2")
  endif()
endfunction()

set(folder ${WORK}/folder)
set(missing ${WORK}/missing.battle)
set(fifo ${WORK}/fifo)
set(locked ${WORK}/locked.battle)
# Each file a mode reads, in each form a file can fail to be.
foreach(kind folder missing fifo locked)
  if(kind STREQUAL "locked" AND uid STREQUAL "0")
    continue()
  endif()
  set(path ${${kind}})
  if(kind STREQUAL "folder")
    set(fault "${path}: is a folder, not a file")
  elseif(kind STREQUAL "missing")
    set(fault "${path}: no such file")
  elseif(kind STREQUAL "fifo")
    set(fault "${path}: is a FIFO, not a file")
  else()
    set(fault "${path}: cannot be read: Permission denied")
  endif()
  path_case("--battle ${kind}" "${fault}" --battle ${path})
  path_case("--soak list ${kind}" "${fault}" --soak ${path} ${WORK}/new_logs)
  path_case("--soak-verify list ${kind}" "${fault}" --soak-verify ${path} ${WORK}/logs)
  path_case("--soak-groups scenario ${kind}" "${fault}" --soak-groups ${path} 10)
endforeach()

# The folders: a write makes a missing one, a verify reads an existing one.
path_case("--soak log folder a file" "${WORK}/plain.txt: is a file, not a folder"
  --soak ${WORK}/soak.list ${WORK}/plain.txt)
path_case("--soak log folder a FIFO" "${fifo}: is a FIFO, not a folder"
  --soak ${WORK}/soak.list ${fifo})
path_case("--soak-verify log folder a file" "${WORK}/plain.txt: is a file, not a folder"
  --soak-verify ${WORK}/soak.list ${WORK}/plain.txt)
path_case("--soak-verify log folder missing" "${WORK}/no_logs: no such folder"
  --soak-verify ${WORK}/soak.list ${WORK}/no_logs)
path_case("--soak-verify log folder a FIFO" "${fifo}: is a FIFO, not a folder"
  --soak-verify ${WORK}/soak.list ${fifo})
if(NOT uid STREQUAL "0")
  path_case("--soak-verify log folder unreadable"
    "${WORK}/locked_folder: cannot be listed: Permission denied"
    --soak-verify ${WORK}/soak.list ${WORK}/locked_folder)
endif()
# What the list and the log folder lead to: a scenario and a log in a folder's place.
path_case("--soak scenario a folder"
  "folder_scenario.list: line 1: ${WORK}/folder: is a folder, not a file"
  --soak ${WORK}/folder_scenario.list ${WORK}/new_logs)
path_case("--soak log a folder" "${WORK}/folder_logs/short.battle.log: is a folder, not a file"
  --soak ${WORK}/soak.list ${WORK}/folder_logs)
path_case("--soak-verify log a folder"
  "${WORK}/folder_logs/short.battle.log: is a folder, not a file"
  --soak-verify ${WORK}/soak.list ${WORK}/folder_logs)
# A folder named as the project root names it.
path_case("--battle the scripts folder" "game/devtools/scripts: is a folder, not a file"
  --battle game/devtools/scripts)
# The screenshot replaces a file: a folder in its place is refused before the game starts.
if(DEFINED ENV{DISPLAY} AND NOT "$ENV{DISPLAY}" STREQUAL "")
  path_case("--screenshot a folder" "--screenshot ${folder}: is a folder, not a file"
    --frames 1 --screenshot ${folder})
endif()

execute_process(COMMAND chmod 700 ${WORK}/locked_folder)
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${WORK})
