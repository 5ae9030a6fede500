# The 8086 machine of the pc8086_ tests: an emulated PC XT that the user has installed, run as
# 8086tiny is run (harness/pc8086.py). No package brings one, so without it the tests are there
# all the same, to say why they are skipped. Included by tests/dos/CMakeLists.txt after the QEMU
# tests.

set(PC8086_EMULATOR "" CACHE FILEPATH "8086 emulator of the pc8086_ tests (run as 8086tiny is)")
set(PC8086_BIOS "" CACHE FILEPATH "BIOS image of the pc8086_ tests' emulator")

# A path given that leads nowhere is a mistake to show, not a test to skip.
foreach(variable PC8086_EMULATOR PC8086_BIOS)
    if(${variable} AND NOT EXISTS "${${variable}}")
        message(FATAL_ERROR "${variable} '${${variable}}' does not exist")
    endif()
endforeach()

# Everything run on the 8086 must be 8086 code, so every test here needs the 8086 build too.
if(NOT DOS8086_BUILT)
    set(pc8086_skip_reason "${dos8086_skip_reason}")
elseif(NOT PC8086_EMULATOR OR NOT PC8086_BIOS)
    set(pc8086_skip_reason "no 8086 emulator given: configure with -DPC8086_EMULATOR=<program> \
-DPC8086_BIOS=<its BIOS image>")
endif()

set(pc8086_machine --emulator=${PC8086_EMULATOR} --bios=${PC8086_BIOS})
set(pc8086_dos8086_images --com-dir ${dos8086_com_dir} --helper-dir ${dos8086_helper_dir}
                          --stack-reserve ${DOS_STACK_RESERVE})
# The 386 build, refused; its COM table put in and checked by the 8086 tree's BDA.COM.
set(pc8086_dos386_images --com-dir ${dos386_com_dir} --helper-dir ${dos8086_helper_dir}
                         --stack-reserve ${DOS_STACK_RESERVE})
foreach(dos freedos edrdos)
    string(TOUPPER ${dos} image_variable)
    set(floppy --dos=${dos} --floppy=${${image_variable}_IMAGE} ${pc8086_machine})
    # The 8086 build's report, two boots, and its COM tools, one boot.
    foreach(test sysreport comports)
        add_build_test(pc8086 pc8086_${dos}_${test} pc8086_${test}_test.py ${pc8086_dos8086_images}
                       ${floppy})
    endforeach()
    add_build_test(pc8086 pc8086_${dos}_386_build pc8086_386_build_test.py ${pc8086_dos386_images}
                   ${floppy})
    # Each boot has 60 s of its own to say that it hung, before CTest would end the test unheard.
    set_tests_properties(pc8086_${dos}_sysreport PROPERTIES TIMEOUT 150)
    set_tests_properties(pc8086_${dos}_comports pc8086_${dos}_386_build PROPERTIES TIMEOUT 90)
endforeach()
