# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Fails unless the shared library's dynamic symbol table holds exactly the
# functions that the committed ABI list (SYMBOLS, Debian's symbols file: each
# function with the release that added it) and the export map name, and the
# header declares each of them. So an export added or removed by accident, in
# the map or by a visibility slip, fails; a deliberate one updates the list.
execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE nm_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${nm_out}")
set(exported)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* +[A-Za-z] +([A-Za-z_][A-Za-z0-9_]*)")
    list(APPEND exported ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT exported)

file(READ ${MAP} map)
string(REGEX MATCH "global:([^}]*)local:" _ "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" expected "${CMAKE_MATCH_1}")
list(SORT expected)

if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "exported symbols differ from the export map\n exported: ${exported}\n expected: ${expected}")
endif()

file(STRINGS ${SYMBOLS} symbol_lines REGEX "^ [A-Za-z_][A-Za-z0-9_]*@")
set(listed)
foreach(line IN LISTS symbol_lines)
  string(REGEX MATCH "^ ([A-Za-z_][A-Za-z0-9_]*)@" _ "${line}")
  list(APPEND listed ${CMAKE_MATCH_1})
endforeach()
list(SORT listed)
if(NOT exported STREQUAL listed)
  set(added ${exported})
  set(removed ${listed})
  if(listed)
    list(REMOVE_ITEM added ${listed})
  endif()
  if(exported)
    list(REMOVE_ITEM removed ${exported})
  endif()
  message(FATAL_ERROR "the exports differ from the committed ABI list ${SYMBOLS}\n"
          " exported but not listed: ${added}\n listed but not exported: ${removed}\n"
          "A removal breaks the ABI; an addition is listed with the release that adds it.")
endif()

file(READ ${HEADER} header)
foreach(fn IN LISTS expected)
  if(NOT header MATCHES "BRUMVIK_API[^;]* \\**${fn}\\(")
    message(FATAL_ERROR "${fn} is exported but not declared in the public header")
  endif()
endforeach()
list(LENGTH exported n)
message(STATUS "${n} exported symbols, all declared")
