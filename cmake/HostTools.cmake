# Tools that run on the build machine while the tests run: the transcript
# runner. A native build makes them; a cross build cannot, so it takes them
# from KURZUS_HOST_TOOLS_DIR, or else builds them natively in host/ of its
# own build tree. Programs built for another processor are started through
# CMAKE_CROSSCOMPILING_EMULATOR.
#
# Sets KURZUS_TRANSCRIPT_COMMAND: the command that runs the transcript
# runner on this build's programs, up to the transcript files.
if(NOT CMAKE_CROSSCOMPILING)
  set(KURZUS_TRANSCRIPT_COMMAND transcript
      --bin-dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  return()
endif()

set(KURZUS_HOST_TOOLS_DIR "" CACHE PATH
    "Directory of native builds of the host tools (transcript); empty to \
build them in host/ of this build tree")
set(KURZUS_HOST_CXX g++ CACHE STRING
    "The native C++ compiler for the host tools")

if(KURZUS_HOST_TOOLS_DIR)
  set(host_tools_dir ${KURZUS_HOST_TOOLS_DIR})
else()
  include(ExternalProject)
  set(host_build ${CMAKE_BINARY_DIR}/host)
  # The whole project, configured natively; only the tools are built.
  ExternalProject_Add(host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_build}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_CXX_COMPILER=${KURZUS_HOST_CXX}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_build} --target transcript
                  --parallel 2
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  set(host_tools_dir ${host_build}/bin)
endif()

set(KURZUS_TRANSCRIPT_COMMAND ${host_tools_dir}/transcript
    --bin-dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
foreach(word ${CMAKE_CROSSCOMPILING_EMULATOR})
  list(APPEND KURZUS_TRANSCRIPT_COMMAND --emulator ${word})
endforeach()
