# Man pages and the bash completion, written from the programs' --help each
# time a program is rebuilt, so that they describe the programs they come
# with. They land in build/share as they are installed.
find_package(Python3 COMPONENTS Interpreter)
find_program(ZELBAR_HELP2MAN help2man)
find_program(ZELBAR_GZIP gzip)
if(NOT Python3_Interpreter_FOUND OR NOT ZELBAR_HELP2MAN OR NOT ZELBAR_GZIP)
  message(WARNING "Without python3 and help2man (Debian packages python3, help2man) "
    "no man pages and no bash completion are built or installed")
  return()
endif()

set(ZELBAR_MAN_DIR ${CMAKE_BINARY_DIR}/share/man/man1)
set(ZELBAR_BASH_COMPLETION ${CMAKE_BINARY_DIR}/share/bash-completion/completions/zelbar)
set(help_docs ${ZELBAR_PACKAGING_DIR}/help_docs.py)

# zelbar_man_page(TARGET NAME-LINE COMPONENT): PROGRAM.1 from the target's --help.
function(zelbar_man_page target name_line component)
  get_target_property(program ${target} OUTPUT_NAME)
  if(NOT program)
    set(program ${target})
  endif()
  set(page ${ZELBAR_MAN_DIR}/${program}.1)
  set(include ${ZELBAR_PACKAGING_DIR}/${program}.h2m)
  # Installed compressed, as man finds pages; gzip -n keeps no time stamp,
  # so that the same page gives the same bytes.
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELBAR_MAN_DIR}
    COMMAND ${Python3_EXECUTABLE} ${help_docs} man $<TARGET_FILE:${target}> --name ${name_line}
      --version ${PROJECT_VERSION} --include ${include} --out ${page}
    COMMAND ${ZELBAR_GZIP} -9nkf ${page}
    DEPENDS ${target} ${help_docs} ${include}
    COMMENT "Man page ${program}.1 from ${program} --help"
    VERBATIM)
  add_custom_target(${target}_man ALL DEPENDS ${page} ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endfunction()

zelbar_man_page(zelbar_cli "performance model of rotary desiccant dehumidifier wheels" cli)
if(TARGET zelbar-gui)
  zelbar_man_page(zelbar-gui "desktop program of the rotary desiccant dehumidifier wheel model" gui)
endif()

add_custom_command(OUTPUT ${ZELBAR_BASH_COMPLETION}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/bash-completion/completions
  COMMAND ${Python3_EXECUTABLE} ${help_docs} completion $<TARGET_FILE:zelbar_cli> --out ${ZELBAR_BASH_COMPLETION}
  DEPENDS zelbar_cli ${help_docs}
  COMMENT "Bash completion of zelbar from zelbar --help"
  VERBATIM)
add_custom_target(zelbar_bash_completion ALL DEPENDS ${ZELBAR_BASH_COMPLETION})
install(FILES ${ZELBAR_BASH_COMPLETION} DESTINATION ${ZELBAR_INSTALL_BASH_COMPLETIONDIR} COMPONENT cli)
