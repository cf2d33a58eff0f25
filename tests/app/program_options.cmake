# Run by CTest: PROGRAM --help prints the usage, one line an option of the table, each of them
# a line of README (the options it lists), and exits with 0 without starting the game; an
# unknown option, a stray argument or an option whose value is missing or bad is refused with
# one line, then the usage, and exit 2, again without starting the game.
cmake_policy(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE code OUTPUT_VARIABLE help
  ERROR_VARIABLE errors TIMEOUT 60)
if(NOT code EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "--help: exit ${code}, errors:\n${errors}")
endif()
string(REPLACE "\n" ";" help_lines "${help}")
list(POP_FRONT help_lines usage_line)
if(NOT usage_line MATCHES "^usage: morvane ")
  message(FATAL_ERROR "--help does not start with the usage line:\n${help}")
endif()
list(FILTER help_lines EXCLUDE REGEX "^$")
file(READ ${README} readme)
set(options "")
foreach(line IN LISTS help_lines)
  if(NOT line MATCHES "^    --[a-z-]+")
    message(FATAL_ERROR "--help line '${line}' is not an option line")
  endif()
  string(FIND "${readme}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README lists no line '${line}'")
  endif()
  string(REGEX MATCH "--[a-z-]+" option "${line}")
  list(APPEND options ${option})
endforeach()
foreach(expected --help --steps --frames --screenshot --battle --battle-moves --print-scripts
    --trace --soak --soak-verify
    --soak-groups)
  if(NOT expected IN_LIST options)
    message(FATAL_ERROR "--help does not list ${expected}:\n${help}")
  endif()
endforeach()
if(help MATCHES "heap  0|content version")
  message(FATAL_ERROR "--help started the game:\n${help}")
endif()

# refused(NAME FIRST_LINE ARGUMENTS...)
set(failures "")
function(refused name first_line)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output
    ERROR_VARIABLE errors TIMEOUT 60)
  string(REPLACE "\n" ";" lines "${errors}")
  list(LENGTH lines count)
  set(second "")
  if(count GREATER 1)
    list(GET lines 1 second)
  endif()
  list(GET lines 0 first)
  if(NOT code STREQUAL "2" OR NOT first STREQUAL "morvane: ${first_line}" OR
     NOT second MATCHES "^usage: morvane " OR NOT errors MATCHES "\n    --soak-groups " OR
     output MATCHES "heap  0|content version")
    set(failures "${failures}${name}: exit '${code}', wanted 2, 'morvane: ${first_line}' and the usage:\n${errors}${output}\n"
        PARENT_SCOPE)
  else()
    message(STATUS "${name}: exit 2")
  endif()
endfunction()

refused("unknown option" "unknown option '--bogus'" --bogus)
refused("unknown option after a good one" "unknown option '--fast'" --frames 1 --fast)
refused("stray argument" "unexpected argument 'game'" game)
refused("--steps without N" "--steps needs N" --steps)
refused("--frames without N" "--frames needs N" --frames)
refused("--screenshot without FILE" "--screenshot needs FILE" --screenshot)
refused("--battle without SCRIPT" "--battle needs SCRIPT" --battle)
refused("--soak with one of two" "--soak needs LIST DIR" --soak list)
refused("--soak-verify without LIST DIR" "--soak-verify needs LIST DIR" --soak-verify)
refused("--soak-groups without STEP" "--soak-groups needs SCENARIO STEP" --soak-groups a.battle)
refused("--steps 0" "--steps needs a count from 1 to 1000000" --steps 0)
refused("--frames x" "--frames needs a count from 1 to 1000000" --frames x)
refused("--battle with --steps" "--battle, --match and --soak take no --steps or --frames"
  --battle a.battle --steps 3)
refused("--soak with --screenshot" "--soak takes no --screenshot" --soak a.list logs --screenshot s.png)
refused("--match without SCRIPT" "--match needs SCRIPT" --match)
refused("--match with --battle" "--match goes alone" --match a.match --battle a.battle)
refused("--trace alone" "--trace goes with --battle or --battle-moves" --trace)
refused("--trace with --soak" "--trace goes with --battle or --battle-moves" --soak a.list logs
  --trace)
refused("--battle-moves 0" "--battle-moves needs a number from 1 to 16" --battle-moves 0)
refused("--battle-moves 23" "--battle-moves needs a number from 1 to 16" --battle-moves 23)
refused("--battle-moves with --battle" "--battle-moves goes alone" --battle-moves 3
  --battle a.battle)
refused("--print-scripts alone" "--print-scripts goes with --battle-moves alone"
  --print-scripts out)
refused("--print-scripts with --trace" "--print-scripts goes with --battle-moves alone"
  --battle-moves 3 --print-scripts out --trace)
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
