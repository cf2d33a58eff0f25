# Run by CTest: the committed select script (one player chooses both sides against the
# computer) headless: it traces mode 16, then the versus intro (10) and the battle (12), and exits
# 0. WORK is a scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --start-mode 16 --play-type 3 --seed 3 --input-script ${SCRIPT}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the select run exited with ${code}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "\nmode 16\n(.*\n)?mode 10\n(.*\n)?mode 12\n")
  message(FATAL_ERROR "the select run did not trace modes 16, 10 and 12 in turn:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
