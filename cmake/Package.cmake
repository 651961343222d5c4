# The zip a teacher hands out (cpack, or the package step of the windows
# workflow): the course programs and a short README in Hungarian and in
# English, with the line ends Windows editors expect.
get_property(package_programs GLOBAL PROPERTY KURZUS_PROGRAMS)
list(REMOVE_ITEM package_programs rtprobe)  # the runtime's own test program
install(TARGETS ${package_programs} RUNTIME DESTINATION .)
# The checker, with every exercise's cases in cases\NAME.tr beside it, where
# it looks for them.
install(TARGETS kurzus-check RUNTIME DESTINATION .)
install(DIRECTORY ${CMAKE_BINARY_DIR}/cases/ DESTINATION cases
        FILES_MATCHING PATTERN "*.tr")
foreach(text OLVASSEL.txt README.txt)
  file(READ ${PROJECT_SOURCE_DIR}/packaging/windows/${text} content)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/package/${text}
       CONTENT "${content}" @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/package/${text} DESTINATION .)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kurzus)
set(CPACK_PACKAGE_FILE_NAME kurzus-windows)
set(CPACK_STRIP_FILES TRUE)  # the debugging information stays in the build
include(CPack)
