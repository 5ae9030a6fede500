# Toolchain of the 386 build, for a machine without Open Watcom: the machine's own g++ emitting
# 16-bit real-mode code (-m16) that needs a 386, linked as a flat image with no C or C++ library and
# no libgcc, over the backend in platform/dos386/.
set(DOS_TOOLCHAIN_BACKEND dos386)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

find_program(CMAKE_CXX_COMPILER NAMES g++ REQUIRED)
find_program(CMAKE_OBJCOPY NAMES objcopy REQUIRED)
# No C runtime to link a test executable against: check the compiler by building a library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -march=i386: the start-up accepts any 386, so nothing newer may be emitted. The rest keeps the
# images small: arguments in registers, 4-byte stack and data alignment, no unwind tables, one
# section per function and object for the linker to drop, and link-time optimisation. In 16-bit
# code every 32-bit operation costs a prefix byte, so inlining small functions and hoisting loop
# invariants into registers, which pay off in 32-bit code, make these images larger.
include(${CMAKE_CURRENT_LIST_DIR}/freestanding_flags.cmake)
string(JOIN " " CMAKE_CXX_FLAGS_INIT
     -m16 -march=i386 -Os ${FREESTANDING_FLAGS}
     -fno-pic -fno-pie -fno-stack-protector -fcf-protection=none
     -fno-asynchronous-unwind-tables -fno-unwind-tables -fomit-frame-pointer
     -ffunction-sections -fdata-sections -mregparm=3 -mpreferred-stack-boundary=2
     -malign-data=abi -fno-inline-small-functions -fno-move-loop-invariants)
# Link-time optimisation is set apart: CMake identifies the compiler by strings in an object it
# compiles with the flags above, and in an LTO object those strings may be garbled, depending even
# on the path of the build tree, which then fails the configure step.
add_compile_options(-flto)
add_link_options(-flto)
# -nostdlib keeps libgcc out: a helper call GCC would need (64-bit division) fails the link.
string(JOIN " " CMAKE_EXE_LINKER_FLAGS_INIT
     -m16 -nostdlib -static -no-pie -Wl,--gc-sections -Wl,--build-id=none -Wl,--no-undefined
     -Wl,--no-warn-rwx-segments)

# The build type would add its own optimisation flags after -Os.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "")
set(CMAKE_CXX_FLAGS_DEBUG_INIT "")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "")
