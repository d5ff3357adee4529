# Installation under the GNUInstallDirs locations: the header (with the
# generated version header), both libraries, a CMake package, a pkg-config
# file, the Python binding and the two programs; and Debian packages made by
# `cpack -G DEB`, split as Debian splits a library.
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

# The programs find the library installed beside them from any prefix.
file(RELATIVE_PATH BRUMVIK_BIN_TO_LIB /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
foreach(program brumvik-sim brumvik-play)
  if(TARGET ${program} AND BRUMVIK_INSTALL_PROGRAMS)
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${BRUMVIK_BIN_TO_LIB}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT games)
    set(BRUMVIK_HAS_PROGRAMS ON)
  endif()
endforeach()
# brumvik-sweep, with its C entry as a private library of the programs'
# (lib/brumvik/), which finds libbrumvik one folder up.
if(TARGET brumvik_sweep AND BRUMVIK_INSTALL_PROGRAMS)
  set_target_properties(brumvik_sweep PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS brumvik_sweep LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/brumvik
          COMPONENT games NAMELINK_SKIP)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/bindings/python/bin/brumvik-sweep
          DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT games)
  set(BRUMVIK_HAS_PROGRAMS ON)
endif()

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

# cpack -G DEB: Debian's split (descriptions: the project's summary, then
# the package's own lines). libbrumvik1 the shared library,
# libbrumvik-dev the header, static library, CMake and pkg-config files,
# brumvik-games the two programs (with SDL2's runtime and the font), and
# python3-brumvik the binding; each depends on the library of this version.
set(CPACK_PACKAGE_NAME brumvik)
set(CPACK_PACKAGE_VENDOR brumvik)
set(CPACK_PACKAGE_CONTACT "brumvik maintainers <brumvik@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed with DESTDIR, so the install rules see the real prefix, /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development python)
if(BRUMVIK_HAS_PROGRAMS)
  list(APPEND CPACK_COMPONENTS_ALL games)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(library_depends "libbrumvik1 (= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libbrumvik${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
file(WRITE ${PROJECT_BINARY_DIR}/deb/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/deb/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "The shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libbrumvik-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${library_depends}")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "The header, the static library, the CMake package and the pkg-config file.")

set(CPACK_DEBIAN_GAMES_PACKAGE_NAME brumvik-games)
set(CPACK_DEBIAN_GAMES_PACKAGE_SECTION misc)  # games would put them in /usr/games
# dpkg-shlibdeps finds this build's own library in the library package's staging.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${PROJECT_BINARY_DIR}/_CPack_Packages/Linux/DEB/brumvik-${PROJECT_VERSION}-Linux/runtime/usr/${CMAKE_INSTALL_LIBDIR})
set(CPACK_DEBIAN_GAMES_PACKAGE_DEPENDS "${library_depends}, fonts-dejavu-core")
if(TARGET brumvik_sweep)  # brumvik-sweep is a python3 script over the binding
  string(APPEND CPACK_DEBIAN_GAMES_PACKAGE_DEPENDS ", python3")
  set(CPACK_DEBIAN_GAMES_PACKAGE_RECOMMENDS
      "python3-brumvik (= ${PROJECT_VERSION}), python3-distributed, python3-pandas, python3-matplotlib")
endif()
set(CPACK_DEBIAN_GAMES_DESCRIPTION "The reference game: brumvik-sim plays it without a window
(bot pilot, recordings, batches), brumvik-play in an SDL2 window, brumvik-sweep
balance sweeps on a Dask cluster (with python3-brumvik, python3-distributed,
python3-pandas and python3-matplotlib).")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-brumvik)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, ${library_depends}")
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-numpy")  # for brumvik.env
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "The Python binding over ctypes, standard library only.")
include(CPack)
