# cmake -DOBJDUMP=... -DIN=words.bin -DOUT=listing.txt -P objdump_listing.cmake
# The SH-2 disassembly of a flat big-endian binary, the decoder test's oracle.
execute_process(COMMAND ${OBJDUMP} -D -b binary -m sh2 -EB ${IN}
                OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${IN}")
endif()
