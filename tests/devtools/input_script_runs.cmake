# Run by CTest: scripted runs of PROGRAM from its first mode asked for on the command line.
# A script that quits exits 0 with the modes it saw traced (and, with a display, its shot
# saved); one that misses its quit within its limit exits 7 naming the mode and step it ended
# in; a bad line is refused with its number before the run; the scripted options go with no
# --steps. WORK is a scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/shots)
file(WRITE ${WORK}/quits.txt "# the select screen's mode, then out\nat 16 +20 shot select\nat 16 +30 quit\n")
# The first mode asked for comes after the start-up loader (some 250 steps).
file(WRITE ${WORK}/never.txt "limit 600\nat 16 +500 quit\n")
file(WRITE ${WORK}/bad.txt "limit 40\nat 16 +5 press 7 decide\n")

function(run_program expected_code)
  execute_process(COMMAND ${PROGRAM} ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "${ARGN} exited with ${code}, not ${expected_code}:\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run_program(0 --start-mode 16 --play-type 3 --seed 7 --input-script ${WORK}/quits.txt
  --shots ${WORK}/shots)
if(NOT out MATCHES "\nmode 16\n" OR NOT out MATCHES "end mode 16 step -?[0-9]+ after [0-9]+ steps")
  message(FATAL_ERROR "the run did not trace mode 16 and its end:\n${out}")
endif()
if(DEFINED ENV{DISPLAY})
  if(NOT EXISTS ${WORK}/shots/select.png)
    message(FATAL_ERROR "the shot was not saved:\n${out}")
  endif()
elseif(NOT out MATCHES "shot select skipped: no display")
  message(FATAL_ERROR "the headless run did not say it skipped its shot:\n${out}")
endif()

run_program(7 --start-mode 16 --play-type 3 --input-script ${WORK}/never.txt)
if(NOT err MATCHES "did not quit within 600 steps \\(mode 16, step -?[0-9]+\\)")
  message(FATAL_ERROR "the run that missed its quit did not say where it ended:\n${err}")
endif()

run_program(2 --input-script ${WORK}/bad.txt)
if(NOT err MATCHES "bad.txt: line 2: the slot '7'")
  message(FATAL_ERROR "the bad line was not named:\n${err}")
endif()
run_program(2 --input-script ${WORK}/quits.txt --steps 10)
run_program(2 --start-mode 16)
file(REMOVE_RECURSE ${WORK})
