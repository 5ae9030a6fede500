# Toolchain of the 8086 build: Open Watcom's C++ emits 8086 code for the small model (CS = DS = SS
# in a .COM), and wlink links it as a flat .COM with no C or C++ runtime. Of Open Watcom's library
# only the 32-bit multiply is linked in: one routine, which the map names __U4M and __I4M. No
# divide helper is linked. The backend is platform/dos8086/. open_watcom.cmake finds Open Watcom.
set(DOS_TOOLCHAIN_BACKEND dos8086)
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR I86)

set(OPEN_WATCOM_DIR "" CACHE PATH "Open Watcom v2 folder: binl64/, h/ and lib286/")
# The compiler checks configure scratch projects with this file; they must find the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OPEN_WATCOM_DIR)
include(${CMAKE_CURRENT_LIST_DIR}/open_watcom.cmake)
find_open_watcom()
if(NOT OPEN_WATCOM_ROOT)
    message(FATAL_ERROR "${OPEN_WATCOM_MISSING}: ${OPEN_WATCOM_INSTALL_HINT}")
endif()
# CMake's DOS platform would add $ENV{WATCOM}/h, which may be another Open Watcom than this one.
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${OPEN_WATCOM_ROOT}/h)

# wpp itself rather than the wcl driver, which finds wpp only on PATH. The compile and link rules
# are in dos8086-rules.cmake, read after CMake's own for Open Watcom.
set(CMAKE_CXX_COMPILER ${OPEN_WATCOM_ROOT}/binl64/wpp)
set(CMAKE_LINKER ${OPEN_WATCOM_ROOT}/binl64/wlink)
set(CMAKE_AR ${OPEN_WATCOM_ROOT}/binl64/wlib)
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/dos8086-rules.cmake)
# No C runtime to link a test executable against: check the compiler by building a library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
