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

# Open Watcom v2's Linux tools: ../shared/openwatcom beside the source tree when it is there, else
# the folder the WATCOM variable names, as Open Watcom's own setup scripts set it. Beside the tree
# itself, also when it is reached through a symbolic link.
file(REAL_PATH ${PROJECT_SOURCE_DIR} source_dir)
cmake_path(APPEND source_dir .. shared openwatcom OUTPUT_VARIABLE shared_open_watcom)
cmake_path(NORMAL_PATH shared_open_watcom)
if(IS_DIRECTORY ${shared_open_watcom})
    set(open_watcom_default ${shared_open_watcom})
else()
    set(open_watcom_default "$ENV{WATCOM}")
endif()
set(OPEN_WATCOM_DIR "${open_watcom_default}" CACHE PATH
    "Open Watcom v2 folder (binl64/, h/, lib286/) of the 8086 build; empty leaves that build out")
if(EXISTS "${OPEN_WATCOM_DIR}/binl64/wpp" AND EXISTS "${OPEN_WATCOM_DIR}/binl64/wlink")
    set(DOS8086_BUILT ON)
else()
    set(DOS8086_BUILT OFF)
    set(DOS8086_MISSING "Open Watcom v2 not found (OPEN_WATCOM_DIR='${OPEN_WATCOM_DIR}')")
    message(STATUS "${DOS8086_MISSING}: the 8086 build is left out, and the distribution files "
                   "are made from the 386 build")
endif()

get_property(dos_program_names GLOBAL PROPERTY dos_program_names)
list(TRANSFORM dos_program_names APPEND ".COM" OUTPUT_VARIABLE dos_program_files)

# A DOS tree: its ExternalProject target and, in the caller's scope, ${prefix}_tree,
# ${prefix}_com_dir, ${prefix}_helper_dir and ${prefix}_toolchain_file. The tree's own build,
# which knows what is out of date, runs every time.
function(add_dos_tree prefix folder toolchain)
    set(tree ${CMAKE_BINARY_DIR}/${folder})
    set(toolchain_file ${PROJECT_SOURCE_DIR}/${toolchain})
    list(TRANSFORM dos_program_files PREPEND "${tree}/com/" OUTPUT_VARIABLE com_files)
    ExternalProject_Add(${prefix}_programs
                        SOURCE_DIR ${PROJECT_SOURCE_DIR}
                        BINARY_DIR ${tree}
                        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain_file}
                                   -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS} ${ARGN}
                        BUILD_ALWAYS TRUE
                        INSTALL_COMMAND ""
                        BUILD_BYPRODUCTS ${com_files})
    set(${prefix}_tree ${tree} PARENT_SCOPE)
    set(${prefix}_com_dir ${tree}/com PARENT_SCOPE)
    set(${prefix}_helper_dir ${tree}/test-helpers PARENT_SCOPE)
    set(${prefix}_toolchain_file ${toolchain_file} PARENT_SCOPE)
endfunction()

add_dos_tree(dos386 dos386 ${dos386_toolchain})
add_custom_target(dos_programs DEPENDS dos386_programs)
if(DOS8086_BUILT)
    add_dos_tree(dos8086 dos ${dos8086_toolchain} -DOPEN_WATCOM_DIR=${OPEN_WATCOM_DIR})
    add_dependencies(dos_programs dos8086_programs)
    set(shipped_build dos8086)
else()
    set(shipped_build dos386)
endif()

# The programs the install and the distribution files take, and the DOS tests run first of all.
set(dos_com_dir ${${shipped_build}_com_dir})
list(TRANSFORM dos_program_files PREPEND "${dos_com_dir}/" OUTPUT_VARIABLE dos_com_files)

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
