# The 8086 machine of the pc8086 rows of the tables: an emulated PC XT that the user has
# installed, run as 8086tiny is run (harness/pc8086.py). No package brings one, so without it the
# tests are there all the same, to say why they are skipped. Included by tests/dos/CMakeLists.txt
# before the tables, whose pc8086 row passes these two variables on.

set(PC8086_EMULATOR "" CACHE FILEPATH "8086 emulator of the pc8086_ tests (run as 8086tiny is)")
set(PC8086_BIOS "" CACHE FILEPATH "BIOS image of the pc8086_ tests' emulator")

# A path given that leads nowhere is a mistake to show, not a test to skip.
foreach(variable PC8086_EMULATOR PC8086_BIOS)
    if(${variable} AND NOT EXISTS "${${variable}}")
        message(FATAL_ERROR "${variable} '${${variable}}' does not exist")
    endif()
endforeach()

# Everything run on the 8086 must be 8086 code, so every test here needs the 8086 build too, the
# 386 build's refusal among them: its BDA.COM is the 8086 build's.
if(NOT DOS8086_BUILT)
    set(pc8086_skip_reason "${dos8086_skip_reason}")
elseif(NOT PC8086_EMULATOR OR NOT PC8086_BIOS)
    set(pc8086_skip_reason "no 8086 emulator given: configure with -DPC8086_EMULATOR=<program> \
-DPC8086_BIOS=<its BIOS image>")
endif()
