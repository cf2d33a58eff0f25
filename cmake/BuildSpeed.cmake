# What keeps the builds short: one compiler cache shared by every configuration and every
# clone, a fast linker, sources compiled in batches, and test code compiled without optimising.

option(MORVANE_CCACHE "Compile through ccache when it is installed" ON)
option(MORVANE_UNITY "Compile each library and test program in batches of its sources" ON)
set(MORVANE_UNITY_BATCH 8 CACHE STRING "How many sources one batch compiles together")

# The cache lives in one fixed folder outside the work tree. Paths below the project root are
# hashed relative to it and the build folder is not hashed, so a fresh clone elsewhere reuses
# what a build in another clone cached.
if(MORVANE_CCACHE)
  find_program(MORVANE_CCACHE_PROGRAM ccache)
  if(MORVANE_CCACHE_PROGRAM)
    if(DEFINED ENV{MORVANE_CCACHE_DIR} AND NOT "$ENV{MORVANE_CCACHE_DIR}" STREQUAL "")
      set(cache_dir "$ENV{MORVANE_CCACHE_DIR}")
    elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
      set(cache_dir "$ENV{HOME}/.cache/morvane-ccache")
    else()
      set(cache_dir "/var/tmp/morvane-ccache")
    endif()
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_DIR=${cache_dir}
        CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=12G
        ${MORVANE_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    # tools/test.sh reads the folder from here for its report.
    set(MORVANE_CCACHE_DIR ${cache_dir} CACHE INTERNAL "the compiler cache's folder")
    message(STATUS "compiler cache: ${cache_dir}")
  endif()
endif()

find_program(MORVANE_MOLD ld.mold)
if(MORVANE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# morvane_unity_build(TARGET): the target's own .cpp files compiled in batches of
# MORVANE_UNITY_BATCH, in name order. A batch includes its sources by their path from the
# project root (the include root), so the batch files, their line markers and so the compiler
# cache's keys are the same in every clone. Sources added to the target later (generated ones)
# compile alone.
function(morvane_unity_build target)
  if(NOT MORVANE_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(SORT sources)
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  set(batch_files)
  set(content "")
  set(in_batch 0)
  set(index 0)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
    string(APPEND content "#include \"${path}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL MORVANE_UNITY_BATCH)
      set(file ${batch_dir}/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
      list(APPEND batch_files ${file})
      set(content "")
      set(in_batch 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(in_batch GREATER 0)
    set(file ${batch_dir}/batch_${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    list(APPEND batch_files ${file})
  endif()
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes an included source for a header and warns of its anonymous-namespace types.
    set_source_files_properties(${batch_files} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  target_sources(${target} PRIVATE ${batch_files})
endfunction()

# Test code itself is compiled without optimising (the engine it tests keeps the
# configuration's level): optimising GoogleTest's expansions takes most of a test file's time.
function(morvane_test_code_options target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()
