# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# cmake -DPROGRAM=p -DSUBCOMMANDS="a;b" -DSECTION=TITLE -DOUT=file.h2m -P this:
# a help2man include file whose section TITLE holds `p a --help`, `p b --help`,
# ... verbatim, so that a program's subcommands' options are on its page.
set(text "[${SECTION}]\n")
foreach(command IN LISTS SUBCOMMANDS)
  execute_process(COMMAND ${PROGRAM} ${command} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${command} --help failed (${status})")
  endif()
  get_filename_component(name ${PROGRAM} NAME)
  # roff: a backslash is \e, a line starting with . or ' needs \& before it.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND text ".SS \"${name} ${command}\"\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${OUT} "${text}")
