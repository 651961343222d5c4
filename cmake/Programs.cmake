# The build settings every course program needs. Run-time error reports print
# code addresses as 8 hexadecimal digits and walk the chain of frames, so a
# program's code must sit below 4 GiB (no PIE) and every routine must keep
# its frame pointer. Programs are built without optimisation so that every
# routine keeps its own frame and the backtrace shows the real call chain.
add_library(program_options INTERFACE)
target_compile_options(program_options INTERFACE
  -O0 -fno-pie -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer)
target_link_options(program_options INTERFACE -no-pie)

# Programs are linked statically (at the same fixed addresses): they start
# without loading shared libraries and take less memory. The sanitizer build
# turns this off, as the sanitizers need their shared run-time libraries.
option(KURZUS_STATIC_PROGRAMS "Link the course programs statically" ON)
if(KURZUS_STATIC_PROGRAMS)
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
endfunction()

function(_write_program_list)
  get_property(programs GLOBAL PROPERTY KURZUS_PROGRAMS)
  list(SORT programs)
  list(JOIN programs "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/programs.txt CONTENT "${text}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _write_program_list)

# add_line_table(PROGRAM): the program's run-time error reports name the
# routine and source line of each backtrace line. After every link the line
# table is read from the program's debugging information and added to the
# executable as a section of its own, which leaves the code where it is.
# The section's name is the one the runtime looks for (kLineTableSection in
# runtime/linetable.h).
# LLVM's objcopy refuses the relocation sections of a static C library
# (an indirect-function table linked to no symbol table), so the line table
# is added with GNU objcopy whenever the toolchain's own is LLVM's.
set(line_table_objcopy ${CMAKE_OBJCOPY})
if(CMAKE_OBJCOPY MATCHES "llvm-objcopy")
  find_program(GNU_OBJCOPY objcopy REQUIRED)
  set(line_table_objcopy ${GNU_OBJCOPY})
endif()

function(add_line_table name)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${name}.lines)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND linetable $<TARGET_FILE:${name}> ${table}
    COMMAND ${line_table_objcopy} --add-section .rt_lines=${table}
            $<TARGET_FILE:${name}>
    COMMENT "Adding the line table to ${name}"
    VERBATIM)
  # A new linetable relinks the program, so that its table is made again.
  add_dependencies(${name} linetable)
  set_property(TARGET ${name} APPEND PROPERTY
               LINK_DEPENDS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/linetable)
endfunction()

# add_transcripts(FILE...): each transcript file becomes one test that runs
# the built programs it names and compares their dialogue byte for byte.
function(add_transcripts)
  foreach(file ${ARGN})
    get_filename_component(stem ${file} NAME_WE)
    add_test(NAME transcript.${stem}
             COMMAND transcript --bin-dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
                     ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
endfunction()
