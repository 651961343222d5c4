# The transcript runner is a tool of the build machine, which a cross build
# cannot make. Unless KURZUS_HOST_TOOLS_DIR names a native build's tools, a
# cross build makes them itself: the project is configured natively in
# KURZUS_HOST_BUILD_DIR (host/ of the build tree unless the preset names one
# that the cross presets share) and only the tools are built there, once
# while this build is configured (so that they exist from the start) and
# again before every build (to keep them current). A lock keeps two cross
# builds that share the folder from building in it at once.
if(NOT CMAKE_CROSSCOMPILING OR KURZUS_HOST_TOOLS_DIR)
  return()
endif()

set(KURZUS_HOST_CC gcc CACHE STRING
    "The native C compiler for the host tools of a cross build")
set(KURZUS_HOST_CXX g++ CACHE STRING
    "The native C++ compiler for the host tools of a cross build")
set(KURZUS_HOST_BUILD_DIR ${CMAKE_BINARY_DIR}/host CACHE PATH
    "Where a cross build configures and builds its host tools")
set(host_build ${KURZUS_HOST_BUILD_DIR})
file(MAKE_DIRECTORY ${host_build})
set(host_lock flock ${host_build}/.kurzus-lock)
set(host_build_command ${host_lock} ${CMAKE_COMMAND} --build ${host_build}
    --target transcript linetable power_dialogues kurzus-check --parallel 2)
message(STATUS "Building the host tools in ${host_build}")
execute_process(
  COMMAND ${host_lock} ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${host_build}
          -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release
          -DCMAKE_C_COMPILER=${KURZUS_HOST_CC}
          -DCMAKE_CXX_COMPILER=${KURZUS_HOST_CXX}
  OUTPUT_QUIET
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${host_build_command} OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
add_custom_target(host_tools ALL COMMAND ${host_build_command}
                  COMMENT "Building the host tools" VERBATIM)
# A plain variable: it stands in for the empty cache entry.
set(KURZUS_HOST_TOOLS_DIR ${host_build}/bin)
