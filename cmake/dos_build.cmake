# The .COM programs, built in a second tree (dos/ in this build) with the 16-bit toolchain, so
# that one host build makes and tests both. Included by a host build after the programs.

option(BUILD_DOS_PROGRAMS "Also build the DOS .COM programs in a second build tree" ON)
if(NOT BUILD_DOS_PROGRAMS)
    return()
endif()

include(ExternalProject)

set(dos_tree ${CMAKE_BINARY_DIR}/dos)
set(dos_com_dir ${dos_tree}/com)
set(dos_toolchain_file ${PROJECT_SOURCE_DIR}/cmake/dos-com.cmake)
get_property(dos_program_names GLOBAL PROPERTY dos_program_names)
list(TRANSFORM dos_program_names APPEND ".COM" OUTPUT_VARIABLE dos_com_files)
list(TRANSFORM dos_com_files PREPEND "${dos_com_dir}/")

# Always handed to the second tree's own build, which knows what is out of date.
ExternalProject_Add(dos_programs
                    SOURCE_DIR ${PROJECT_SOURCE_DIR}
                    BINARY_DIR ${dos_tree}
                    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${dos_toolchain_file} -DDOS_BACKEND=dos
                               -DWARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}
                    BUILD_ALWAYS TRUE
                    INSTALL_COMMAND ""
                    BUILD_BYPRODUCTS ${dos_com_files})

# Each program's size against its budget; a measurement, not a test.
set(dos_size_budgets SYSREPRT=5120 COMSWAP=512 COMRESTR=512)
add_custom_target(com_sizes
                  COMMAND ${CMAKE_COMMAND} -DCOM_DIR=${dos_com_dir}
                          "-DPROGRAMS=${dos_program_names}" "-DBUDGETS=${dos_size_budgets}"
                          -P ${PROJECT_SOURCE_DIR}/cmake/com_sizes.cmake
                  DEPENDS dos_programs
                  VERBATIM)
