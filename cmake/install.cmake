# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: the brumvik authors
# Installation under the GNUInstallDirs locations: the header (with the
# generated version header), both libraries, a CMake package, a pkg-config
# file, the Python binding with the native libraries it loads, the programs
# and their manual pages. Components: runtime (the shared library),
# development, python, games. The Debian packages (debian/) are built from
# these rules.
include(CMakePackageConfigHelpers)

# A project that adds brumvik as a subdirectory installs only what it chooses.
option(BRUMVIK_INSTALL "Generate brumvik's install and package rules" ${PROJECT_IS_TOP_LEVEL})
if(NOT BRUMVIK_INSTALL)
  return()
endif()

set(BRUMVIK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/brumvik)
# Empty: chosen when installing, where the prefix's Python looks (see below).
set(BRUMVIK_PYTHON_INSTALL_DIR "" CACHE PATH
    "Where the Python binding is installed, relative to the prefix (default: chosen at install time)")

install(TARGETS brumvik brumvik_static EXPORT brumvikTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/include/brumvik.h
              ${PROJECT_BINARY_DIR}/include/brumvik_version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

# find_package(brumvik CONFIG) gives brumvik::brumvik and brumvik::brumvik_static.
install(EXPORT brumvikTargets NAMESPACE brumvik:: FILE brumvikTargets.cmake
  DESTINATION ${BRUMVIK_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/brumvikConfig.cmake.in
  ${PROJECT_BINARY_DIR}/brumvikConfig.cmake INSTALL_DESTINATION ${BRUMVIK_CMAKE_DIR})
# The ABI follows the major version, as the soname does.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/brumvikConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/brumvikConfig.cmake
              ${PROJECT_BINARY_DIR}/brumvikConfigVersion.cmake
  DESTINATION ${BRUMVIK_CMAKE_DIR} COMPONENT development)

# brumvik.pc names the prefix given at install time (cmake --install --prefix,
# cpack), not the one the build was configured with.
configure_file(${CMAKE_CURRENT_LIST_DIR}/brumvik.pc.in ${PROJECT_BINARY_DIR}/brumvik.pc.in @ONLY)
install(CODE "
  file(READ \"${PROJECT_BINARY_DIR}/brumvik.pc.in\" pc)
  string(REPLACE \"%PREFIX%\" \"\${CMAKE_INSTALL_PREFIX}\" pc \"\${pc}\")
  file(WRITE \"${PROJECT_BINARY_DIR}/pkgconfig/brumvik.pc\" \"\${pc}\")"
  COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/brumvik.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The programs find the library installed beside them from any prefix. The
# game may go elsewhere than the tools (Debian: games, as its policy asks).
set(BRUMVIK_INSTALL_GAMESDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Where brumvik-play is installed, relative to the prefix (default: the programs' folder)")
foreach(entry brumvik-sim:${CMAKE_INSTALL_BINDIR} brumvik-play:${BRUMVIK_INSTALL_GAMESDIR})
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 program)
  list(GET entry 1 destination)
  if(TARGET ${program} AND BRUMVIK_INSTALL_PROGRAMS)
    file(RELATIVE_PATH to_lib /prefix/${destination} /prefix/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_lib}")
    install(TARGETS ${program} RUNTIME DESTINATION ${destination} COMPONENT games)
  endif()
endforeach()
# brumvik-sweep, a Python program over the binding.
if(TARGET brumvik_sweep AND BRUMVIK_INSTALL_PROGRAMS)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/bindings/python/bin/brumvik-sweep
          DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT games)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/man.cmake)

# The native libraries the Python modules load, brumvik.env's and
# brumvik.sweep's, private to them (lib/brumvik/: no headers, no link), each
# finding libbrumvik one folder up.
foreach(library brumvik_env brumvik_sweep)
  if(TARGET ${library})
    set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
    install(TARGETS ${library} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/brumvik
            COMPONENT python NAMELINK_SKIP)
  endif()
endforeach()

# The Lua binding, one file, where Debian's LuaJIT looks for modules.
install(FILES ${PROJECT_SOURCE_DIR}/bindings/lua/brumvik.lua
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lua/5.1 COMPONENT lua)

# The Python binding goes where Debian's python3 looks under the prefix: /usr
# has lib/python3/dist-packages, Python's user base (~/.local) its user site
# lib/python3.X/site-packages, any other prefix lib/python3.X/dist-packages
# (as /usr/local); BRUMVIK_PYTHON_INSTALL_DIR overrides the choice. The installed
# binding finds the installed library by a path relative to itself, so it
# keeps working wherever the prefix is moved or staged.
install(CODE "
  set(python_dir \"${BRUMVIK_PYTHON_INSTALL_DIR}\")
  if(NOT python_dir)
    set(python_dir lib/python3/dist-packages)
    execute_process(COMMAND /usr/bin/python3 -c
        \"import site, sys; print(site.getuserbase()); print('python%d.%d' % sys.version_info[:2])\"
      OUTPUT_VARIABLE python_facts OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE python_status)
    if(python_status EQUAL 0 AND NOT CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      string(REPLACE \"\\n\" \";\" python_facts \"\${python_facts}\")
      list(GET python_facts 0 user_base)
      list(GET python_facts 1 python_name)
      get_filename_component(user_base \"\${user_base}\" REALPATH)
      get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" REALPATH)
      if(prefix STREQUAL user_base)
        set(python_dir lib/\${python_name}/site-packages)
      else()
        set(python_dir lib/\${python_name}/dist-packages)
      endif()
    endif()
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${python_dir}\" TYPE DIRECTORY
       FILES \"${PROJECT_SOURCE_DIR}/bindings/python/brumvik\"
       FILES_MATCHING PATTERN \"*.py\" PATTERN \"__pycache__\" EXCLUDE)
  file(RELATIVE_PATH to_library \"/prefix/\${python_dir}/brumvik\"
       \"/prefix/${CMAKE_INSTALL_LIBDIR}/libbrumvik.so.${PROJECT_VERSION_MAJOR}\")
  file(READ \"${CMAKE_CURRENT_LIST_DIR}/brumvik_location.py.in\" location)
  string(REPLACE \"@BRUMVIK_PYTHON_TO_LIBRARY@\" \"\${to_library}\" location \"\${location}\")
  file(WRITE \"${PROJECT_BINARY_DIR}/python/_location.py\" \"\${location}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${python_dir}/brumvik\" TYPE FILE
       FILES \"${PROJECT_BINARY_DIR}/python/_location.py\")"
  COMPONENT python)
