# The build settings every course program needs. Run-time error reports print
# code addresses as 8 hexadecimal digits and walk the chain of frames, so a
# program's code must sit below 4 GiB (no PIE) and every routine must keep
# its frame pointer. Programs are built without optimisation so that every
# routine keeps its own frame and the backtrace shows the real call chain.
# (A Windows image gets its fixed low base from cmake/Windows.cmake.)
add_library(program_options INTERFACE)
if(EMSCRIPTEN)
  # WebAssembly has no code addresses or frame pointers to keep: the calls
  # are recorded by the platform layer (runtime/platform/platform_wasm.cpp).
  target_compile_options(program_options INTERFACE -O0)
  include(cmake/Web.cmake)
else()
  target_compile_options(program_options INTERFACE
    -O0 -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer)
endif()
if(NOT WIN32 AND NOT EMSCRIPTEN)
  target_compile_options(program_options INTERFACE -fno-pie)
  target_link_options(program_options INTERFACE -no-pie)
endif()

# Programs are linked statically (at the same fixed addresses): they start
# without loading shared libraries and take less memory. The sanitizer build
# turns this off, as the sanitizers need their shared run-time libraries.
option(KURZUS_STATIC_PROGRAMS "Link the course programs statically" ON)
if(KURZUS_STATIC_PROGRAMS AND NOT EMSCRIPTEN)
  # Clang calls -no-pie unused next to -static, which implies it.
  target_link_options(program_options INTERFACE -static
    $<$<CXX_COMPILER_ID:Clang>:-Wno-unused-command-line-argument>)
endif()

# add_program(NAME SOURCES...): one course program linked with the runtime.
# Every name is also recorded, and the whole list is written to
# programs.txt in the build directory (one name a line) once every directory
# has been read, for tools that run all programs.

function(add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE runtime runtime_main program_options)
  set_property(GLOBAL APPEND PROPERTY KURZUS_PROGRAMS ${name})
  if(EMSCRIPTEN)
    web_program(${name})
  endif()
endfunction()

# add_soft_unit_program(NAME SOURCES...): a program built on the software
# real unit in a native x87 build, to be compared byte for byte with the
# same sources built on the x87. It is no course program of its own, so it
# is not listed; a build without the software unit's runtime leaves it out.
function(add_soft_unit_program name)
  if(NOT TARGET runtime_soft)
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE runtime_soft runtime_soft_main
                        program_options)
endfunction()

function(_write_program_list)
  get_property(programs GLOBAL PROPERTY KURZUS_PROGRAMS)
  list(SORT programs)
  list(JOIN programs "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/programs.txt CONTENT "${text}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _write_program_list)

# LLVM's objcopy refuses the relocation sections of a static C library
# (an indirect-function table linked to no symbol table), so the line table
# is added with GNU objcopy whenever the toolchain's own is LLVM's.
set(line_table_objcopy ${CMAKE_OBJCOPY})
if(CMAKE_OBJCOPY MATCHES "llvm-objcopy")
  find_program(GNU_OBJCOPY objcopy REQUIRED)
  set(line_table_objcopy ${GNU_OBJCOPY})
endif()

