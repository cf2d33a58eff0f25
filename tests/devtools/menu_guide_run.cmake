# Run by CTest: the committed menu and guide script headless: it traces the loader, the maker
# logo, the title, the main menu, the system guide and the main menu again, and the exit item
# ends the program with status 0 before the script's limit. WORK is a scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --input-script ${SCRIPT} --seed 7
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the menu run exited with ${code}:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "\nmode [0-9]+" modes "\n${out}")
string(REPLACE "\nmode " "" modes "${modes}")
if(NOT modes STREQUAL "0;4;6;15;18;15")
  message(FATAL_ERROR "the menu run traced modes ${modes}, not 0 4 6 15 18 15:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
