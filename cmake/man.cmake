# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# The programs' manual pages, made by help2man from each program's own --help
# and --version with the hand-written sections of man/PROGRAM.h2m, and
# installed with the programs. Without help2man the build goes on without them.
find_program(BRUMVIK_HELP2MAN help2man)
if(NOT BRUMVIK_INSTALL_PROGRAMS)
  return()
endif()
if(NOT BRUMVIK_HELP2MAN)
  message(STATUS "manual pages: not made (help2man not installed)")
  return()
endif()
if(CMAKE_CROSSCOMPILING)
  message(STATUS "manual pages: not made (the programs cannot run on the build machine)")
  return()
endif()

set(pages)
# program, section, target that builds it (or none), folder it runs from, summary
foreach(entry
    "brumvik-sim|1|brumvik-sim|$<TARGET_FILE_DIR:brumvik-sim>|play the brumvik shoot-'em-up without a window"
    "brumvik-play|6|brumvik-play|$<TARGET_FILE_DIR:brumvik-play>|play the brumvik shoot-'em-up in a window"
    "brumvik-sweep|1|brumvik_sweep|${PROJECT_SOURCE_DIR}/bindings/python/bin|balance sweeps of the brumvik reference game")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 section)
  list(GET entry 2 target)
  list(GET entry 3 folder)
  list(GET entry 4 summary)
  if(NOT TARGET ${target})
    continue()
  endif()
  set(page ${PROJECT_BINARY_DIR}/man/${program}.${section})
  set(include ${PROJECT_SOURCE_DIR}/man/${program}.h2m)
  set(includes --include=${include})
  set(made)
  if(program STREQUAL "brumvik-sweep")  # its subcommands' options, from their own --help
    set(made ${PROJECT_BINARY_DIR}/man/${program}-commands.h2m)
    add_custom_command(OUTPUT ${made}
      COMMAND ${CMAKE_COMMAND} -E env PYTHONDONTWRITEBYTECODE=1 COLUMNS=80 ${CMAKE_COMMAND}
              -DPROGRAM=${folder}/${program} "-DSUBCOMMANDS=run;report"
              "-DSECTION=COMMAND OPTIONS" -DOUT=${made} -P ${CMAKE_CURRENT_LIST_DIR}/help_section.cmake
      DEPENDS ${target} ${CMAKE_CURRENT_LIST_DIR}/help_section.cmake
      COMMENT "Options of ${program}'s commands" VERBATIM)
    list(APPEND includes --include=${made})
  endif()
  # Run by name from its folder, so the page's synopsis names the program,
  # not the build's path to it; no display or sound is opened for --help.
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env "PATH=${folder}:/usr/bin:/bin" SDL_VIDEODRIVER=dummy
            SDL_AUDIODRIVER=dummy PYTHONDONTWRITEBYTECODE=1
            ${BRUMVIK_HELP2MAN} --no-info --no-discard-stderr --section=${section}
            "--name=${summary}" ${includes} --output=${page} ${program}
    DEPENDS ${target} ${include} ${made}
    COMMENT "Manual page ${program}(${section})" VERBATIM)
  list(APPEND pages ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT games)
endforeach()
add_custom_target(brumvik_man ALL DEPENDS ${pages})
