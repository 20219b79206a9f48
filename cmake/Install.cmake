# Installation: `cmake --install build --prefix PREFIX` puts the programs,
# the shared library with its headers, pkg-config file and CMake package,
# the man pages, the bash completion and the desktop entry under PREFIX.
# Everything installed is relocatable: programs find the library through an
# RPATH relative to themselves, the pkg-config file and the CMake package
# take their paths from where they lie.
#
# Components (one Debian package each, see Packaging.cmake):
#   cli  the zelbar program, its man page and bash completion
#   gui  the zelbar-gui program, its man page, desktop entry and icon
#   lib  libzelbar.so.1
#   dev  headers, the development link, zelbar.pc, the CMake package
#   python  the Python package zelbar (its compiled module and Python files)
# On Debian the library, its pkg-config file and CMake package go to the
# multiarch folder (lib/x86_64-linux-gnu), as GNUInstallDirs chooses it for
# the prefix /usr, whatever prefix this build was configured for: the
# packages are made from this build's install and land in /usr. A folder
# given with -DCMAKE_INSTALL_LIBDIR stays as given.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(zelbar_multiarch_libdir lib/${CMAKE_LIBRARY_ARCHITECTURE})
  get_property(libdir_help CACHE CMAKE_INSTALL_LIBDIR PROPERTY HELPSTRING)
  if(NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR} OR
     (CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND libdir_help STREQUAL "Object code libraries (lib)"))
    set(CMAKE_INSTALL_LIBDIR ${zelbar_multiarch_libdir} CACHE PATH "Object code libraries (${zelbar_multiarch_libdir})" FORCE)
  endif()
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZELBAR_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)
# Where the CMake package goes, relative to the prefix.
set(ZELBAR_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zelbar)
# The Python package's folder, relative to the prefix: Debian's interpreters
# look in /usr/lib/python3/dist-packages; under another prefix put
# PREFIX/lib/python3/dist-packages on PYTHONPATH, or set this to the
# prefix's own site folder.
set(ZELBAR_INSTALL_PYTHONDIR lib/python3/dist-packages CACHE STRING
  "Where the Python package goes, relative to the prefix")
set(ZELBAR_INSTALL_BASH_COMPLETIONDIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# A path relative to FROM_DIR (both relative to the prefix) that reaches TO_DIR.
function(zelbar_relative_dir out from_dir to_dir)
  foreach(dir IN ITEMS from_dir to_dir)
    if(IS_ABSOLUTE "${${dir}}")
      message(FATAL_ERROR "Install folders must be relative to the prefix for a relocatable install: ${${dir}}")
    endif()
  endforeach()
  file(RELATIVE_PATH rel /prefix/${from_dir} /prefix/${to_dir})
  if(rel STREQUAL "")
    set(rel .)
  endif()
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

zelbar_relative_dir(bin_to_lib ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})

# ---- programs
set(zelbar_programs zelbar_cli)
if(TARGET zelbar-gui)
  list(APPEND zelbar_programs zelbar-gui)
endif()
set_target_properties(${zelbar_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
install(TARGETS zelbar_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
if(ZELBAR_SERVER)
  # The service unit of `zelbar serve`, installed and not enabled; the page's
  # assets are installed by web/.
  # It names the program where the install (or the package) puts it, and
  # goes where systemd looks: /lib/systemd/system for the prefix /usr, as
  # Debian keeps units, else PREFIX/lib/systemd/system.
  install(CODE "
    set(ZELBAR_SERVE_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zelbar\")
    set(units \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(units /lib/systemd/system)
    endif()
    configure_file(\"${ZELBAR_PACKAGING_DIR}/zelbar-serve.service.in\"
      \"\$ENV{DESTDIR}\${units}/zelbar-serve.service\" @ONLY)
    " COMPONENT cli)
endif()
if(TARGET zelbar-gui)
  install(TARGETS zelbar-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
  install(FILES ${ZELBAR_PACKAGING_DIR}/zelbar-gui.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT gui)
  install(FILES ${ZELBAR_PACKAGING_DIR}/zelbar.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    COMPONENT gui)
  # The case files' MIME type, which the desktop entry opens; dpkg's trigger
  # of shared-mime-info brings the database up to date.
  install(FILES ${ZELBAR_PACKAGING_DIR}/zelbar-case.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME zelbar.xml COMPONENT gui)
endif()

# ---- the library, its headers, pkg-config file and CMake package
if(TARGET zelbar)
  install(TARGETS zelbar EXPORT zelbarTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelbar COMPONENT dev
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zelbar)

  zelbar_relative_dir(ZELBAR_PC_TO_PREFIX ${CMAKE_INSTALL_LIBDIR}/pkgconfig .)
  configure_file(${ZELBAR_PACKAGING_DIR}/zelbar.pc.in ${CMAKE_BINARY_DIR}/packaging/zelbar.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/zelbar.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

  install(EXPORT zelbarTargets NAMESPACE zelbar:: DESTINATION ${ZELBAR_INSTALL_CMAKEDIR} COMPONENT dev)
  configure_package_config_file(${ZELBAR_PACKAGING_DIR}/zelbarConfig.cmake.in
    ${CMAKE_BINARY_DIR}/packaging/zelbarConfig.cmake INSTALL_DESTINATION ${ZELBAR_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/zelbarConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/zelbarConfig.cmake ${CMAKE_BINARY_DIR}/packaging/zelbarConfigVersion.cmake
    DESTINATION ${ZELBAR_INSTALL_CMAKEDIR} COMPONENT dev)
endif()

# ---- the Python package: the compiled module holds the engine, so it
# needs no library of its own beside it.
if(TARGET zelbar_python)
  install(TARGETS zelbar_python LIBRARY DESTINATION ${ZELBAR_INSTALL_PYTHONDIR}/zelbar COMPONENT python)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/python/zelbar/ DESTINATION ${ZELBAR_INSTALL_PYTHONDIR}/zelbar
    COMPONENT python FILES_MATCHING PATTERN "*.py" PATTERN "*.pyi" PATTERN "py.typed")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/HelpDocs.cmake)
