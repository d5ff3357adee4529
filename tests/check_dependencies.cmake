# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Fails unless the shared library needs nothing beyond the C library and its
# maths: no C++ runtime, so a C host loads no libstdc++ (nor its load-time
# allocation) with it. A sanitized build needs its sanitizers' runtimes too.
execute_process(COMMAND readelf -d ${LIB} OUTPUT_VARIABLE dyn RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIB}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" entries "${dyn}")
set(needed)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" name "${entry}")
  list(APPEND needed ${name})
endforeach()
foreach(name IN LISTS needed)
  if(NOT name MATCHES "^lib(c|m|asan|ubsan|tsan|lsan)\\.so\\.[0-9]+$")
    message(FATAL_ERROR "the library needs ${name}; it should need only libc and libm (needs: ${needed})")
  endif()
endforeach()
message(STATUS "needs: ${needed}")
