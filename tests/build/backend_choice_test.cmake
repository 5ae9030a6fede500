# Configures scratch trees under WORK_DIR from SOURCE_DIR. Each .COM toolchain file alone makes a
# DOS tree over the backend that it is named after. The 8086 toolchain without Open Watcom stops
# the configure step with its own line. So does a host build given an Open Watcom folder or an
# 8086 emulator that is not there. Takes SOURCE_DIR, WORK_DIR, and OPEN_WATCOM_DIR; when that is
# empty, the 8086 toolchain's own tree is not tried.

set(backends host dos386 dos8086)

function(configure name expected_result expected_text expected_backend)
    set(tree ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${tree} ${ARGN}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # The configure step wraps long messages; the text is looked for with its lines joined.
    string(REGEX REPLACE "[ \n]+" " " output "${out} ${err}")
    if((expected_result EQUAL 0) AND NOT (result EQUAL 0))
        message(FATAL_ERROR "${name}: the configure step failed:\n${out}${err}")
    elseif(NOT (expected_result EQUAL 0) AND (result EQUAL 0))
        message(FATAL_ERROR "${name}: the configure step went through")
    endif()
    string(FIND "${output}" "${expected_text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${name}: no '${expected_text}' in:\n${out}${err}")
    endif()
    # The backend a tree builds is the folder of platform/ that it configured, and no other; a DOS
    # tree has the helper programs' folder of the tests and none of the tests themselves.
    if(expected_result EQUAL 0)
        foreach(backend IN LISTS backends)
            if(backend STREQUAL expected_backend AND NOT IS_DIRECTORY ${tree}/platform/${backend})
                message(FATAL_ERROR "${name}: no platform/${backend} in the tree")
            elseif(NOT backend STREQUAL expected_backend AND EXISTS ${tree}/platform/${backend})
                message(FATAL_ERROR "${name}: the tree has platform/${backend} as well")
            endif()
        endforeach()
        if(NOT IS_DIRECTORY ${tree}/tests/dos/programs OR EXISTS ${tree}/tests/sysreport)
            message(FATAL_ERROR "${name}: not a DOS tree: the tests are not those of one")
        endif()
    endif()
    file(REMOVE_RECURSE ${tree})
    message(STATUS "${name}: as expected")
endfunction()

set(toolchain_386 ${SOURCE_DIR}/cmake/dos386.cmake)
set(toolchain_8086 ${SOURCE_DIR}/cmake/dos8086.cmake)

configure(toolchain_386_alone 0 "Build files have been written" dos386
          -DCMAKE_TOOLCHAIN_FILE=${toolchain_386})
configure(toolchain_8086_without_open_watcom 1
          "OPEN_WATCOM_DIR '${WORK_DIR}' holds no Open Watcom v2 for Linux" ""
          -DCMAKE_TOOLCHAIN_FILE=${toolchain_8086} -DOPEN_WATCOM_DIR=${WORK_DIR})
# Alone, it looks for Open Watcom as the host build does, and says so when there is none.
set(path $ENV{PATH})
set(watcom $ENV{WATCOM})
set(ENV{PATH} /usr/bin:/bin)
unset(ENV{WATCOM})
configure(toolchain_8086_nothing_installed 1
          "Open Watcom v2 not found (no OPEN_WATCOM_DIR, no WATCOM, no wpp and wlink on PATH): install" ""
          -DCMAKE_TOOLCHAIN_FILE=${toolchain_8086})
set(ENV{PATH} ${path})
set(ENV{WATCOM} ${watcom})
if(OPEN_WATCOM_DIR)
    configure(toolchain_8086_alone 0 "Build files have been written" dos8086
              -DCMAKE_TOOLCHAIN_FILE=${toolchain_8086} -DOPEN_WATCOM_DIR=${OPEN_WATCOM_DIR})
endif()

# A host build told of tools that are not there stops rather than leave their tests out.
configure(host_with_incomplete_open_watcom 1
          "OPEN_WATCOM_DIR '${WORK_DIR}' holds no Open Watcom v2 for Linux" ""
          -DOPEN_WATCOM_DIR=${WORK_DIR})
configure(host_with_missing_emulator 1 "PC8086_EMULATOR '${WORK_DIR}/none' does not exist" ""
          -DPC8086_EMULATOR=${WORK_DIR}/none)
