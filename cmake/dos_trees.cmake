# The .COM programs, built in trees of their own with the 16-bit toolchains, so that one host
# build makes and tests them all. Included by a host build after the programs, which
# DOS_PROGRAMS names.
#   dos8086/  the 8086 build, Open Watcom's C++: runs on every PC; what the distribution ships
#   dos386/   the 386 build, g++ -m16: for a machine without Open Watcom; needs a 386
# Each tree's com/ holds the programs only; the tests' helper programs are in its
# test-helpers/.

option(BUILD_DOS_PROGRAMS "Also build the DOS .COM programs in build trees of their own" ON)
if(NOT BUILD_DOS_PROGRAMS)
    return()
endif()

include(ExternalProject)

set(OPEN_WATCOM_DIR "" CACHE PATH
    "Open Watcom v2 folder (binl64/, h/, lib286/) of the 8086 build; empty: WATCOM, then PATH")
include(${CMAKE_CURRENT_LIST_DIR}/open_watcom.cmake)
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

# The DOS file names of the programs, DOS_PROGRAMS, that each tree makes.
dos_program_property(dos_program_names NAME ${DOS_PROGRAMS})
list(TRANSFORM dos_program_names APPEND ".COM" OUTPUT_VARIABLE dos_program_files)

# A DOS tree of one backend, in the folder and made by the toolchain file named after the backend.
# It defines the tree's ExternalProject target and, in the caller's scope, ${backend}_tree,
# ${backend}_com_dir, ${backend}_helper_dir and ${backend}_toolchain_file. The tree's own build
# knows what is out of date, so it runs every time.
function(add_dos_tree backend)
    set(tree ${CMAKE_BINARY_DIR}/${backend})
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

add_dos_tree(dos386)
add_custom_target(dos_programs DEPENDS dos386_programs)
if(DOS8086_BUILT)
    add_dos_tree(dos8086 -DOPEN_WATCOM_DIR=${OPEN_WATCOM_ROOT})
    add_dependencies(dos_programs dos8086_programs)
endif()
