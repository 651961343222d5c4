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

# The transcript runner is a tool of the build machine. A cross build takes
# it from a native build (KURZUS_HOST_TOOLS_DIR) and starts every program
# through CMAKE_CROSSCOMPILING_EMULATOR. Where the emulator gives a program
# no terminal of its own, KURZUS_NO_TTY_REASON skips the terminal runs and
# says why; KURZUS_TRANSCRIPT_SKIPS names single cases a target cannot run.
set(KURZUS_NO_TTY_REASON "" CACHE STRING
    "Why transcript cases are not run on a terminal; empty to run them")
set(KURZUS_TRANSCRIPT_SKIPS "" CACHE STRING
    "Transcript cases the target cannot run: NAME-PART=REASON;...")
if(CMAKE_CROSSCOMPILING)
  set(KURZUS_HOST_TOOLS_DIR "" CACHE PATH
      "Directory of the transcript runner built for this machine")
  if(NOT KURZUS_HOST_TOOLS_DIR)
    message(FATAL_ERROR "A cross build needs KURZUS_HOST_TOOLS_DIR: the bin "
                        "directory of a native build holding 'transcript'")
  endif()
  set(transcript_command ${KURZUS_HOST_TOOLS_DIR}/transcript)
  if(NOT EXISTS ${transcript_command})
    message(FATAL_ERROR "${transcript_command} is missing: build the native "
            "tools first (cmake --preset default && cmake --build --preset "
            "default --target transcript)")
  endif()
else()
  set(transcript_command transcript)
endif()
set(transcript_target_options)
if(CMAKE_EXECUTABLE_SUFFIX)
  list(APPEND transcript_target_options --suffix ${CMAKE_EXECUTABLE_SUFFIX})
endif()
foreach(word ${CMAKE_CROSSCOMPILING_EMULATOR})
  list(APPEND transcript_target_options --emulator ${word})
endforeach()
if(KURZUS_NO_TTY_REASON)
  list(APPEND transcript_target_options --no-tty ${KURZUS_NO_TTY_REASON})
endif()
foreach(skip ${KURZUS_TRANSCRIPT_SKIPS})
  list(APPEND transcript_target_options --skip ${skip})
endforeach()

# add_transcripts(FILE...): each transcript file becomes one test that runs
# the built programs it names and compares their dialogue byte for byte.
function(add_transcripts)
  foreach(file ${ARGN})
    get_filename_component(stem ${file} NAME_WE)
    add_test(NAME transcript.${stem}
             COMMAND ${transcript_command}
                     --bin-dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
                     ${transcript_target_options}
                     ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
endfunction()
