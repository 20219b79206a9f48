# Debian packages: `cpack -G DEB` in the build folder. One package per
# install component, so that a command-line user does not pull in Qt, and a
# host program needs only the library:
#   zelbar          the command line (cli)
#   zelbar-gui      the desktop program (gui; Qt 6)
#   libzelbar1      the shared library (lib)
#   libzelbar-dev   headers, development link, pkg-config file, CMake package (dev)
#   python3-zelbar  the Python package (python; numpy and pandas)
# Each package's dependencies on shared libraries come from dpkg-shlibdeps.
# Include this after every install rule of the project.
set(CPACK_PACKAGE_NAME zelbar)
set(CPACK_PACKAGE_VENDOR "Zelbar developers")
set(CPACK_PACKAGE_CONTACT "Zelbar developers <zelbar@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The licence: its SPDX identifier, its text in LICENSE, and Debian's
# copyright file (packaging/copyright, which names it "Expat" as Debian does).
set(ZELBAR_LICENSE MIT)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE ${ZELBAR_LICENSE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# Each description: the summary line, then the text; an empty line starts a paragraph.
# Lines of at most 79 characters, as Debian's tools show them.
set(zelbar_description_tail
  "Zelbar models a rotary desiccant dehumidifier wheel: the process,
reactivation and purge sections of the wheel face, the matrix marched through
its rotation until the cycle repeats, the outlet air states, heat per water
removed, pressure drops and balances, and the rotor speed that dries the
process air most.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME zelbar)
set(CPACK_DEBIAN_CLI_DESCRIPTION
  "desiccant wheel model - command line\n${zelbar_description_tail}\n\nThis package holds the zelbar program: single calculations, case files,\ntable sweeps on all cores, fits and window scripts.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME zelbar-gui)
set(CPACK_DEBIAN_GUI_DESCRIPTION
  "desiccant wheel model - desktop program\n${zelbar_description_tail}\n\nThis package holds the zelbar-gui program, the model's window in Qt 6.")

set(CPACK_DEBIAN_LIB_PACKAGE_NAME libzelbar1)
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
# The loader's cache is rebuilt by dpkg's ldconfig trigger; the maintainer
# scripts given here take the place of those CPack would write to run
# ldconfig itself.
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA
  "${ZELBAR_PACKAGING_DIR}/debian/triggers;${ZELBAR_PACKAGING_DIR}/debian/postinst;${ZELBAR_PACKAGING_DIR}/debian/postrm")
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_LIB_DESCRIPTION
  "desiccant wheel model - shared library\n${zelbar_description_tail}\n\nThis package holds libzelbar, the calculation component for host programs.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libzelbar-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS lib)
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "desiccant wheel model - development files\n${zelbar_description_tail}\n\nThis package holds the C headers of libzelbar, its pkg-config file and its\nCMake package.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-zelbar)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
if(TARGET zelbar_python)
  # The compiled module is for the interpreter it was built with.
  string(REPLACE "." ";" python_version "${ZELBAR_PYTHON_VERSION}")
  list(GET python_version 0 python_major)
  list(GET python_version 1 python_minor)
  math(EXPR python_next_minor "${python_minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${python_major}.${python_minor}), python3 (<< ${python_major}.${python_next_minor}), python3-numpy, python3-pandas")
  # Progress bars and the Dask sweep; the example's figure.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-tqdm, python3-distributed")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-matplotlib")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "desiccant wheel model - Python package\n${zelbar_description_tail}\n\nThis package holds the Python package zelbar: cases and their runs, sweeps\nover pandas tables on all cores or on a Dask cluster, fits, and the\ncomponent's public class.")
endif()

# ---- what each package holds beside its files: the copyright in Debian's
# machine-readable format, the changelog made from CHANGELOG.md, and the
# lintian warnings kept, each with its reason. Installed with the component,
# so `cmake --install` puts them under PREFIX/share/doc too.
set(zelbar_debian_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${zelbar_debian_changelog}
  COMMAND ${Python3_EXECUTABLE} ${ZELBAR_PACKAGING_DIR}/debian_changelog.py ${CMAKE_SOURCE_DIR}/CHANGELOG.md
    --version ${CPACK_PACKAGE_VERSION} --release ${CPACK_DEBIAN_PACKAGE_RELEASE}
    --maintainer ${CPACK_PACKAGE_CONTACT} --out ${zelbar_debian_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${ZELBAR_PACKAGING_DIR}/debian_changelog.py
  COMMENT "Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(zelbar_debian_changelog ALL DEPENDS ${zelbar_debian_changelog})

set(zelbar_target_of_cli zelbar_cli)
set(zelbar_target_of_gui zelbar-gui)
set(zelbar_target_of_lib zelbar)
set(zelbar_target_of_dev zelbar)
set(zelbar_target_of_python zelbar_python)
foreach(component IN ITEMS cli gui lib dev python)
  if(NOT TARGET ${zelbar_target_of_${component}})
    continue()
  endif()
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${ZELBAR_PACKAGING_DIR}/copyright ${zelbar_debian_changelog}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  if(EXISTS ${ZELBAR_PACKAGING_DIR}/lintian/${package})
    install(FILES ${ZELBAR_PACKAGING_DIR}/lintian/${package}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${component})
  endif()
endforeach()

include(CPack)
