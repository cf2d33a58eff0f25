# Run by CTest: PROGRAM --battle-moves for every character 1 to 16 twice, each run exiting 0 with
# the same output; with --trace the same lines with the trace's between them; ids 0 and 23
# refused with 2 and a message; --print-scripts writing the character's scripts into WORK, and
# PROGRAM --battle on one of them printing that battle's step lines as --battle-moves printed
# them. WORK is a scratch folder. IDS (comma-separated, default 1 to 16) names the characters
# run twice, so that CTest can spread the roster over several entries; ONLY_TWICE set leaves out
# the checks after the twice-run loop (they read the output of characters 3 and 7).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(NOT DEFINED IDS)
  set(IDS "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16")
endif()
string(REPLACE "," ";" ids "${IDS}")
foreach(id IN LISTS ids)
  foreach(run 1 2)
    execute_process(COMMAND ${PROGRAM} --battle-moves ${id}
      RESULT_VARIABLE code OUTPUT_FILE ${WORK}/moves_${id}_${run}.txt ERROR_VARIABLE errors)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "--battle-moves ${id} (run ${run}) exited with ${code}:\n${errors}")
    endif()
  endforeach()
  file(SHA256 ${WORK}/moves_${id}_1.txt first_sum)
  file(SHA256 ${WORK}/moves_${id}_2.txt second_sum)
  if(NOT first_sum STREQUAL second_sum)
    message(FATAL_ERROR "the two runs of --battle-moves ${id} printed different lines (${WORK})")
  endif()
endforeach()

if(ONLY_TWICE)
  file(REMOVE_RECURSE ${WORK})
  return()
endif()

# With --trace each step line is followed by its trace lines, indented; without them the output
# is the plain run's.
execute_process(COMMAND ${PROGRAM} --battle-moves 3 --trace
  RESULT_VARIABLE code OUTPUT_FILE ${WORK}/traced_3.txt ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "--battle-moves 3 --trace exited with ${code}:\n${errors}")
endif()
file(STRINGS ${WORK}/traced_3.txt traced)
list(FILTER traced INCLUDE REGEX "^  fighter ")
file(STRINGS ${WORK}/traced_3.txt untraced)
list(FILTER untraced EXCLUDE REGEX "^  ")
file(STRINGS ${WORK}/moves_3_1.txt plain)
if(traced STREQUAL "" OR NOT untraced STREQUAL plain)
  message(FATAL_ERROR "--battle-moves 3 --trace: no trace lines, or other lines than the plain run")
endif()

foreach(id 0 23)
  execute_process(COMMAND ${PROGRAM} --battle-moves ${id}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE errors)
  if(NOT code EQUAL 2 OR NOT errors MATCHES "--battle-moves needs a number from 1 to 16")
    message(FATAL_ERROR "--battle-moves ${id} exited with ${code}: ${errors}")
  endif()
endforeach()

# The printed scripts of character 7, and its third battle replayed from its script.
set(id 7)
execute_process(COMMAND ${PROGRAM} --battle-moves ${id} --print-scripts ${WORK}/scripts
  RESULT_VARIABLE code ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "--print-scripts exited with ${code}:\n${errors}")
endif()
file(GLOB printed RELATIVE ${WORK}/scripts ${WORK}/scripts/*.battle)
list(LENGTH printed count)
file(STRINGS ${WORK}/moves_${id}_1.txt summaries REGEX "^move ")
list(LENGTH summaries battles)
if(NOT count EQUAL battles)
  message(FATAL_ERROR "--print-scripts wrote ${count} scripts for ${battles} battles")
endif()
list(GET summaries 2 third)
string(REGEX REPLACE "^move ([0-9]+) ([a-z0-9_]+) side ([01]) .*" "\\1_\\2_side\\3" name "${third}")
if(NOT EXISTS ${WORK}/scripts/${name}.battle)
  message(FATAL_ERROR "no printed script ${name}.battle for '${third}'")
endif()
execute_process(COMMAND ${PROGRAM} --battle ${WORK}/scripts/${name}.battle
  RESULT_VARIABLE code OUTPUT_FILE ${WORK}/replayed.txt ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "--battle ${name}.battle exited with ${code}:\n${errors}")
endif()
# That battle's step lines in the moves output: those after its summary, up to the next one.
file(STRINGS ${WORK}/moves_${id}_1.txt all)
set(inside FALSE)
set(expected "")
foreach(line IN LISTS all)
  if(line MATCHES "^move ")
    if(line STREQUAL third)
      set(inside TRUE)
    else()
      set(inside FALSE)
    endif()
  elseif(inside)
    string(APPEND expected "${line}\n")
  endif()
endforeach()
file(READ ${WORK}/replayed.txt replayed)
if(expected STREQUAL "" OR NOT replayed STREQUAL expected)
  message(FATAL_ERROR "--battle on ${name}.battle did not print that battle's lines (${WORK})")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "every character's move battles met their rows, alike in two runs")
