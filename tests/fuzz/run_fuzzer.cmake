# Runs one fuzz target over its corpus for a fixed number of inputs; run as a test.
# Takes FUZZER, CORPUS, SCRATCH and RUNS. A crash, a sanitizer report, a failed check or an input
# that runs longer than the timeout ends the fuzzer with a non-zero code and fails the test.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus)
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -timeout=10 -max_len=4096
                        -artifact_prefix=${SCRATCH}/ ${SCRATCH}/corpus ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input that failed is in ${SCRATCH}")
endif()
