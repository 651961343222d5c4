# The web build (Emscripten): every course program becomes a WebAssembly
# module with its JavaScript loader (site/programs/NAME.mjs and NAME.wasm),
# an ES module whose default export createProgram(options) starts a run in
# any host (runtime/platform/platform_wasm_host.js describes the host's part), and a
# command-line launcher bin/NAME that runs it under Node like a native
# program (web/launcher/).
set(KURZUS_WEB_PROGRAMS_DIR ${CMAKE_BINARY_DIR}/site/programs)

# The transcript runner finds the launchers in bin/ by their bare names and
# starts them with the emulator command (Node).
set(CMAKE_EXECUTABLE_SUFFIX "")

# Console input waits for the host (ASYNCIFY unwinds the program's calls
# while a promise is pending). The host's data files live in the module's
# file system; under Node the launcher mounts the current directory there.
# The heap grows on demand; an allocation that finds no more memory fails
# instead of aborting, so that the runtime reports it. The shadow stack is
# larger than the engine's own call stack reaches, so that a runaway
# recursion exhausts the engine's stack first, which the host reports.
#
# The link optimises the module fully (which also shrinks what ASYNCIFY
# adds to a quarter) but inlines nothing, not even a routine called once,
# so that every routine of the program keeps its own call in the backtrace.
# (A module with a line table is linked with -O1: see _add_web_line_table.)
target_link_options(program_options INTERFACE
  $<IF:$<BOOL:$<TARGET_PROPERTY:KURZUS_LINE_TABLE>>,-O1,-O2> -sINLINING_LIMIT=1
  "-sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=0,--always-inline-max-function-size=0,--flexible-inline-max-function-size=0"
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createProgram
  -sENVIRONMENT=web,node -sINVOKE_RUN=0
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576
  -sALLOW_MEMORY_GROWTH=1 -sABORTING_MALLOC=0 -sTOTAL_STACK=16777216 -sINITIAL_MEMORY=33554432
  -lnodefs.js
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/runtime/platform/platform_wasm_host.js")

# Optimised links run Emscripten's JavaScript optimiser, which needs
# Debian's acorn from /usr/share/nodejs: Debian's Node looks there itself,
# other builds of Node only when told.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
    NODE_PATH=/usr/share/nodejs)

# The shared part of every launcher.
configure_file(${PROJECT_SOURCE_DIR}/web/launcher/launch.js
               ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/launch.js COPYONLY)

# web_program(NAME): the module's place and its launcher.
function(web_program name)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${KURZUS_WEB_PROGRAMS_DIR}
    SUFFIX .mjs
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/runtime/platform/platform_wasm_host.js)
  set(KURZUS_PROGRAM ${name})
  configure_file(${PROJECT_SOURCE_DIR}/web/launcher/program.in
                 ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                  GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endfunction()

# add_line_table for a module: it is built with debugging information, from
# which linetable writes the table into the module (a custom section at its
# end, so that code offsets stay) in place of that information. Binaryen
# keeps the debugging information exact only through its lighter
# optimisations, so such a module is linked with those. That leaves the
# thousands of locals of its unoptimised code and ASYNCIFY's instrumentation,
# which make the engine's first compile of a large routine slow (aruk's
# first prompt took 400 ms, not 120). wasm-opt --coalesce-locals folds them
# and keeps every call and trapping instruction in place, so linetable
# carries each one's line over from the linked module.
find_program(KURZUS_WASM_OPT wasm-opt REQUIRED)
function(_add_web_line_table name)
  target_compile_options(${name} PRIVATE -g)
  target_link_options(${name} PRIVATE -g)
  set_target_properties(${name} PROPERTIES KURZUS_LINE_TABLE ON)
  set(module ${KURZUS_WEB_PROGRAMS_DIR}/${name}.wasm)
  set(lean ${CMAKE_CURRENT_BINARY_DIR}/${name}.lean.wasm)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${KURZUS_WASM_OPT} -g --strip-dwarf --coalesce-locals ${module}
            -o ${lean}
    COMMAND ${KURZUS_HOST_TOOLS_DIR}/linetable --from ${module} ${lean}
            ${module}
    COMMAND ${CMAKE_COMMAND} -E rm ${lean}
    COMMENT "Adding the line table to ${name}"
    VERBATIM)
  if(TARGET host_tools)
    add_dependencies(${name} host_tools)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS
               ${KURZUS_HOST_TOOLS_DIR}/linetable)
endfunction()

# The way the page runs a program (createProgram and its `kurzus` object:
# input that arrives later, files in and out, the interrupt), under Node.
add_test(NAME web.contract
         COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
                 ${PROJECT_SOURCE_DIR}/tests/web/contract.mjs
                 ${KURZUS_WEB_PROGRAMS_DIR})
