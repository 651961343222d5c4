# Settings of a Windows build: static executables at a fixed low base
# address, and Wine as the emulator that runs the tests.

# Run-time error reports print code addresses in 8 hexadecimal digits: the
# image sits at a fixed base below 4 GiB (the 64-bit default lies above).
add_link_options(-static -Wl,--image-base=0x400000 -Wl,--disable-dynamicbase)

# Every test runs under Wine with a prefix of this build's own, quiet, and
# without the dialogs that offer to install Mono or Gecko.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND NOT CMAKE_HOST_WIN32)
  find_program(KURZUS_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
  find_program(KURZUS_WINESERVER NAMES wineserver64 wineserver
               PATHS /usr/lib/wine REQUIRED)
  set(KURZUS_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in
                 ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                  GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()

# The prefix is made once, at build time, before any test runs a program:
# its first start takes a while and talks on standard error.
if(KURZUS_WINE_PREFIX)
  add_custom_command(OUTPUT ${KURZUS_WINE_PREFIX}/system.reg
                     COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
                     COMMENT "Creating the Wine prefix")
  add_custom_target(wine_prefix ALL DEPENDS ${KURZUS_WINE_PREFIX}/system.reg)
endif()

# Backtraces follow the chain of saved frame pointers. With the unwind
# tables of 64-bit Windows the compiler moves the frame pointer of larger
# frames away from the saved one, which breaks the chain; without them every
# routine keeps the usual frame. Without the tables no exception can pass
# (nothing here throws one). GoogleTest, added above, keeps its tables.
add_compile_options(-fno-asynchronous-unwind-tables -fno-unwind-tables
                    -fno-exceptions)
