# Sanitizer and fuzzing builds, and the checks that run them from the ordinary test command.
#
# The ordinary tree (g++) gets one extra test, `sanitized_tree`, that configures, builds and tests
# a second tree with clang under AddressSanitizer and UndefinedBehaviorSanitizer, without the DOS
# build. That tree runs the same unit, host and bad-environment tests, and the fuzz targets for a
# fixed number of runs.

# Without a build type the host programs would be built unoptimised, and run slower than their
# goals allow; a build type given on the command line still wins.
if(DOS_BACKEND STREQUAL "host" AND NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Debian's build flags, as a Debian package is built with them: fortified C library calls, the
# stack protector, read-only relocations and binding at load (hardening=+all). The build type
# keeps the choice of optimisation and debug information, and the build maps its own folders out
# of the binaries, so Debian's -O, -g and path mapping are left out. The Debian package of the
# dist target needs them. AUTO, the default, looks again on every configure, so that a tree first
# configured before dpkg-dev was installed takes them once it is; ON and OFF are the user's and
# stay. dpkg-buildflags is looked for on PATH only, as a shell runs it, so that a PATH without it
# stands for a machine without dpkg-dev.
if(DOS_BACKEND STREQUAL "host" AND NOT SANITIZE)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags NO_CMAKE_SYSTEM_PATH
                 DOC "Debian's build flags, for the host programs")
endif()
set(DEBIAN_BUILD_FLAGS AUTO CACHE STRING
    "Build the host programs with Debian's build flags: AUTO (where dpkg-buildflags is found), ON or OFF")
set_property(CACHE DEBIAN_BUILD_FLAGS PROPERTY STRINGS AUTO ON OFF)
string(TOUPPER "${DEBIAN_BUILD_FLAGS}" debian_flags_choice)
if(debian_flags_choice STREQUAL "AUTO")
    if(DPKG_BUILDFLAGS)
        set(debian_build_flags ON)
    else()
        set(debian_build_flags OFF)
        if(DOS_BACKEND STREQUAL "host" AND NOT SANITIZE)
            message(STATUS "Debian's build flags left out: dpkg-buildflags not found (dpkg-dev)")
        endif()
    endif()
elseif(debian_flags_choice MATCHES "^(ON|YES|TRUE|Y|1)$")
    set(debian_build_flags ON)
elseif(debian_flags_choice MATCHES "^(OFF|NO|FALSE|N|0)$")
    set(debian_build_flags OFF)
else()
    message(FATAL_ERROR "Unknown DEBIAN_BUILD_FLAGS '${DEBIAN_BUILD_FLAGS}': choose AUTO, ON or OFF")
endif()
if(debian_build_flags AND DOS_BACKEND STREQUAL "host" AND NOT SANITIZE)
    if(NOT DPKG_BUILDFLAGS)
        message(FATAL_ERROR "DEBIAN_BUILD_FLAGS needs dpkg-buildflags: install it with "
                            "`apt-get install -y dpkg-dev`, or configure with -DDEBIAN_BUILD_FLAGS=OFF")
    endif()
    set(debian_flags)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env
                                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                                ${DPKG_BUILDFLAGS} --get ${kind}
                        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^(-O.*|-g.*|-f(file|debug|macro)-prefix-map=.*)$")
        if(kind STREQUAL "LDFLAGS")
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
        list(APPEND debian_flags ${flags})
    endforeach()
    list(JOIN debian_flags " " debian_flags)
    message(STATUS "Debian's build flags: ${debian_flags}")
endif()

option(SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (and fuzz targets with clang)"
       OFF)

if(SANITIZE)
    # A finding must fail the test that hit it, not scroll past in its output.
    set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_options(${sanitizer_flags} -fno-omit-frame-pointer -g -O1)
    add_link_options(${sanitizer_flags})
endif()

set(FUZZING OFF)
if(SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(FUZZING ON)
endif()

# A copy of a program library, compiled with libFuzzer's coverage so that the fuzzer can steer by
# the program's own branches. The sources are taken from the library, so new ones come along.
function(add_fuzz_instrumented_copy name library)
    get_target_property(sources ${library} SOURCES)
    get_target_property(source_dir ${library} SOURCE_DIR)
    set(absolute_sources)
    foreach(source IN LISTS sources)
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${source_dir}/${source}")
        endif()
        list(APPEND absolute_sources "${source}")
    endforeach()
    add_library(${name} OBJECT ${absolute_sources})
    target_include_directories(${name} PUBLIC $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
    target_link_libraries(${name} PUBLIC dos_services PRIVATE freestanding_program)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
endfunction()

# A fuzz target, and a test that runs it for a fixed number of inputs from its corpus. The runs
# are counted, not timed, and the seed is fixed, so the test does the same work on every machine.
# New inputs go to a scratch folder; the corpus in the source tree is only read.
function(add_fuzz_target name)
    cmake_parse_arguments(PARSE_ARGV 1 fuzz "" "CORPUS;RUNS" "SOURCES;LIBRARIES")
    add_executable(${name} ${fuzz_SOURCES})
    target_link_libraries(${name} PRIVATE ${fuzz_LIBRARIES} project_warnings)
    # Only the program code carries coverage; the harness and its checks would steer the fuzzer
    # by their own branches.
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(scratch "${CMAKE_CURRENT_BINARY_DIR}/${name}_found")
    add_test(NAME ${name}_fixed_run
             COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                     UBSAN_OPTIONS=print_stacktrace=1
                     ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DSCRATCH=${scratch}
                     -DCORPUS=${fuzz_CORPUS} -DRUNS=${fuzz_RUNS}
                     -P ${PROJECT_SOURCE_DIR}/cmake/run_fuzzer.cmake)
    set_tests_properties(${name}_fixed_run PROPERTIES LABELS fuzz TIMEOUT 900)
endfunction()

# The second tree, configured, built and tested from a test of this one.
if(NOT SANITIZE AND DOS_BACKEND STREQUAL "host")
    find_program(SANITIZER_CXX NAMES clang++-14 clang++ DOC "clang for the sanitizer and fuzz tree")
    cmake_host_system_information(RESULT build_jobs QUERY NUMBER_OF_LOGICAL_CORES)
    set(sanitized_tree_dir "${CMAKE_BINARY_DIR}/sanitized")
endif()

function(add_sanitized_tree_test)
    if(SANITIZE OR NOT DOS_BACKEND STREQUAL "host")
        return()
    endif()
    add_test(NAME sanitized_tree
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                     -DBINARY_DIR=${sanitized_tree_dir} -DCXX=${SANITIZER_CXX}
                     -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS} -DJOBS=${build_jobs}
                     -P ${PROJECT_SOURCE_DIR}/cmake/run_sanitized_tree.cmake)
    set_tests_properties(sanitized_tree PROPERTIES LABELS tree TIMEOUT 2400
                         SKIP_REGULAR_EXPRESSION "skipped: clang\\+\\+ not found")
endfunction()
