# Writes README.TXT from the notes the configure step filled in, TEMPLATE, with the memory each
# program needs in place of @DOS_MEMORY_NEEDS@, as the shipped build's link laid it out. Run with
# -P and TEMPLATE, OUTPUT, COM_DIR (the programs, with the 8086 build's maps beside them), ELF_DIR
# (the 386 build's linked images), NM, STACK_RESERVE and PROGRAMS, the DOS names.
#
# A program needs what its start-up checks: its program segment prefix, the file, its .bss up to
# its end, and the stack reserve above that.
set(psp_size 256)

# Sets ${result} to the offset in the program's segment where its .bss ends.
function(storage_end result program)
    set(map ${COM_DIR}/${program}.map)
    if(EXISTS ${map})
        # wlink's segment table: "_BSS  BSS  DGROUP  ssss:oooo  size".
        file(STRINGS ${map} line REGEX "^_BSS +BSS ")
        if(NOT line MATCHES "([0-9a-f]+):([0-9a-f]+) +([0-9a-f]+)$")
            message(FATAL_ERROR "${map} lists no _BSS segment")
        endif()
        math(EXPR end "0x${CMAKE_MATCH_1} * 16 + 0x${CMAKE_MATCH_2} + 0x${CMAKE_MATCH_3}")
    else()
        execute_process(COMMAND ${NM} ${ELF_DIR}/${program}.elf OUTPUT_VARIABLE symbols
                        COMMAND_ERROR_IS_FATAL ANY)
        if(NOT symbols MATCHES "([0-9a-f]+) [A-Za-z] __bss_end\n")
            message(FATAL_ERROR "${ELF_DIR}/${program}.elf has no __bss_end")
        endif()
        math(EXPR end "0x${CMAKE_MATCH_1}")
    endif()
    set(${result} ${end} PARENT_SCOPE)
endfunction()

# Sets ${result} to text right-aligned in width columns.
function(right_aligned result text width)
    string(LENGTH "${text}" length)
    math(EXPR pad "${width} - ${length}")
    string(REPEAT " " ${pad} padding)
    set(${result} "${padding}${text}" PARENT_SCOPE)
endfunction()

set(table "    Program        In all    File  Storage   Stack")
foreach(program IN LISTS PROGRAMS)
    file(SIZE ${COM_DIR}/${program}.COM file_size)
    storage_end(end ${program})
    math(EXPR storage "${end} - ${psp_size} - ${file_size}")
    math(EXPR total "${end} + ${STACK_RESERVE}")
    set(row "    ${program}.COM               ")
    string(SUBSTRING "${row}" 0 17 row)
    right_aligned(total "${total}" 7)
    right_aligned(file_size "${file_size}" 8)
    right_aligned(storage "${storage}" 9)
    right_aligned(stack "${STACK_RESERVE}" 8)
    string(APPEND table "\r\n${row}${total}${file_size}${storage}${stack}")
endforeach()

# The template holds no other @ field; configure_file ends its lines in CR LF, and those of the
# table, which it leaves as they are, end so too.
set(DOS_MEMORY_NEEDS "${table}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY NEWLINE_STYLE CRLF)
