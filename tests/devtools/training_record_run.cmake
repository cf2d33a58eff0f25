# Run by CTest: the committed training script (a recording on the dummy played back, two
# restarts) headless twice; both runs trace the select, the intro and the battle, end in the
# battle's fight step and agree line by line, the battle's state hash included. WORK is a
# scratch folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
  execute_process(COMMAND ${PROGRAM} --start-mode 16 --play-type 4 --seed 3 --input-script ${SCRIPT}
    RESULT_VARIABLE code OUTPUT_VARIABLE out${run} ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "training run ${run} exited with ${code}:\n${out${run}}\n${err}")
  endif()
  if(NOT out${run} MATCHES "\nmode 16\n(.*\n)?mode 12\n(.*\n)?end mode 12 step 13 after [0-9]+ steps battle hash [0-9a-f]+\n")
    message(FATAL_ERROR "training run ${run} did not end in the fight with its hash:\n${out${run}}")
  endif()
  # The steps before the battle (the select screen's loads) may differ; the battle's may not.
  string(REGEX MATCHALL "\n(mode [0-9]+|end mode [0-9]+ step [0-9]+|battle hash [0-9a-f]+)"
         trace${run} "${out${run}}")
endforeach()
if(NOT trace1 STREQUAL trace2)
  message(FATAL_ERROR "the two training runs differ:\n${trace1}\n---\n${trace2}")
endif()
file(REMOVE_RECURSE ${WORK})
