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

# What runs on the 8086 must be 8086 code: the 8086 build, and the tests' helpers of its own tree.
set(pc8086_dos8086_images --com-dir ${dos8086_com_dir} --helper-dir ${dos8086_helper_dir}
                          --stack-reserve ${DOS_STACK_RESERVE})
foreach(dos freedos edrdos)
    string(TOUPPER ${dos} image_variable)
    set(boot --dos=${dos} --floppy=${${image_variable}_IMAGE} ${pc8086_machine})
    # The 8086 build's report, two boots, and its COM tools, one boot. Without Open Watcom they
    # are there all the same, to say why they are skipped (failed under CI).
    foreach(test sysreport comports)
        if(DOS8086_BUILT)
            add_dos_test(pc8086_${dos}_${test} ${dos_test_dir}/${test}_pc8086_test.py
                         ${pc8086_dos8086_images} ${boot})
        else()
            add_dos_test(pc8086_${dos}_${test} ${dos_test_dir}/skipped_test.py
                         "${dos8086_skip_reason}")
        endif()
    endforeach()
    # Each boot has 60 s of its own to say that it hung, before CTest would end the test unheard.
    set_tests_properties(pc8086_${dos}_sysreport PROPERTIES TIMEOUT 150)
    set_tests_properties(pc8086_${dos}_comports PROPERTIES TIMEOUT 90)

    # The 386 build refused, one boot; its COM table is put in and checked by the 8086 BDA.COM,
    # which only the 8086 tree has.
    if(DOS8086_BUILT)
        set(refused_images --com-dir ${dos386_com_dir} --helper-dir ${dos8086_helper_dir}
                           --stack-reserve ${DOS_STACK_RESERVE} --check-table)
    else()
        set(refused_images ${dos386_images})
    endif()
    add_dos_test(pc8086_${dos}_386_build ${dos_test_dir}/processor_pc8086_test.py
                 ${refused_images} ${boot})
    set_tests_properties(pc8086_${dos}_386_build PROPERTIES TIMEOUT 90)
endforeach()
