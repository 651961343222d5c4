# cmake -P expect_exit.cmake CODE COMMAND [ARG...]: runs the command and
# fails unless it ends with exit code CODE.
set(command "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 4 ${last})
  list(APPEND command "${CMAKE_ARGV${i}}")
endforeach()
execute_process(COMMAND ${command} RESULT_VARIABLE code)
if(NOT code STREQUAL CMAKE_ARGV3)
  message(FATAL_ERROR "exit code ${code}, expected ${CMAKE_ARGV3}")
endif()
