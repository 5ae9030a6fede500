# Build rules shared by the programs and the backends.

# The stack that each .COM reserves above its .bss, checked at start-up by both real-mode backends
# and listed in README.TXT.
# The programs' own calls and the interrupts taken on their stack use well under half of it (each
# DOS test prints the depth it measured); the rest is a margin for what other DOS versions save
# there and for BIOS handlers and resident programs that run on it. The DOS tests fail when the
# margin falls below 256 bytes.
set(DOS_STACK_RESERVE 512)

# The project's version, from project() alone, as the header program_version.h in this folder,
# for the programs' help and whatever else names the version.
set(PROGRAM_VERSION_DIR ${PROJECT_BINARY_DIR}/program_version)
file(CONFIGURE OUTPUT ${PROGRAM_VERSION_DIR}/program_version.h
     CONTENT "// Written by the configure step from the project's version.
#pragma once

#define DOSTOOLS_VERSION \"@PROJECT_VERSION@\"
" @ONLY)

add_library(project_warnings INTERFACE)
# Program code is built by Open Watcom in the 8086 build, by GCC everywhere else.
if(CMAKE_CXX_COMPILER_ID STREQUAL "OpenWatcom")
    target_compile_options(project_warnings INTERFACE -w4)
    if(WARNINGS_AS_ERRORS)
        target_compile_options(project_warnings INTERFACE -we)
    endif()
else()
    target_compile_options(project_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                      -Wsign-conversion -Wcast-align -Wold-style-cast)
    if(WARNINGS_AS_ERRORS)
        target_compile_options(project_warnings INTERFACE -Werror)
    endif()
endif()

# The host build compiles program code freestanding too, so a slip fails here rather than in the
# DOS build; the 386 toolchain gives the flags to all its code.
include(${CMAKE_CURRENT_LIST_DIR}/freestanding_flags.cmake)
add_library(freestanding_program INTERFACE)
if(DOS_BACKEND STREQUAL "host")
    target_compile_options(freestanding_program INTERFACE ${FREESTANDING_FLAGS})
endif()
target_link_libraries(freestanding_program INTERFACE project_warnings)

# A program's code, linked later against whichever backend the executable or test needs, with the
# code every program shares, program_common of common/. Its sources are kept by their full paths,
# for whatever compiles a program's code again elsewhere.
function(add_program_library name)
    set(sources "")
    foreach(source IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH source NORMALIZE)
        list(APPEND sources ${source})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC dos_services program_common PRIVATE freestanding_program)
    # Open Watcom's wlib names its temporary file after the time of day, in the library's folder.
    # Two libraries made at once in one folder could take the same name, so each has its own.
    set_target_properties(${name} PROPERTIES ARCHIVE_OUTPUT_DIRECTORY
                                             ${CMAKE_CURRENT_BINARY_DIR}/${name})
endfunction()

# Sets ${result} to the sources of the libraries in ${ARGN}, program libraries or program_common,
# each once. No other rule works on the list.
function(program_library_sources result)
    set(paths "")
    foreach(library IN LISTS ARGN)
        get_target_property(sources ${library} SOURCES)
        list(APPEND paths ${sources})
    endforeach()
    list(REMOVE_DUPLICATES paths)
    set(${result} ${paths} PARENT_SCOPE)
endfunction()

# A program, declared whole in its own folder:
#   add_dos_program(name library DOS_NAME NAME BUDGET_386 bytes BUDGET_8086 bytes
#                   MANUAL page.1 SUMMARY text DESCRIPTION text)
# The runnable program is the library linked with this tree's backend, on a real-mode one
# NAME.COM in com/ by the backend's add_com_program. BUDGET_386 and BUDGET_8086 bound each
# build's .COM file, held by the com_budgets tests; MANUAL is its manual page, beside the
# sources. SUMMARY is the program's one-line description: the Debian package's list of programs
# takes it after the name, and the test program_descriptions holds the help, the manual page,
# README.md and the web page to it. DESCRIPTION is its paragraph of README.TXT.
# A host build keeps them as properties of the program's target, which dos_programs_declared
# reads.
function(add_dos_program name library)
    set(one_value DOS_NAME BUDGET_386 BUDGET_8086 MANUAL SUMMARY DESCRIPTION)
    cmake_parse_arguments(PARSE_ARGV 2 program "" "${one_value}" "")
    foreach(keyword IN LISTS one_value)
        if(NOT DEFINED program_${keyword})
            message(FATAL_ERROR "add_dos_program(${name}): ${keyword} is missing")
        endif()
    endforeach()
    if(DOS_BACKEND STREQUAL "host")
        add_executable(${name} $<TARGET_OBJECTS:${library}>)
        target_link_libraries(${name} PRIVATE program_common dos_host_entry)
        set_target_properties(${name} PROPERTIES
                              DOS_NAME ${program_DOS_NAME}
                              DOS_BUDGET_dos386 ${program_BUDGET_386}
                              DOS_BUDGET_dos8086 ${program_BUDGET_8086}
                              DOS_MANUAL ${CMAKE_CURRENT_SOURCE_DIR}/${program_MANUAL}
                              DOS_SUMMARY "${program_SUMMARY}"
                              DOS_DESCRIPTION "${program_DESCRIPTION}"
                              DOS_PROGRAM_LIBRARY ${library})
    else()
        add_com_program(${name} ${program_DOS_NAME} com $<TARGET_OBJECTS:${library}>)
        target_link_libraries(${name} PRIVATE program_common dos_com_runtime)
    endif()
endfunction()

# Sets ${result} to the programs that add_dos_program declared in the folders added so far, in
# the order they were declared. Only the top-level folders, those the top CMakeLists.txt adds, are
# looked in: a program declared in a folder below one of them is not found.
function(dos_programs_declared result)
    set(programs "")
    get_property(folders DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(dos_name ${target} DOS_NAME)
            if(dos_name)
                list(APPEND programs ${target})
            endif()
        endforeach()
    endforeach()
    set(${result} ${programs} PARENT_SCOPE)
endfunction()

# Sets ${result} to property DOS_${property} of each program in ${ARGN}, in order.
function(dos_program_property result property)
    set(values "")
    foreach(program IN LISTS ARGN)
        get_target_property(value ${program} DOS_${property})
        list(APPEND values "${value}")
    endforeach()
    set(${result} "${values}" PARENT_SCOPE)
endfunction()
