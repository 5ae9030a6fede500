# The 8086 machine of the pc8086_ tests: 8086tiny, an emulated PC XT, compiled from its source
# with the host's C compiler. Included by tests/dos/CMakeLists.txt after the QEMU tests.

shared_default(pc8086_dir_default pc8086)
set(PC8086_DIR "${pc8086_dir_default}" CACHE PATH
    "Folder of 8086tiny's source (8086tiny.c) and BIOS image (bios) for the pc8086_ tests")

# Without the source or a C compiler the tests get no emulator and say so when skipped.
set(pc8086_emulator "")
if(PC8086_DIR AND EXISTS ${PC8086_DIR}/8086tiny.c)
    include(CheckLanguage)
    check_language(C)
    if(CMAKE_C_COMPILER)
        enable_language(C)
        add_executable(pc8086_emulator ${PC8086_DIR}/8086tiny.c)
        # Its README's build, without graphics; the code is not ours, so its warnings are not ours
        # to read.
        target_compile_definitions(pc8086_emulator PRIVATE NO_GRAPHICS)
        target_compile_options(pc8086_emulator PRIVATE -fsigned-char -w)
        set_target_properties(pc8086_emulator PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF
                                                         OUTPUT_NAME 8086tiny)
        set(pc8086_emulator $<TARGET_FILE:pc8086_emulator>)
    endif()
endif()
set(pc8086_machine --emulator=${pc8086_emulator} --bios=${PC8086_DIR}/bios)

# The 386 build refused on the 8086, one boot for each DOS. The COM table's check
# (--check-table) waits for an 8086 BDA.COM in the helpers' folder.
foreach(dos freedos edrdos)
    string(TOUPPER ${dos} image_variable)
    add_dos_test(pc8086_${dos}_386_build ${dos_test_dir}/processor_pc8086_test.py ${dos386_images}
                 --dos=${dos} --floppy=${${image_variable}_IMAGE} ${pc8086_machine})
    set_tests_properties(pc8086_${dos}_386_build PROPERTIES TIMEOUT 90)
endforeach()
