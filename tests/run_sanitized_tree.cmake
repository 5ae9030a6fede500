# Configures, builds and tests the sanitizer tree; run as a test of the ordinary tree.
# Takes SOURCE_DIR, BINARY_DIR, CXX, WARNINGS_AS_ERRORS and JOBS.
if(NOT CXX)
    string(CONCAT reason "clang++ not found: the sanitizer and fuzz tree needs clang and its "
                  "runtime (Debian: clang libclang-rt-14-dev, which tests/install-test-tools.sh "
                  "installs)")
    # The test's skip pattern matches only outside CI, where a missing tool is a failure.
    if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
        message(FATAL_ERROR "${reason}")
    endif()
    message(FATAL_ERROR "skipped: ${reason}")
endif()

function(step)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "sanitizer tree: '${command}' failed (${result})")
    endif()
endfunction()

step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -DCMAKE_CXX_COMPILER=${CXX}
     -DSANITIZE=ON -DBUILD_DOS_PROGRAMS=OFF -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS})
step(${CMAKE_COMMAND} --build ${BINARY_DIR} -j ${JOBS})
step(${CMAKE_CTEST_COMMAND} --test-dir ${BINARY_DIR} -j ${JOBS} --output-on-failure)
