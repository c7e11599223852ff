# cmake -DPROGRAM=<elf> -DOBJDUMP=<objdump> -DOUT=<file> -P needed-libraries.cmake
# Writes the shared libraries that PROGRAM asks the loader for, in its own order, as linker
# options ("-l:libname.so.N" each on a line), for a program that must load the same ones.
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read the dynamic section of ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" entries "${dump}")
set(options "")
foreach(entry ${entries})
  string(REGEX REPLACE "NEEDED +" "" lib "${entry}")
  string(STRIP "${lib}" lib)
  string(APPEND options "-l:${lib}\n")
endforeach()
# Rewritten only when the list changes, so the floor relinks only then.
file(WRITE "${OUT}.new" "${options}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
