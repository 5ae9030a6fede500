# Configures scratch trees under WORK_DIR from SOURCE_DIR: each .COM toolchain alone picks its
# real-mode backend, and a mismatch or an unknown backend stops the configure step with its own
# line. Takes SOURCE_DIR, WORK_DIR, and OPEN_WATCOM_DIR (empty: the 8086 toolchain's own tree is
# not tried).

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
    if(expected_result EQUAL 0)
        file(STRINGS ${tree}/CMakeCache.txt backend REGEX "^DOS_BACKEND:")
        if(NOT backend STREQUAL "DOS_BACKEND:STRING=${expected_backend}")
            message(FATAL_ERROR "${name}: the tree has ${backend}")
        endif()
    endif()
    file(REMOVE_RECURSE ${tree})
    message(STATUS "${name}: as expected")
endfunction()

set(toolchain_386 ${SOURCE_DIR}/cmake/dos-com.cmake)
set(toolchain_8086 ${SOURCE_DIR}/cmake/dos-com-8086.cmake)

configure(toolchain_386_alone 0 "Build files have been written" dos386
          -DCMAKE_TOOLCHAIN_FILE=${toolchain_386})
configure(toolchain_386_with_host 1
          "The toolchain cmake/dos-com.cmake builds DOS programs only: leave DOS_BACKEND out or set it to dos386, not 'host'"
          "" -DCMAKE_TOOLCHAIN_FILE=${toolchain_386} -DDOS_BACKEND=host)
configure(toolchain_386_with_8086_backend 1
          "The toolchain cmake/dos-com.cmake builds DOS programs only: leave DOS_BACKEND out or set it to dos386, not 'dos8086'"
          "" -DCMAKE_TOOLCHAIN_FILE=${toolchain_386} -DDOS_BACKEND=dos8086)
configure(dos386_without_toolchain 1
          "DOS_BACKEND=dos386 needs its .COM toolchain: add -DCMAKE_TOOLCHAIN_FILE=cmake/dos-com.cmake"
          "" -DDOS_BACKEND=dos386)
configure(dos8086_without_toolchain 1
          "DOS_BACKEND=dos8086 needs its .COM toolchain: add -DCMAKE_TOOLCHAIN_FILE=cmake/dos-com-8086.cmake"
          "" -DDOS_BACKEND=dos8086)
configure(unknown_backend 1 "Unknown DOS_BACKEND 'dos': choose host, dos386 or dos8086" ""
          -DDOS_BACKEND=dos)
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
