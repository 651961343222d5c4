# cmake -DOBJCOPY=... -DOBJDUMP=... -DSECTION=NAME -DCONTENTS=FILE
#       -DEXECUTABLE=FILE -P AddImageSection.cmake
# Adds CONTENTS to a Windows executable as a read-only section that is
# loaded with the image, placed at the first page after every other section
# so that nothing already there moves.
execute_process(COMMAND ${OBJDUMP} -h ${EXECUTABLE}
                OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
set(image_end 0)
string(REGEX MATCHALL "\n *[0-9]+ +[^ ]+ +[0-9a-f]+ +[0-9a-f]+" sections
       "${headers}")
foreach(line ${sections})
  string(REGEX MATCH "([0-9a-f]+) +([0-9a-f]+)$" _ "${line}")
  math(EXPR end "0x${CMAKE_MATCH_2} + 0x${CMAKE_MATCH_1}")
  if(end GREATER image_end)
    set(image_end ${end})
  endif()
endforeach()
math(EXPR address "(${image_end} + 0xFFF) / 0x1000 * 0x1000"
     OUTPUT_FORMAT HEXADECIMAL)
execute_process(
  COMMAND ${OBJCOPY} --add-section ${SECTION}=${CONTENTS}
          --set-section-flags ${SECTION}=alloc,load,readonly,data
          --change-section-address ${SECTION}=${address} ${EXECUTABLE}
  COMMAND_ERROR_IS_FATAL ANY)
