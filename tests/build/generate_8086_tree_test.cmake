# The 8086 tree's build files, generated without Open Watcom. The test configures and generates
# that tree, and a host tree that makes it, against a stand-in Open Watcom folder. So a source
# list, option, target or test that only an 8086 build sees is checked on every machine. The
# stand-in's tools are placeholders that fail if run, and the compiler's checks are skipped. So
# this proves generation and nothing more: compiling, sizes and the test beds need Open Watcom
# itself. Then the test does the same with a copy of the sources whose 8086 tree names a source
# that does not exist. That must fail and name the file and the line. Takes SOURCE_DIR and
# WORK_DIR.

file(REMOVE_RECURSE ${WORK_DIR})
set(stand_in ${WORK_DIR}/open-watcom)
file(MAKE_DIRECTORY ${stand_in}/binl64 ${stand_in}/h ${stand_in}/lib286/dos)
foreach(tool wpp wlink wlib)
    file(WRITE ${stand_in}/binl64/${tool} "#!/bin/sh\necho 'stand-in ${tool}: never run' >&2\nexit 1\n")
    file(CHMOD ${stand_in}/binl64/${tool} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
file(WRITE ${stand_in}/lib286/dos/clibs.lib "")

# Sets ${output} to what the configure and generate steps of an 8086 tree of ${source} printed,
# and ${result} to their exit code.
function(generate source tree result output)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${tree}
                            -DCMAKE_TOOLCHAIN_FILE=${source}/cmake/dos8086.cmake
                            -DOPEN_WATCOM_DIR=${stand_in}
                            # The stand-in compiles nothing: CMake is told what it would find.
                            -DCMAKE_CXX_COMPILER_ID_RUN=ON -DCMAKE_CXX_COMPILER_ID=OpenWatcom
                            -DCMAKE_CXX_COMPILER_VERSION=2.0 -DCMAKE_CXX_COMPILER_FORCED=ON
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

generate(${SOURCE_DIR} ${WORK_DIR}/tree result output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the 8086 tree's build files were not generated:\n${output}")
endif()
if(NOT EXISTS ${WORK_DIR}/tree/Makefile AND NOT EXISTS ${WORK_DIR}/tree/build.ninja)
    message(FATAL_ERROR "the 8086 tree's configure step went through, but wrote no build file")
endif()
message(STATUS "the 8086 tree generates")

# The host tree's side of the 8086 build, its tests and distribution rules, needs no compiler check.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/host-tree
                        -DOPEN_WATCOM_DIR=${stand_in}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "a host tree with the 8086 build was not generated:\n${out}${err}")
endif()
message(STATUS "a host tree with the 8086 build generates")

# The fault: a helper that only the 8086 tree builds, from a source that is not there. The copy
# holds what a DOS tree reads.
set(copy ${WORK_DIR}/faulty-sources)
foreach(part CMakeLists.txt cmake platform common sysreport comports tests/dos/programs)
    cmake_path(GET part PARENT_PATH parent)
    file(COPY ${SOURCE_DIR}/${part} DESTINATION ${copy}/${parent})
endforeach()
set(helpers ${copy}/tests/dos/programs/CMakeLists.txt)
file(READ ${helpers} rules)
file(WRITE ${helpers} "if(DOS_BACKEND STREQUAL \"dos8086\")
    add_com_program(lost LOST test-helpers no_such_helper.cpp)
endif()
${rules}")
generate(${copy} ${WORK_DIR}/faulty-tree result output)
if(result EQUAL 0)
    message(FATAL_ERROR "an 8086 tree that names a missing source was generated")
endif()
foreach(expected "no_such_helper.cpp" "tests/dos/programs/CMakeLists.txt:2")
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the failed generation does not name '${expected}':\n${output}")
    endif()
endforeach()
message(STATUS "an 8086 tree that names a missing source fails, saying where")

file(REMOVE_RECURSE ${WORK_DIR})
