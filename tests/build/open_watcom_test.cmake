# find_open_watcom over stand-in installs: the folder given, then WATCOM, then the wpp on PATH,
# each taken only when it holds what the 8086 build uses. Takes WORK_DIR and SOURCE_DIR.
include(${SOURCE_DIR}/cmake/open_watcom.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(complete ${WORK_DIR}/watcom)
set(partial ${WORK_DIR}/partial)
set(links ${WORK_DIR}/links)
foreach(folder ${complete} ${partial})
    file(MAKE_DIRECTORY ${folder}/binl64 ${folder}/h)
    foreach(tool wpp wlink wlib)
        file(WRITE ${folder}/binl64/${tool} "#!/bin/sh\n")
        file(CHMOD ${folder}/binl64/${tool} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    endforeach()
endforeach()
file(WRITE ${complete}/lib286/dos/clibs.lib "")
# A bin folder of links, as a package manager might lay one out.
file(MAKE_DIRECTORY ${links})
foreach(tool wpp wlink)
    file(CREATE_LINK ${complete}/binl64/${tool} ${links}/${tool} SYMBOLIC)
endforeach()

set(plain_path "/usr/bin:/bin")
# case: name, OPEN_WATCOM_DIR, WATCOM, folders before PATH, the folder expected ("" for none),
# and the start of the reason when none is found.
function(check name given watcom path_folders expected reason)
    set(OPEN_WATCOM_DIR "${given}")
    set(ENV{WATCOM} "${watcom}")
    set(ENV{PATH} "${path_folders}${plain_path}")
    find_open_watcom()
    set(ok TRUE)
    if(NOT OPEN_WATCOM_ROOT STREQUAL expected)
        set(ok FALSE)
    elseif(NOT expected)
        string(FIND "${OPEN_WATCOM_MISSING}" "${reason}" at)
        if(NOT at EQUAL 0)
            set(ok FALSE)
        endif()
    endif()
    if(ok)
        message(STATUS "${name}: as expected")
    else()
        message(SEND_ERROR "${name}: found '${OPEN_WATCOM_ROOT}', reason '${OPEN_WATCOM_MISSING}'; "
                           "expected '${expected}', reason '${reason}'")
    endif()
endfunction()

check(given_folder "${complete}" "" "" "${complete}" "")
check(given_folder_wins "${complete}" "${partial}" "${partial}/binl64:" "${complete}" "")
check(given_folder_incomplete "${partial}" "${complete}" "" ""
      "OPEN_WATCOM_DIR '${partial}' holds no Open Watcom v2 for Linux")
check(watcom_variable "" "${complete}" "" "${complete}" "")
check(watcom_variable_wins_over_path "" "${complete}" "${partial}/binl64:" "${complete}" "")
check(watcom_variable_incomplete "" "${partial}" "" ""
      "WATCOM '${partial}' holds no Open Watcom v2 for Linux")
check(tools_on_path "" "" "${complete}/binl64:" "${complete}" "")
check(links_on_path "" "" "${links}:" "${complete}" "")
check(tools_on_path_incomplete "" "" "${partial}/binl64:" ""
      "the wpp on PATH '${partial}' holds no Open Watcom v2 for Linux")
check(nothing_installed "" "" "" "" "Open Watcom v2 not found (no OPEN_WATCOM_DIR, no WATCOM")

file(REMOVE_RECURSE ${WORK_DIR})
