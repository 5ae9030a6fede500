# Build rules shared by the programs and the backends.

add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                  -Wsign-conversion -Wcast-align -Wold-style-cast)
if(WARNINGS_AS_ERRORS)
    target_compile_options(project_warnings INTERFACE -Werror)
endif()

# Program code runs on bare DOS: no heap, exceptions, RTTI or hosted library. The host build uses
# the same flags, so a slip fails here rather than in the DOS build. Without the C++ library's
# headers only the compiler's own freestanding C headers (stdint.h, stddef.h) remain.
add_library(freestanding_program INTERFACE)
target_compile_options(freestanding_program INTERFACE -ffreestanding -fno-exceptions -fno-rtti
                                                      -nostdinc++ -fno-threadsafe-statics)
target_link_libraries(freestanding_program INTERFACE project_warnings)

# A program's code, linked later against whichever backend the executable or test needs.
function(add_program_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC dos_services PRIVATE freestanding_program)
endfunction()

# The runnable program: the library linked with the backend chosen by DOS_BACKEND.
function(add_dos_program name library)
    if(DOS_BACKEND STREQUAL "host")
        add_executable(${name} $<TARGET_OBJECTS:${library}>)
        target_link_libraries(${name} PRIVATE dos_host_entry)
        # The .COM of the same name, built by the second tree, for the tests and the install.
        set_property(GLOBAL APPEND PROPERTY dos_program_targets ${name})
        set_property(GLOBAL APPEND PROPERTY dos_program_names ${ARGN})
    else()
        add_dos_com_program(${name} ${library} ${ARGN})
    endif()
endfunction()

# A flat .COM image from an executable linked at 0100h: ${dos_name}.COM in the build's com/
# folder, and beside it in elf/ the linked executable with its symbols, for the tests. The
# executable must bring its own start-up at _start.
function(add_com_image target dos_name)
    set_target_properties(${target} PROPERTIES SUFFIX ".elf" LINK_DEPENDS ${dos_com_linker_script})
    target_link_options(${target} PRIVATE -T ${dos_com_linker_script})
    set(image ${CMAKE_BINARY_DIR}/com/${dos_name}.COM)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/com ${CMAKE_BINARY_DIR}/elf
                       COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${image}
                       COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}>
                               ${CMAKE_BINARY_DIR}/elf/${dos_name}.elf
                       BYPRODUCTS ${image} ${CMAKE_BINARY_DIR}/elf/${dos_name}.elf
                       VERBATIM)
    set_property(GLOBAL APPEND PROPERTY dos_com_images ${image})
endfunction()

# A program of the project as a .COM: its library on the real-mode backend.
function(add_dos_com_program name library dos_name)
    add_executable(${name} $<TARGET_OBJECTS:${library}>)
    target_link_libraries(${name} PRIVATE dos_com_runtime)
    add_com_image(${name} ${dos_name})
endfunction()
