# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
#
# Fails if the installed static library holds more than the library's own
# sources: the plain reference path and the phases run alone belong to
# brumvik_testing, which is never installed.
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
include(${SOURCES})
execute_process(COMMAND ${AR} t ${LIB} OUTPUT_VARIABLE members RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${AR} t failed on ${LIB}")
endif()
string(REGEX REPLACE "\n$" "" members "${members}")
string(REPLACE "\n" ";" members "${members}")
set(expected)
foreach(source IN LISTS BRUMVIK_SOURCES)
  list(APPEND expected ${source}.o)
endforeach()
foreach(member IN LISTS members)
  if(NOT member IN_LIST expected)
    message(FATAL_ERROR "${LIB} holds ${member}, which is not one of the library's sources")
  endif()
endforeach()
message(STATUS "holds: ${members}")