# add_line_table(PROGRAM): the program's run-time error reports name the
# routine and source line of each backtrace line. After every link the line
# table is read from the program's debugging information and added to the
# executable as a section of its own, which leaves the code where it is.
# The section's name is the one the runtime looks for (kLineTableSection in
# runtime/linetable.h).
# linetable is a tool of the build machine: a cross build takes it from the
# host tools (cmake/HostTools.cmake) and adds the section with the cross
# toolchain's objcopy. A Windows executable's debugging information is read
# from an ELF copy of it, and there the section is loaded with the image,
# which is where the runtime looks for it. (Its name fits the eight
# characters of a Windows section name.)
function(add_line_table name)
  if(EMSCRIPTEN)
    _add_web_line_table(${name})
    return()
  endif()
  # The table is read from the program's full debugging information, whatever
  # the build type gives the rest of the build.
  target_compile_options(${name} PRIVATE -g)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${name}.lines)
  if(CMAKE_CROSSCOMPILING)
    set(linetable ${KURZUS_HOST_TOOLS_DIR}/linetable)
  else()
    set(linetable ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/linetable)
  endif()
  if(WIN32)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${name}.elf)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${line_table_objcopy} -O elf64-x86-64 $<TARGET_FILE:${name}>
              ${copy}
      COMMAND ${linetable} ${copy} ${table}
      COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${line_table_objcopy}
              -DOBJDUMP=${CMAKE_OBJDUMP} -DSECTION=.rtlines
              -DCONTENTS=${table} -DEXECUTABLE=$<TARGET_FILE:${name}>
              -P ${PROJECT_SOURCE_DIR}/cmake/AddImageSection.cmake
      COMMENT "Adding the line table to ${name}"
      VERBATIM)
  else()
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${linetable} $<TARGET_FILE:${name}> ${table}
      COMMAND ${line_table_objcopy} --add-section .rtlines=${table}
              $<TARGET_FILE:${name}>
      COMMENT "Adding the line table to ${name}"
      VERBATIM)
  endif()
  # A new linetable relinks the program, so that its table is made again.
  if(TARGET linetable)
    add_dependencies(${name} linetable)
  elseif(TARGET host_tools)
    add_dependencies(${name} host_tools)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${linetable})
endfunction()

# The transcript runner is a tool of the build machine. A cross build takes
# it from a native build (KURZUS_HOST_TOOLS_DIR) and starts every program
# through CMAKE_CROSSCOMPILING_EMULATOR. Where the emulator gives a program
# no terminal of its own, KURZUS_NO_TTY_REASON skips the terminal runs and
# says why; KURZUS_NOT_POSSIBLE names the conditions that hold for the
# target, so that the cases marked as not possible under them are skipped.
set(KURZUS_NO_TTY_REASON "" CACHE STRING
    "Why transcript cases are not run on a terminal; empty to run them")
set(KURZUS_NOT_POSSIBLE "" CACHE STRING
    "Conditions of the target under which some cases cannot run: windows")
if(CMAKE_CROSSCOMPILING)
  set(KURZUS_HOST_TOOLS_DIR "" CACHE PATH
      "Directory of the transcript runner built for this machine")
  if(NOT KURZUS_HOST_TOOLS_DIR)
    message(FATAL_ERROR "A cross build needs KURZUS_HOST_TOOLS_DIR: the bin "
                        "directory of a native build holding 'transcript'")
  endif()
  set(transcript_command ${KURZUS_HOST_TOOLS_DIR}/transcript)
else()
  set(transcript_command transcript)
endif()
# The suffix travels in the option's own word, so that an empty one (no
# suffix) cannot vanish from the command and leave the option to take the
# next word.
set(transcript_target_options --suffix=${CMAKE_EXECUTABLE_SUFFIX})
foreach(word ${CMAKE_CROSSCOMPILING_EMULATOR})
  list(APPEND transcript_target_options --emulator ${word})
endforeach()
# A program under an emulator starts in seconds rather than milliseconds
# when the machine is busy: each run has a minute before it counts as hung.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(APPEND transcript_target_options --timeout 60)
endif()
if(KURZUS_NO_TTY_REASON)
  list(APPEND transcript_target_options --no-tty ${KURZUS_NO_TTY_REASON})
endif()
foreach(condition ${KURZUS_NOT_POSSIBLE})
  list(APPEND transcript_target_options --not-possible ${condition})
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
    if(KURZUS_EMULATOR_FIXTURE)
      set_tests_properties(transcript.${stem} PROPERTIES
                           FIXTURES_REQUIRED ${KURZUS_EMULATOR_FIXTURE})
    endif()
  endforeach()
endfunction()
