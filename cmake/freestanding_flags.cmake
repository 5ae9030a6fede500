# Program code runs on bare DOS: no heap, exceptions, RTTI or hosted library. Without the C++
# library's headers only the compiler's own freestanding C headers (stdint.h, stddef.h) remain.
# GCC takes these flags for the program code of every build and for all code of the 386 build.
# The 8086 toolchain's own flags say the same to Open Watcom. The dialect check gives GCC these
# flags too.
set(FREESTANDING_FLAGS -ffreestanding -fno-exceptions -fno-rtti -nostdinc++ -fno-threadsafe-statics)
