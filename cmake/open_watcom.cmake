# Where Open Watcom v2's Linux tools are, found the way its users install them: the folder given
# as OPEN_WATCOM_DIR, else the one WATCOM names (as its owsetenv.sh sets it), else the folder
# whose binl64/ holds the wpp and wlink on PATH. The host build and the 8086 toolchain file both
# read it, so the two find the same Open Watcom.
#
# find_open_watcom() sets OPEN_WATCOM_ROOT to the folder, or to "" with OPEN_WATCOM_MISSING
# saying why, in the caller's scope.

# wpp's flags for the 8086 build's code, besides its headers' folder (-i=): -zq: no banner.
# -bt=dos: for DOS. -0: 8086 instructions only. -ms: small model. -os: smallest code. -s: no
# stack-check calls. -zl, -zls: no default library records. -zm: one segment per function, so that
# the linker drops what a program does not call. -d0: no debug information. -xbsa: no exception or
# RTTI support. -g=DGROUP: code in the data's group, as a .COM has one segment for both. -x: ignore
# the INCLUDE variable. -zastd=c++11: static_assert and nullptr.
set(OPEN_WATCOM_CXX_FLAGS -zq -bt=dos -ms -0 -os -s -zl -zls -zm -d0 -xbsa -g=DGROUP -x -zastd=c++11)

set(OPEN_WATCOM_INSTALL_HINT "install Open Watcom v2 and set WATCOM (its owsetenv.sh does), put \
its binl64/ on PATH, or configure with -DOPEN_WATCOM_DIR=<folder>")

# What the 8086 build takes from the folder.
function(open_watcom_folder_complete folder result)
    foreach(part binl64/wpp binl64/wlink binl64/wlib h lib286/dos/clibs.lib)
        if(NOT EXISTS "${folder}/${part}")
            set(${result} FALSE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${result} TRUE PARENT_SCOPE)
endfunction()

function(find_open_watcom)
    set(missing "")
    if(OPEN_WATCOM_DIR)
        set(folder "${OPEN_WATCOM_DIR}")
        set(source "OPEN_WATCOM_DIR")
    elseif(DEFINED ENV{WATCOM} AND NOT "$ENV{WATCOM}" STREQUAL "")
        set(folder "$ENV{WATCOM}")
        set(source "WATCOM")
    else()
        # A fresh look each time: a cached miss would hide an Open Watcom installed later.
        find_program(wpp_on_path wpp NO_CACHE)
        find_program(wlink_on_path wlink NO_CACHE)
        if(NOT wpp_on_path OR NOT wlink_on_path)
            set(OPEN_WATCOM_ROOT "" PARENT_SCOPE)
            set(OPEN_WATCOM_MISSING
                "Open Watcom v2 not found (no OPEN_WATCOM_DIR, no WATCOM, no wpp and wlink on PATH)"
                PARENT_SCOPE)
            return()
        endif()
        file(REAL_PATH ${wpp_on_path} wpp_on_path)
        cmake_path(GET wpp_on_path PARENT_PATH binaries)
        cmake_path(GET binaries PARENT_PATH folder)
        set(source "the wpp on PATH")
    endif()
    open_watcom_folder_complete("${folder}" complete)
    if(complete)
        set(OPEN_WATCOM_ROOT "${folder}" PARENT_SCOPE)
    else()
        set(OPEN_WATCOM_ROOT "" PARENT_SCOPE)
        set(OPEN_WATCOM_MISSING
            "${source} '${folder}' holds no Open Watcom v2 for Linux (binl64/wpp, binl64/wlink, \
binl64/wlib, h/, lib286/dos/clibs.lib)" PARENT_SCOPE)
    endif()
endfunction()
