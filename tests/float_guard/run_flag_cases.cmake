# Run by CTest (cmake -P): configures the stand-in folder flag_case once per case, and the game
# itself once with -ffast-math, and checks that each configure passes or fails as the case says,
# with the failure naming the target, the flag and where it came from.
#   SOURCE_DIR  the project root      WORK_DIR  a scratch folder (emptied)
#   GENERATOR   CMake generator       CXX_COMPILER  the compiler of the build under test
file(REMOVE_RECURSE ${WORK_DIR})
set(failures "")
set(index 0)

# flag_case(NAME PROJECT EXPECTED ARGS...): EXPECTED "" means the configure must succeed;
# otherwise it must fail with output matching the regular expression EXPECTED.
function(flag_case name project expected)
  math(EXPR next "${index} + 1")
  set(index ${next} PARENT_SCOPE)
  set(binary ${WORK_DIR}/case_${next})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${project} -B ${binary} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DMORVANE_SOURCE_DIR=${SOURCE_DIR} ${ARGN}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  # CMake breaks long messages over lines; the expectations are matched on one line.
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: the configure failed:\n${output}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND failures "${name}: the configure succeeded, expected a failure matching '${expected}'")
  elseif(NOT flat MATCHES "${expected}")
    list(APPEND failures "${name}: the configure failed without '${expected}':\n${output}")
  endif()
  message(STATUS "case ${next}: ${name}")
  set(failures ${failures} PARENT_SCOPE)
  file(REMOVE_RECURSE ${binary})
endfunction()

set(stand_in ${SOURCE_DIR}/tests/float_guard/flag_case)
set(target "float_case_battle")

flag_case("the project's own options" ${stand_in} "" -DCMAKE_BUILD_TYPE=Debug)
flag_case("an earlier -ffp-contract=fast that the project's option overrides" ${stand_in} ""
          -DCMAKE_CXX_FLAGS=-ffp-contract=fast)
flag_case("-Ofast for a configuration this build does not make" ${stand_in} ""
          -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_RELEASE=-Ofast)
flag_case("-ffast-math in CMAKE_CXX_FLAGS" ${stand_in}
          "${target}: -ffast-math \\(from CMAKE_CXX_FLAGS\\)" -DCMAKE_CXX_FLAGS=-ffast-math)
flag_case("-Ofast in the release flags" ${stand_in}
          "${target}: -Ofast \\(from CMAKE_CXX_FLAGS_RELEASE\\)"
          -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -Ofast")
flag_case("-march=native among the target's options" ${stand_in}
          "${target}: -march=native \\(from the target's compile options\\)"
          -DCASE_TARGET_OPTIONS=-march=native)
flag_case("-ffp-contract=fast after the project's -ffp-contract=off" ${stand_in}
          "${target}: -ffp-contract=fast \\(from the target's compile options\\) is the last word"
          -DCASE_TARGET_OPTIONS=-ffp-contract=fast)
flag_case("no -ffp-contract=off at all" ${stand_in}
          "${target}: no -ffp-contract=off on its compile line" -DCASE_CLEAR_DIRECTORY_OPTIONS=ON)
flag_case("-ffast-math under a generator expression, from a linked library" ${stand_in}
          "${target}: -ffast-math \\(from the interface compile options of float_case_dependency\\)"
          "-DCASE_LINKED_OPTIONS=$<$<CONFIG:Debug>:-ffast-math>")
flag_case("-funsafe-math-optimizations on one source" ${stand_in}
          "${target}: -funsafe-math-optimizations \\(from the COMPILE_OPTIONS of unit.cpp\\)"
          -DCASE_SOURCE_OPTIONS=-funsafe-math-optimizations)
flag_case("a program linked with -ffast-math" ${stand_in}
          "${target}: -ffast-math \\(from CMAKE_EXE_LINKER_FLAGS\\)"
          -DCMAKE_EXE_LINKER_FLAGS=-ffast-math)
flag_case("the game configured with -ffast-math" ${SOURCE_DIR}
          "game_battle: -ffast-math.* game_fighter: -ffast-math.* game_characters: -ffast-math"
          -DCMAKE_CXX_FLAGS=-ffast-math -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCH=OFF
          -DMORVANE_BUILD_FUZZ=OFF)

file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
  list(JOIN failures "\n" listed)
  message(FATAL_ERROR "${listed}")
endif()
