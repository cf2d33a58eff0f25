# Run by CTest: the committed arcade select script headless (side 0 decides with X, side 1 lets
# the countdown run out): it traces mode 8, then at once the stage select (9) and the versus
# intro (10) with no mode between them, quits at the face-off (step 25) within the script's
# limit, and exits 0. WORK is a scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --start-mode 8 --play-type 3 --input-script ${SCRIPT}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the arcade select run exited with ${code}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "\nmode 8\nmode 9\nmode 10\n(.*\n)?end mode 10 step 25 after")
  message(FATAL_ERROR
    "the arcade select run did not trace modes 8, 9 and 10 in turn to the face-off:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
