# The .COM programs, built in trees of their own with the 16-bit toolchains, so that one host
# build makes and tests them all. Included by a host build after the programs.
#   dos/     the 8086 build, Open Watcom's C++: runs on every PC; what the distribution ships
#   dos386/  the 386 build, g++ -m16: for a machine without Open Watcom; needs a 386
# Each tree's com/ holds the three programs only; the tests' helper programs are in its
# test-helpers/.

option(BUILD_DOS_PROGRAMS "Also build the DOS .COM programs in build trees of their own" ON)
if(NOT BUILD_DOS_PROGRAMS)
    return()
endif()

include(ExternalProject)

set(OPEN_WATCOM_DIR "" CACHE PATH
    "Open Watcom v2 folder (binl64/, h/, lib286/) of the 8086 build; empty: WATCOM, then PATH")
include(cmake/open_watcom.cmake)
find_open_watcom()
# A folder the user named that holds no Open Watcom is a mistake to show, not a build to leave out.
if(NOT OPEN_WATCOM_ROOT AND (OPEN_WATCOM_DIR OR NOT "$ENV{WATCOM}" STREQUAL ""))
    message(FATAL_ERROR "${OPEN_WATCOM_MISSING}: name a complete Open Watcom v2 folder, or leave "
                        "OPEN_WATCOM_DIR and WATCOM empty to build without it")
endif()
if(OPEN_WATCOM_ROOT)
    set(DOS8086_BUILT ON)
    message(STATUS "Open Watcom v2 for the 8086 build: ${OPEN_WATCOM_ROOT}")
else()
    set(DOS8086_BUILT OFF)
    set(DOS8086_MISSING "${OPEN_WATCOM_MISSING}")
    message(STATUS "${DOS8086_MISSING}: the 8086 build and its tests are left out, and the "
                   "distribution files are made from the 386 build; for the 8086 build, "
                   "${OPEN_WATCOM_INSTALL_HINT}")
endif()

get_property(dos_program_names GLOBAL PROPERTY dos_program_names)
list(TRANSFORM dos_program_names APPEND ".COM" OUTPUT_VARIABLE dos_program_files)

# A DOS tree of one backend, made by the toolchain file named after it: its ExternalProject
# target and, in the caller's scope, ${backend}_tree, ${backend}_com_dir, ${backend}_helper_dir and
# ${backend}_toolchain_file. The tree's own build, which knows what is out of date, runs every time.
function(add_dos_tree backend folder)
    set(tree ${CMAKE_BINARY_DIR}/${folder})
    set(toolchain_file ${PROJECT_SOURCE_DIR}/cmake/${backend}.cmake)
    list(TRANSFORM dos_program_files PREPEND "${tree}/com/" OUTPUT_VARIABLE com_files)
    ExternalProject_Add(${backend}_programs
                        SOURCE_DIR ${PROJECT_SOURCE_DIR}
                        BINARY_DIR ${tree}
                        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain_file}
                                   -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS} ${ARGN}
                        BUILD_ALWAYS TRUE
                        INSTALL_COMMAND ""
                        BUILD_BYPRODUCTS ${com_files})
    set(${backend}_tree ${tree} PARENT_SCOPE)
    set(${backend}_com_dir ${tree}/com PARENT_SCOPE)
    set(${backend}_helper_dir ${tree}/test-helpers PARENT_SCOPE)
    set(${backend}_toolchain_file ${toolchain_file} PARENT_SCOPE)
endfunction()

add_dos_tree(dos386 dos386)
add_custom_target(dos_programs DEPENDS dos386_programs)
if(DOS8086_BUILT)
    add_dos_tree(dos8086 dos -DOPEN_WATCOM_DIR=${OPEN_WATCOM_ROOT})
    add_dependencies(dos_programs dos8086_programs)
    set(shipped_build dos8086)
else()
    set(shipped_build dos386)
endif()

# The programs the install and the distribution files take, and what their notes say of them.
set(dos_com_dir ${${shipped_build}_com_dir})
list(TRANSFORM dos_program_files PREPEND "${dos_com_dir}/" OUTPUT_VARIABLE dos_com_files)
set(DOS_SHIPPED_BUILD ${shipped_build})
# Every test bed runs the shipped build; the 8086 machine, which only a user can install, is not
# claimed.
set(tested_on "DOSBox, and on FreeDOS and Enhanced DR-DOS under QEMU and under Bochs")
if(shipped_build STREQUAL "dos8086")
    set(DOS_RUNS_ON "any PC from the 8088 on")
    set(DOS_BUILD_SENTENCE "It is the 8086 build, which runs on every PC from the 8088 on: its \
code is checked to hold 8086 instructions only. It was tested on ${tested_on}.")
    set(DOS_PROCESSOR_ITEM "")
    # Lines of README.TXT, which has CR LF line ends.
    string(CONCAT DOS_BUILD_NOTE
           "These are the programs of the 8086 build: their code is checked to hold\r\n"
           "8086 instructions only. They were tested on DOSBox, and on FreeDOS and\r\n"
           "Enhanced DR-DOS under QEMU and under Bochs.\r\n")
    # Lines of the Debian package's description.
    string(CONCAT DOS_PACKAGE_BUILD_NOTE
           "They are the 8086 build, checked to hold 8086 instructions only, and\n"
           "were tested on DOSBox, and on FreeDOS and Enhanced DR-DOS under QEMU\n"
           "and under Bochs.")
else()
    set(DOS_RUNS_ON "a PC with a 386 or later")
    set(DOS_BUILD_SENTENCE "It is the 386 build, made where Open Watcom was not at hand: it needs a \
386 or later, and on an older processor it writes one line saying so and ends with code 1. It was \
tested on ${tested_on}.")
    string(CONCAT DOS_PROCESSOR_ITEM
           "- Processor. This is the 386 build: the programs need a 386 or later. On\r\n"
           "  an older processor each one writes \"This program needs a 386 or later\r\n"
           "  processor.\" and ends with return code 1.\r\n")
    string(CONCAT DOS_BUILD_NOTE
           "These are the programs of the 386 build, which needs a 386 or later. They\r\n"
           "were tested on DOSBox, and on FreeDOS and Enhanced DR-DOS under QEMU and\r\n"
           "under Bochs.\r\n")
    string(CONCAT DOS_PACKAGE_BUILD_NOTE
           "They are the 386 build, which needs a 386 or later, and were tested on\n"
           "DOSBox, and on FreeDOS and Enhanced DR-DOS under QEMU and under Bochs.")
endif()

# Each build's sizes against its budgets; a measurement, not a test. The lists go to the script
# with commas, as one command line of a list of them.
set(dos8086_size_budgets SYSREPRT=4608,COMSWAP=448,COMRESTR=448)
set(dos386_size_budgets SYSREPRT=5120,COMSWAP=512,COMRESTR=512)
string(REPLACE ";" "," size_programs "${dos_program_names}")
set(size_commands "")
foreach(build dos8086 dos386)
    if(TARGET ${build}_programs)
        list(APPEND size_commands
             COMMAND ${CMAKE_COMMAND} -DBUILD_NAME=${build} -DCOM_DIR=${${build}_com_dir}
                     -DPROGRAMS=${size_programs} -DBUDGETS=${${build}_size_budgets}
                     -P ${PROJECT_SOURCE_DIR}/cmake/com_sizes.cmake)
    endif()
endforeach()
add_custom_target(com_sizes ${size_commands} DEPENDS dos_programs VERBATIM)
