# Run by CTest: PROGRAM --battle must end with a non-zero exit and a message naming the fault
# for a bad script line, an unknown character id, a missing script file and a data root
# without the generated content (SCRIPT, the smoke script, run from an empty folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty)
file(WRITE ${WORK}/bad_line.battle "seed 3\nstage 1\nmain 0 5\nmain 1 8\nsteps 10\n2-4 0 RQ\n")
file(WRITE ${WORK}/unknown_character.battle "seed 3\nstage 1\nmain 0 5\n\nmain 1 40\nsteps 10\n")

# fault_case(NAME WORKING_DIRECTORY EXPECTED_MESSAGE ARGUMENTS...)
function(fault_case name directory expected)
  execute_process(COMMAND ${PROGRAM} ${ARGN} WORKING_DIRECTORY ${directory}
    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(code EQUAL 0)
    message(FATAL_ERROR "${name}: exited with 0\n${output}${errors}")
  endif()
  string(FIND "${errors}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: exited with ${code}, but the message lacks '${expected}':\n"
                        "${errors}")
  endif()
  message(STATUS "${name}: exit ${code}")
endfunction()

fault_case("bad line" ${WORK} "bad_line.battle: line 6: unknown input token 'Q'"
           --battle ${WORK}/bad_line.battle)
fault_case("unknown character" ${WORK} "unknown_character.battle: line 5: unknown character '40'"
           --battle ${WORK}/unknown_character.battle)
fault_case("missing script" ${WORK} "${WORK}/no_such.battle: no such file"
           --battle ${WORK}/no_such.battle)
fault_case("missing content" ${WORK}/empty "missing content: side 0's main character"
           --battle ${SCRIPT})
file(REMOVE_RECURSE ${WORK})
