# Run by CTest: PROGRAM --match SCRIPT --intro-log exits 0, and its intro lines (those that
# start with "intro") are the committed EXPECTED lines, in order.
execute_process(COMMAND ${PROGRAM} --match ${SCRIPT} --intro-log RESULT_VARIABLE code
  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the run exited with ${code}:\n${errors}")
endif()
string(REGEX MATCHALL "intro [^\n]+" lines "${output}")
file(STRINGS ${EXPECTED} expected REGEX "^intro ")
if(NOT lines STREQUAL expected)
  string(REPLACE ";" "\n" got "${lines}")
  string(REPLACE ";" "\n" wanted "${expected}")
  message(FATAL_ERROR "the intro lines differ; got:\n${got}\nexpected:\n${wanted}")
endif()
list(LENGTH lines count)
message(STATUS "${count} intro lines as committed")
