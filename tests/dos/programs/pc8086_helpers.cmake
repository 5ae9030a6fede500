# The helpers that the 8086 machine runs beside the programs, by their DOS names: both compilers
# build them from the same sources, and the host build's tests check the 8086 build's
# instructions. Read by this folder's rules and by tests/dos/CMakeLists.txt.
set(PC8086_HELPERS SYSPROBE BDA STACKUSE SCREEN)
# The resident helpers in 8086 code that GCC alone assembles: the 8086 machine takes them from the
# 386 tree.
set(RESIDENT_8086_HELPERS PCDOS2 NODRIVE MSDOS200 DOS1)
