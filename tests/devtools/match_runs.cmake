# Run by CTest: PROGRAM --match SCRIPT (two computer sides, characters 8 and 10, seed 5) twice
# headless gives the same lines and exits 0 once the match is over: the last step line is in
# the match end (mode step 24) and the result line follows it; a bad line exits 2 naming it; a
# data root without the content exits 5.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty)

foreach(run first second)
  execute_process(COMMAND ${PROGRAM} --match ${SCRIPT} RESULT_VARIABLE code
    OUTPUT_VARIABLE ${run} ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the ${run} run exited with ${code}:\n${errors}")
  endif()
endforeach()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs of ${SCRIPT} printed different lines")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${first}")
list(LENGTH lines count)
list(GET lines -1 last)
list(GET lines -2 step)
if(NOT step MATCHES "^[0-9]+ [0-9]+ 24 [0-9-]+ [345] [0-9a-f]+$")
  message(FATAL_ERROR "the run did not end in the match end: '${step}'")
endif()
if(NOT last MATCHES "^result [012] wins [0-9]+ [0-9]+ rounds [0-9]+ next 17$")
  message(FATAL_ERROR "the run did not end with the result line: '${last}'")
endif()
message(STATUS "${count} lines, the last '${last}'")

# expect_exit(NAME CODE WORKING_DIRECTORY EXPECTED_MESSAGE ARGUMENTS...)
function(expect_exit name expected_code directory expected)
  execute_process(COMMAND ${PROGRAM} ${ARGN} WORKING_DIRECTORY ${directory}
    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "${name}: exited with ${code}, not ${expected_code}\n${errors}")
  endif()
  string(FIND "${errors}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the message lacks '${expected}':\n${errors}")
  endif()
endfunction()

file(WRITE ${WORK}/bad_line.match "seed 3\nstage 1\nmain 0 8\nmain 1 10\noptions 7 0\nsteps 10\n")
expect_exit("bad line" 2 ${WORK} "bad_line.match: line 5:" --match ${WORK}/bad_line.match)
expect_exit("missing content" 5 ${WORK}/empty "missing content" --match ${SCRIPT})
file(REMOVE_RECURSE ${WORK})
