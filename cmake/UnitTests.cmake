# Under an emulator (Wine, qemu) a test program starts slowly, and more
# slowly still on a busy machine: its tests are listed when the test run
# starts rather than after each link, with time to spare for the listing.
# Under Wine a setup test starts Wine's server and services once, before any
# test that runs a program, so that no test waits for that in its own time.
set(KURZUS_DISCOVERY_OPTIONS DISCOVERY_TIMEOUT 300)
set(KURZUS_EMULATOR_FIXTURE "")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(APPEND KURZUS_DISCOVERY_OPTIONS DISCOVERY_MODE PRE_TEST)
endif()
if(KURZUS_WINE_PREFIX)
  add_test(NAME wine.start
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP emulator)
  set(KURZUS_EMULATOR_FIXTURE emulator)
endif()

# add_unit_test(NAME SOURCE... [LIBRARIES LIBRARY...] [PROGRAMS PROGRAM...]):
# a GoogleTest executable registered with CTest, one test per test case.
# Sources include headers from the project root. Each program it runs is
# built first and its path given to the sources as a macro named after it
# in upper case (PROGRAMS cplxrec defines CPLXREC="/.../bin/cplxrec"); in a
# cross build the path follows the emulator's command, so that the macro is a
# shell command that runs the program.
function(add_unit_test name)
  # The web build runs its programs' transcripts, not the unit tests.
  if(EMSCRIPTEN)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;PROGRAMS")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Death tests end in run-time error reports, whose backtrace walks the
  # frame chain through the test's own routines, so these keep frame pointers.
  target_compile_options(${name} PRIVATE
    -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer)
  # Test code needs no more than light optimisation and line tables (a
  # failure names its file and line from the source): half the compile
  # time of the build type's -O2 -g, in every preset.
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
    target_compile_options(${name} PRIVATE -O1 -g1)
  endif()
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  foreach(program ${arg_PROGRAMS})
    string(TOUPPER ${program} macro)
    string(JOIN " " command ${CMAKE_CROSSCOMPILING_EMULATOR}
           $<TARGET_FILE:${program}>)
    target_compile_definitions(${name} PRIVATE ${macro}="${command}")
    add_dependencies(${name} ${program})
  endforeach()
  set(properties "")
  if(KURZUS_EMULATOR_FIXTURE)
    set(properties PROPERTIES FIXTURES_REQUIRED ${KURZUS_EMULATOR_FIXTURE})
  endif()
  gtest_discover_tests(${name} ${KURZUS_DISCOVERY_OPTIONS} ${properties})
endfunction()
