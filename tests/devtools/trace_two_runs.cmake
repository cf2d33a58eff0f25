# Included by the traced-script checks: plays SCRIPT twice with PROGRAM --battle --trace into a
# fresh WORK folder (first.txt, second.txt), stops when a run fails or the two differ, and leaves
# the first run's lines in the variable lines.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run first second)
  execute_process(COMMAND ${PROGRAM} --battle ${SCRIPT} --trace
    RESULT_VARIABLE code OUTPUT_FILE ${WORK}/${run}.txt ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${run} run of ${SCRIPT} exited with ${code}:\n${errors}")
  endif()
endforeach()
file(SHA256 ${WORK}/first.txt first_sum)
file(SHA256 ${WORK}/second.txt second_sum)
if(NOT first_sum STREQUAL second_sum)
  message(FATAL_ERROR "the two traced runs of ${SCRIPT} printed different lines (${WORK})")
endif()
file(STRINGS ${WORK}/first.txt lines)
