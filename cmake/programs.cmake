# Build rules shared by the programs and the backends.

# The stack that each .COM reserves below its .bss, checked at start-up by both real-mode backends.
# The deepest the programs' stacks go under DOSBox, FreeDOS and Enhanced DR-DOS, on the 386
# machines and on the 8086, their own calls and the interrupts taken on them included, is under
# 120 bytes (the 386 build's report on FreeDOS; on the 8086 about 110, with the timer's interrupts
# varying from run to run); the rest, over 256 bytes, is a margin for what other DOS versions save
# there and for BIOS handlers and resident programs that run on it. The DOS tests measure the depth
# and fail when the margin falls below 256 bytes.
set(DOS_STACK_RESERVE 512)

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

# Program code runs on bare DOS: no heap, exceptions, RTTI or hosted library. The host build uses
# the same flags, so a slip fails here rather than in the DOS build. Without the C++ library's
# headers only the compiler's own freestanding C headers (stdint.h, stddef.h) remain. The 8086
# toolchain's own flags say the same to Open Watcom, and the dialect check gives GCC these too.
set(freestanding_flags -ffreestanding -fno-exceptions -fno-rtti -nostdinc++ -fno-threadsafe-statics)
add_library(freestanding_program INTERFACE)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "OpenWatcom")
    target_compile_options(freestanding_program INTERFACE ${freestanding_flags})
endif()
target_link_libraries(freestanding_program INTERFACE project_warnings)

# A program's code, linked later against whichever backend the executable or test needs.
function(add_program_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC dos_services PRIVATE freestanding_program)
endfunction()

# The runnable program: the library linked with this tree's backend, on a real-mode one as
# ${dos_name}.COM in com/ by the backend's add_com_program.
function(add_dos_program name library dos_name)
    if(DOS_BACKEND STREQUAL "host")
        add_executable(${name} $<TARGET_OBJECTS:${library}>)
        target_link_libraries(${name} PRIVATE dos_host_entry)
        # The .COM of the same name, built by the DOS trees, for the tests and the install.
        set_property(GLOBAL APPEND PROPERTY dos_program_targets ${name})
        set_property(GLOBAL APPEND PROPERTY dos_program_names ${dos_name})
        # Its program code, for the test that checks it in the dialect Open Watcom takes.
        set_property(GLOBAL APPEND PROPERTY dos_program_libraries ${library})
    else()
        add_com_program(${name} ${dos_name} com $<TARGET_OBJECTS:${library}>)
        target_link_libraries(${name} PRIVATE dos_com_runtime)
    endif()
endfunction()
