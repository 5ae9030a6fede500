# Compile and link rules of the 8086 build, in place of those CMake has for Open Watcom (which drive
# wcl, turn on exceptions and debug information, and link for DOS's .EXE). The compile flags are
# OPEN_WATCOM_CXX_FLAGS of open_watcom.cmake, which the report's text checks take too.
list(JOIN OPEN_WATCOM_CXX_FLAGS " " CMAKE_CXX_FLAGS_INIT)
string(APPEND CMAKE_CXX_FLAGS_INIT " -i=${OPEN_WATCOM_ROOT}/h")
foreach(config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
    set(CMAKE_CXX_FLAGS_${config}_INIT "")
    set(CMAKE_EXE_LINKER_FLAGS_${config}_INIT "")
endforeach()
set(CMAKE_INCLUDE_FLAG_CXX "-i=")
set(CMAKE_CXX_COMPILE_OBJECT "<CMAKE_CXX_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -fo=<OBJECT> <SOURCE>")

# A .COM has no origin directive. Instead the program segment prefix is a 256-byte segment of the
# start-up, laid out first, and the start-up's own code segment, BEGTEXT, comes next. So the entry
# is the first byte of the file. wlink silently leaves the bytes before the entry out of the file,
# so the tests check the map, NAME.map beside NAME.COM, for the entry at 0100h. "eliminate" drops
# the functions that nothing calls. The layout is part of the link rule, not of the cached linker
# flags, so that a tree configured before a change of it links with the new one.
set(dos8086_com_layout
    "option start=start_ option eliminate order clname PSP clname CODE segment BEGTEXT segment BEGTEXS clname DATA clname BSS")
set(CMAKE_EXE_LINKER_FLAGS_INIT "")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "library ${OPEN_WATCOM_ROOT}/lib286/dos/clibs.lib")
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_LINKER> option quiet format dos com name <TARGET> option map=<TARGET_BASE>.map ${dos8086_com_layout} <LINK_FLAGS> file {<OBJECTS>} <LINK_LIBRARIES>")
