# Configures three scratch trees under WORK_DIR from SOURCE_DIR: the .COM toolchain alone picks
# the DOS backend, and each half of a mismatched pair stops the configure step with its own line.
# Takes SOURCE_DIR, WORK_DIR and TOOLCHAIN.

function(configure name expected_result expected_text)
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
        if(NOT backend STREQUAL "DOS_BACKEND:STRING=dos")
            message(FATAL_ERROR "${name}: the tree has ${backend}")
        endif()
    endif()
    file(REMOVE_RECURSE ${tree})
    message(STATUS "${name}: as expected")
endfunction()

configure(toolchain_alone 0 "Build files have been written"
          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
configure(toolchain_with_host 1
          "The toolchain cmake/dos-com.cmake builds DOS programs only: leave DOS_BACKEND out or set it to dos, not 'host'"
          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DDOS_BACKEND=host)
configure(dos_without_toolchain 1
          "DOS_BACKEND=dos needs the .COM toolchain: add -DCMAKE_TOOLCHAIN_FILE=cmake/dos-com.cmake"
          -DDOS_BACKEND=dos)
