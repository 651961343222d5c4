# add_program(NAME SOURCES...): one course program linked with the runtime.
# Programs are built without optimisation so that every routine keeps its own
# frame and the backtrace of a run-time error shows the real call chain.
# Every name is also recorded, and the whole list is written to
# programs.txt in the build directory (one name a line) once every directory
# has been read, for tools that run all programs.
function(add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE runtime runtime_main)
  target_compile_options(${name} PRIVATE -O0)
  set_property(GLOBAL APPEND PROPERTY KURZUS_PROGRAMS ${name})
endfunction()

function(_write_program_list)
  get_property(programs GLOBAL PROPERTY KURZUS_PROGRAMS)
  list(SORT programs)
  list(JOIN programs "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/programs.txt CONTENT "${text}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _write_program_list)

# add_transcripts(FILE...): each transcript file becomes one test that runs
# the built programs it names and compares their dialogue byte for byte.
function(add_transcripts)
  foreach(file ${ARGN})
    get_filename_component(stem ${file} NAME_WE)
    add_test(NAME transcript.${stem}
             COMMAND ${KURZUS_TRANSCRIPT_COMMAND}
                     ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
endfunction()
