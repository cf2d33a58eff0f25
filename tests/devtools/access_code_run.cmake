# Run by CTest: the committed access-code script headless: it traces mode 3, then the title
# (6) after Start, and exits 0. WORK is a scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --start-mode 3 --input-script ${SCRIPT}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the access-code run exited with ${code}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "\nmode 3\n(.*\n)?mode 6\n")
  message(FATAL_ERROR "the access-code run did not trace modes 3 and 6 in turn:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
