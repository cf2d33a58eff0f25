# CTest runs a GoogleTest program one suite a process: what a process pays once (a GL context,
# compiled shader programs, the sanitizers' start) is paid once per suite instead of once per
# test, while a failing test is still named in the suite's output. Each suite's results go to
# test-results/ as GoogleTest XML, which tools/test.sh counts.

set(MORVANE_TEST_RESULTS_DIR ${CMAKE_BINARY_DIR}/test-results)
set(MORVANE_DISCOVER_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/discover_suites.cmake)

# morvane_add_suites(TARGET [TIMEOUT seconds] [ENVIRONMENT list] [SPLIT suites]): after each
# build the program lists its suites and one CTest entry per suite, named TARGET.Suite, is
# written; a suite named in SPLIT gets one entry per test instead, TARGET.Suite.Test.
function(morvane_add_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "ENVIRONMENT;SPLIT")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  string(REPLACE ";" "," split "${arg_SPLIT}")
  set(tests_file ${base}_suites.cmake)
  set(include_file ${base}_suites_include.cmake)
  set(environment_file ${base}_suites_environment.txt)
  string(REPLACE ";" "\n" environment "${arg_ENVIRONMENT}")
  file(CONFIGURE OUTPUT ${environment_file} CONTENT "${environment}\n" @ONLY)
  # A changed environment links the program again, so the step below writes the entries anew.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${environment_file})
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${tests_file}
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D NAME=${target}
            -D TESTS_FILE=${tests_file} -D ENVIRONMENT_FILE=${environment_file}
            -D TIMEOUT=${arg_TIMEOUT} -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
            -D SPLIT_SUITES=${split}
            -D RESULTS_DIR=${MORVANE_TEST_RESULTS_DIR}
            -P ${MORVANE_DISCOVER_SUITES_SCRIPT}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${tests_file}\")\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
