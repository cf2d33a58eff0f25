# Run by CTest: the committed start script headless, without --start-mode: it traces the
# loader, the maker logo, the title, the main menu, the character select, the versus intro and
# the battle in that order, quits in the battle's fighting step and exits 0. WORK is a scratch
# folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --input-script ${SCRIPT} --seed 7
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the start run exited with ${code}:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "\nmode [0-9]+" modes "\n${out}")
string(REPLACE "\nmode " "" modes "${modes}")
if(NOT modes STREQUAL "0;4;6;15;16;10;12")
  message(FATAL_ERROR "the start run traced modes ${modes}, not 0 4 6 15 16 10 12:\n${out}")
endif()
if(NOT out MATCHES "\nend mode 12 step 13 ")
  message(FATAL_ERROR "the start run did not end in the battle's fighting step:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
