# Compiler settings shared by every target of the project.

# Same floating-point results on every machine: no contraction into FMA, no -march=native.
add_compile_options(-Wall -Wextra -ffp-contract=off)

if(MORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Options every test process runs with. The address sanitizer of GCC up to 13 and LLVM up to 16
# takes a dynamic TLS block that happens to start 16 bytes into a page for one with an old glibc
# header and reads the words before it as its bounds; the leak check at exit then crashes in its
# thread tracer ("Tracer caught signal 11") for one run in many, with no leak found. Libraries
# with dynamic TLS (the GL driver among them) make it likely, so the interceptor is off: the
# leak check then scans those blocks as ordinary heap memory.
set(MORVANE_SANITIZER_ENVIRONMENT "")
if(MORVANE_SANITIZE)
  set(MORVANE_SANITIZER_ENVIRONMENT "ASAN_OPTIONS=intercept_tls_get_addr=0")
endif()

if(MORVANE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(MORVANE_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "fuzz targets need clang (use the 'fuzz' preset)")
  endif()
  # Undefined behaviour a fuzzer reaches stops the run and saves the input, as in the tests.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # A seeded fault leaves one reader check out, so that a run shows its fuzz target still
  # reaches what the check guards against: rbox_box_list (a box list's length in .rbox data),
  # rani_frame_table (an anime's frame table in .rani data). A list names several.
  set(MORVANE_SEEDED_FAULT "" CACHE STRING "Reader checks left out of a fuzz build, or empty")
  set(seeded_faults rbox_box_list rani_frame_table)
  foreach(fault IN LISTS MORVANE_SEEDED_FAULT)
    if(NOT fault IN_LIST seeded_faults)
      message(FATAL_ERROR "MORVANE_SEEDED_FAULT: no fault '${fault}' (${seeded_faults})")
    endif()
    string(TOUPPER "${fault}" name)
    add_compile_definitions(MORVANE_SEEDED_FAULT_${name})
    message(STATUS "Fuzz build with the seeded fault ${fault}")
  endforeach()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/BuildSpeed.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/FloatDeterminism.cmake)

# morvane_library(NAME DEPS...): one static library from the sources of the calling folder
# (a main.cpp there belongs to the folder's program, not to the library).
function(morvane_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    # A subsystem whose first sources are still to come.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
  morvane_unity_build(${name})
endfunction()

# morvane_test_suite(NAME DEPS...): one GoogleTest program from the tests of the calling folder,
# run by CTest one suite a process (see cmake/TestSuites.cmake).
function(morvane_test_suite name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  morvane_unity_build(${name})
  morvane_test_code_options(${name})
  # A folder may set MORVANE_TEST_ENVIRONMENT before calling, e.g. for sanitizer options, and
  # MORVANE_TEST_TIMEOUT (seconds a suite may run; 300 unless set), and MORVANE_SPLIT_SUITES
  # (suites long enough to be run one test a process, so that CTest spreads them over the cores).
  if(NOT DEFINED MORVANE_TEST_TIMEOUT)
    set(MORVANE_TEST_TIMEOUT 300)
  endif()
  morvane_add_suites(${name} TIMEOUT ${MORVANE_TEST_TIMEOUT}
    ENVIRONMENT ${MORVANE_SANITIZER_ENVIRONMENT} ${MORVANE_TEST_ENVIRONMENT}
    SPLIT ${MORVANE_SPLIT_SUITES})
endfunction()
