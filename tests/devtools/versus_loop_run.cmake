# Run by CTest: the committed versus loop headless, without --start-mode, in a folder of its own
# whose system save kqtool writes from the committed document (one round, the short clock) and
# whose fsroot is the project's: it traces the loader, the maker logo, the title, the main menu,
# the character select, the versus intro, the battle, the result screen and the character select
# again, quits there and exits 0. Then game over on its own traces modes 14 and 15. WORK is a
# scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/savedata/win_voxa)
file(CREATE_LINK ${ROOT}/fsroot ${WORK}/fsroot SYMBOLIC)
execute_process(COMMAND ${KQTOOL} save ${ROOT}/tests/flow/versus_loop_sys.json
                        ${WORK}/savedata/win_voxa/voxa_sys.sav
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kqtool save refused the committed document (${code}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${PROGRAM} --input-script ${ROOT}/tests/flow/versus_loop.txt --seed 7
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the versus loop exited with ${code}:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "\nmode [0-9]+" modes "\n${out}")
string(REPLACE "\nmode " "" modes "${modes}")
if(NOT modes STREQUAL "0;4;6;15;16;10;12;17;16")
  message(FATAL_ERROR "the versus loop traced modes ${modes}, not 0 4 6 15 16 10 12 17 16:\n${out}")
endif()
execute_process(COMMAND ${PROGRAM} --start-mode 14 --play-type 2 --seed 7
                        --input-script ${ROOT}/tests/flow/game_over.txt
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game over run exited with ${code}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "\nmode 14\n(.*\n)?mode 15\n")
  message(FATAL_ERROR "the game over run did not trace modes 14 and 15 in turn:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
