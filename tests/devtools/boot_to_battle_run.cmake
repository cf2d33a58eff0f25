# Run by CTest: the committed start script headless, without --start-mode: it traces the
# loader, the maker logo, the title, the main menu, the character select and the versus intro in
# that order and exits 0. WORK is a scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --input-script ${SCRIPT} --seed 7
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the start run exited with ${code}:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "\nmode [0-9]+" modes "\n${out}")
string(REPLACE "\nmode " "" modes "${modes}")
if(NOT modes STREQUAL "0;4;6;15;16;10")
  message(FATAL_ERROR "the start run traced modes ${modes}, not 0 4 6 15 16 10:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
