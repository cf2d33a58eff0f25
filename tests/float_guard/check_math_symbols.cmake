# Run by CTest (cmake -P): no object file of the given static libraries may reference a C
# library function whose result differs between C libraries (they round trigonometry,
# exponentials and logarithms each their own way). Battle code takes its sine, cosine and arc
# tangent from game/battle/battle_trig.h instead. Square roots, absolute values, rounding and
# fmod are exact in every C library and stay allowed. The engine's own wrappers of those
# functions (atan2Float: the C library's atan2, rounded) are refused the same way.
#   NM         the nm program             LIBRARIES  the static libraries (a list)
# A failure names each symbol and the object file; for a batch of the unity build, the
# sources the batch compiles too.

set(forbidden_regex
    "^(__)?(sin|cos|tan|asin|acos|atan|atan2|sincos|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|hypot)[fl]?(_finite)?$")

# The engine's wrappers, by their mangled names, and the names a failure gives them.
set(forbidden_wrappers "_Z10atan2Floatff=atan2Float")

if(NOT NM OR NOT LIBRARIES)
  message(FATAL_ERROR "check_math_symbols.cmake needs NM and LIBRARIES")
endif()

# The sources of a unity batch object "batch_N.cpp.o" of library dir/libNAME.a, from the batch
# file the build wrote next to it; empty when there is none.
function(batch_sources library member out)
  set(${out} "" PARENT_SCOPE)
  if(NOT member MATCHES "^(batch_[0-9]+\\.cpp)\\.o$")
    return()
  endif()
  set(batch_name ${CMAKE_MATCH_1})
  get_filename_component(dir "${library}" DIRECTORY)
  get_filename_component(name "${library}" NAME_WE)
  string(REGEX REPLACE "^lib" "" name "${name}")
  set(batch ${dir}/${name}_batches/${batch_name})
  if(NOT EXISTS ${batch})
    return()
  endif()
  file(STRINGS ${batch} includes REGEX "^#include \"")
  list(TRANSFORM includes REPLACE "^#include \"(.*)\"$" "\\1")
  list(JOIN includes ", " listed)
  set(${out} " (compiles ${listed})" PARENT_SCOPE)
endfunction()

set(found "")
foreach(library IN LISTS LIBRARIES)
  if(NOT EXISTS "${library}")
    message(FATAL_ERROR "no library ${library}")
  endif()
  execute_process(COMMAND ${NM} -u "${library}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} -u ${library} failed:\n${errors}")
  endif()
  get_filename_component(library_name "${library}" NAME)
  # nm lists an archive member by member: "member.o:" and then its undefined symbols.
  string(REPLACE "\n" ";" lines "${output}")
  set(member "${library_name}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ \t].*):$")
      set(member "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*U[ \t]+([^ \t@]+)")
      set(symbol "${CMAKE_MATCH_1}")
      set(shown "")
      if(symbol MATCHES "${forbidden_regex}")
        set(shown "${symbol}")
      else()
        foreach(wrapper IN LISTS forbidden_wrappers)
          string(REPLACE "=" ";" pair "${wrapper}")
          list(GET pair 0 mangled)
          list(GET pair 1 readable)
          if(symbol STREQUAL mangled)
            set(shown "${readable}")
          endif()
        endforeach()
      endif()
      if(shown)
        batch_sources("${library}" "${member}" sources)
        list(APPEND found "${shown} in ${library_name}(${member})${sources}")
      endif()
    endif()
  endforeach()
endforeach()

if(found)
  list(JOIN found "\n  " listed)
  message(FATAL_ERROR
    "battle code references the C library's trigonometric or exponential functions, whose "
    "results differ between C libraries (the engine's atan2Float is one of them); use "
    "battleSin, battleCos and battleAtan2 "
    "(game/battle/battle_trig.h):\n  ${listed}")
endif()
list(LENGTH LIBRARIES count)
message(STATUS "no C library trigonometry in ${count} libraries")
