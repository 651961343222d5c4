# The transcript runner is a tool of the build machine, which a cross build
# cannot make. Unless KURZUS_HOST_TOOLS_DIR names a native build's tools, a
# cross build makes them itself: the project is configured natively in host/
# of the build tree and only the tools are built there, before anything else.
if(NOT CMAKE_CROSSCOMPILING OR KURZUS_HOST_TOOLS_DIR)
  return()
endif()

set(KURZUS_HOST_CXX g++ CACHE STRING
    "The native C++ compiler for the host tools of a cross build")
include(ExternalProject)
set(host_build ${CMAKE_BINARY_DIR}/host)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_build}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${KURZUS_HOST_CXX}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_build} --target transcript
                --parallel 2
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
# A plain variable: it stands in for the empty cache entry.
set(KURZUS_HOST_TOOLS_DIR ${host_build}/bin)
