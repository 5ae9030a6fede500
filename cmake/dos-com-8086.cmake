# Toolchain of the 8086 build: Open Watcom's C++ emitting 8086 code for the small model (CS = DS =
# SS in a .COM), linked by wlink as a flat .COM with no C or C++ runtime; of Open Watcom's library
# only the 32-bit multiply is linked in (one routine, which the map names __U4M and __I4M); no
# divide helper is. It implies -DDOS_BACKEND=dos8086.
# OPEN_WATCOM_DIR names the Open Watcom v2 folder, with binl64/, h/ and lib286/.
set(DOS_COM_TOOLCHAIN dos8086)
set(CMAKE_SYSTEM_NAME DOS)
set(CMAKE_SYSTEM_PROCESSOR I86)

set(OPEN_WATCOM_DIR "$ENV{WATCOM}" CACHE PATH "Open Watcom v2 folder: binl64/, h/ and lib286/")
# The compiler checks configure scratch projects with this file; they need the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OPEN_WATCOM_DIR)
if(NOT EXISTS "${OPEN_WATCOM_DIR}/binl64/wpp" OR NOT EXISTS "${OPEN_WATCOM_DIR}/binl64/wlink")
    message(FATAL_ERROR "OPEN_WATCOM_DIR '${OPEN_WATCOM_DIR}' holds no Open Watcom v2 for Linux "
                        "(binl64/wpp, binl64/wlink): set it to the folder")
endif()

# wpp itself rather than the wcl driver, which finds wpp only on PATH. The compile and link rules
# are in dos-com-8086-rules.cmake, read after CMake's own for Open Watcom.
set(CMAKE_CXX_COMPILER ${OPEN_WATCOM_DIR}/binl64/wpp)
set(CMAKE_LINKER ${OPEN_WATCOM_DIR}/binl64/wlink)
set(CMAKE_AR ${OPEN_WATCOM_DIR}/binl64/wlib)
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX ${CMAKE_CURRENT_LIST_DIR}/dos-com-8086-rules.cmake)
# No C runtime to link a test executable against: check the compiler by building a library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
