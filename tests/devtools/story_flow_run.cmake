# Run by CTest: the committed story flow from the boot to game over. Headless, in a folder of its
# own whose system save kqtool writes from the committed document (one round, the 30-second
# clock, the computer at difficulty 4) and whose fsroot is the project's, it must trace the
# loader, the maker logo, the title, the main menu, the character select, the ladder controller,
# the prologue scene, the controller again, the versus intro, the battle, the result screen,
# game over and the main menu, lose the match to the computer, and quit within its limit. A
# second run with the same seed must print the same trace and the same match outcome (the
# steps its loads took may differ). With XVFB_RUN and SHOT_TEST set, the drawn run's shots are
# then checked region by region. WORK is a scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/savedata/win_voxa)
file(CREATE_LINK ${ROOT}/fsroot ${WORK}/fsroot SYMBOLIC)
execute_process(COMMAND ${KQTOOL} save ${ROOT}/tests/flow/story_to_game_over_sys.json
                        ${WORK}/savedata/win_voxa/voxa_sys.sav
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "kqtool save refused the committed document (${code}):\n${out}\n${err}")
endif()
foreach(run 1 2)
  execute_process(COMMAND ${PROGRAM} --input-script ${ROOT}/tests/flow/story_to_game_over.txt
                          --seed 7
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE code OUTPUT_VARIABLE out${run} ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "story run ${run} exited with ${code}:\n${out${run}}\n${err}")
  endif()
endforeach()
string(REGEX MATCHALL "\nmode [0-9]+" modes "\n${out1}")
string(REPLACE "\nmode " "" modes "${modes}")
if(NOT modes STREQUAL "0;4;6;15;16;11;7;11;10;12;17;14;15")
  message(FATAL_ERROR
          "the story run traced modes ${modes}, not 0 4 6 15 16 11 7 11 10 12 17 14 15:\n${out1}")
endif()
# The computer (side 1) wins the one round; the story's loss offers the continue.
if(NOT out1 MATCHES "\nmatch winner 1 wins 0 1 last round 0 result kind 3\n")
  message(FATAL_ERROR "the story run's match did not end with the computer's win:\n${out1}")
endif()
# The trace and the outcome, less the step counts (loads take a varying number of steps).
foreach(run 1 2)
  string(REGEX MATCHALL "\n(mode [0-9]+|match [^\n]+|end mode [0-9]+ step -?[0-9]+)" trace${run}
         "\n${out${run}}")
endforeach()
if(NOT trace1 STREQUAL trace2)
  message(FATAL_ERROR "a second run with the same seed differs:\n${out1}\n---\n${out2}")
endif()
# The prologue scene: run to the controller's return after it, once as committed and once with
# tests/flow/story_prologue_skip.txt's lines (R held through the scene); the held run leaves the
# scene well before the other, whose scene lasts its fade-in, its line's reveal and its waits.
file(READ ${ROOT}/tests/flow/story_to_game_over.txt story)
file(READ ${ROOT}/tests/flow/story_prologue_skip.txt held)
file(WRITE ${WORK}/plain.txt "${story}\nat 11#2 +0 quit\n")
file(WRITE ${WORK}/held.txt "${story}\n${held}")
foreach(variant plain held)
  execute_process(COMMAND ${PROGRAM} --input-script ${WORK}/${variant}.txt --seed 7
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT out MATCHES "\nend mode -?[0-9]+ step -?[0-9]+ after ([0-9]+) steps")
    message(FATAL_ERROR "the ${variant} prologue run failed (${code}):\n${out}\n${err}")
  endif()
  set(${variant}_steps ${CMAKE_MATCH_1})
endforeach()
math(EXPR saved "${plain_steps} - ${held_steps}")
if(saved LESS 60)
  message(FATAL_ERROR "holding R saved ${saved} steps of the prologue (${plain_steps} against "
                      "${held_steps}), not the reveal and the waits")
endif()
file(REMOVE_RECURSE ${WORK})
if(XVFB_RUN AND SHOT_TEST)
  execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${SHOT_TEST}
                          --gtest_filter=StoryFlowShot.*
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the drawn story run's shots failed their checks (${code}):\n${out}\n${err}")
  endif()
endif()
