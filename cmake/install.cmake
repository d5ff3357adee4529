# Installation under the GNUInstallDirs locations: the header (with the
# generated version header), both libraries, a CMake package, a pkg-config
# file and the Python binding; and a Debian package made by `cpack -G DEB`.
include(CMakePackageConfigHelpers)

# A project that adds brumvik as a subdirectory installs only what it chooses.
option(BRUMVIK_INSTALL "Generate brumvik's install and package rules" ${PROJECT_IS_TOP_LEVEL})
if(NOT BRUMVIK_INSTALL)
  return()
endif()

set(BRUMVIK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/brumvik)
# Debian's place for pure-Python packages, the same on every architecture.
set(BRUMVIK_PYTHON_DIR lib/python3/dist-packages CACHE PATH
    "Where the Python binding is installed, relative to the prefix")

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

# The installed binding finds the installed library by a path relative to
# itself, so it keeps working wherever the prefix is moved or staged.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/bindings/python/brumvik
  DESTINATION ${BRUMVIK_PYTHON_DIR} COMPONENT python
  FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
file(RELATIVE_PATH BRUMVIK_PYTHON_TO_LIBRARY /prefix/${BRUMVIK_PYTHON_DIR}/brumvik
     /prefix/${CMAKE_INSTALL_LIBDIR}/libbrumvik.so.${PROJECT_VERSION_MAJOR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/brumvik_location.py.in
               ${PROJECT_BINARY_DIR}/python/_location.py @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/python/_location.py
  DESTINATION ${BRUMVIK_PYTHON_DIR}/brumvik COMPONENT python)

# cpack -G DEB: one package with the library, its header and the binding.
set(CPACK_PACKAGE_NAME libbrumvik)
set(CPACK_PACKAGE_VENDOR brumvik)
set(CPACK_PACKAGE_CONTACT "brumvik maintainers <brumvik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
