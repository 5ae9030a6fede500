# Makes the in-browser page in OUT_DIR. Run with -P by the web target (cmake/web.cmake), which
# names every setting below. A part that is missing ends it with one message naming each, and
# what installs it.
cmake_minimum_required(VERSION 3.25)

set(web_sources ${SOURCE_DIR}/web)
set(v86_dir ${NPM_DIR}/node_modules/v86)
find_program(MCOPY_COMMAND mcopy)

# Each part: the files that must be there, and what brings them.
set(missing "")
function(require what hint)
    foreach(file IN LISTS ARGN)
        if(NOT file OR NOT EXISTS "${file}")
            set(missing ${missing} "${what} (${hint})" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()
require("npm" "apt-get install -y npm, or the npm of Node's own package" "${NPM_PROGRAM}")
require("SeaBIOS's bios.bin and vgabios-stdvga.bin in ${SEABIOS_DIR}" "apt-get install -y seabios"
        "${SEABIOS_DIR}/bios.bin" "${SEABIOS_DIR}/vgabios-stdvga.bin")
require("the FreeDOS boot floppy '${FREEDOS_IMAGE}'"
        "configure with -DFREEDOS_IMAGE=/path/to/freedos.img" "${FREEDOS_IMAGE}")
require("mcopy" "apt-get install -y mtools" "${MCOPY_COMMAND}")
require("the GPL-2, GPL-3 and LGPL-3 texts in /usr/share/common-licenses" "apt-get install -y base-files"
        /usr/share/common-licenses/GPL-2 /usr/share/common-licenses/GPL-3
        /usr/share/common-licenses/LGPL-3)
if(missing)
    list(JOIN missing "; " missing)
    message(FATAL_ERROR "web: missing: ${missing}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/run_in_folder.cmake)

# npm ci, when the lock the packages were fetched for is not the tree's: it fetches exactly the
# pinned versions, and fails rather than change the lock.
file(MAKE_DIRECTORY ${NPM_DIR})
set(fetched_lock ${NPM_DIR}/node_modules/.fetched-package-lock.json)
set(lock_changed TRUE)
if(EXISTS ${fetched_lock})
    file(SHA256 ${fetched_lock} fetched)
    file(SHA256 ${web_sources}/package-lock.json wanted)
    if(fetched STREQUAL wanted)
        set(lock_changed FALSE)
    endif()
endif()
if(lock_changed)
    file(COPY_FILE ${web_sources}/package.json ${NPM_DIR}/package.json)
    file(COPY_FILE ${web_sources}/package-lock.json ${NPM_DIR}/package-lock.json)
    message("web: npm ci in ${NPM_DIR}")
    run(${NPM_DIR} ${NPM_PROGRAM} ci --no-audit --no-fund)
    file(COPY_FILE ${web_sources}/package-lock.json ${fetched_lock})
endif()
foreach(file build/libv86.js build/v86.wasm LICENSE)
    if(NOT EXISTS ${v86_dir}/${file})
        message(FATAL_ERROR "web: npm ci left no ${v86_dir}/${file}")
    endif()
endforeach()

file(REMOVE_RECURSE ${OUT_DIR} ${WORK_DIR})
file(MAKE_DIRECTORY ${OUT_DIR}/licences ${WORK_DIR})
# Source, then its name in OUT_DIR.
set(page_files
    ${web_sources}/index.html index.html
    ${web_sources}/page.js page.js
    ${README_TXT} README.TXT
    ${v86_dir}/build/libv86.js libv86.js
    ${v86_dir}/build/v86.wasm v86.wasm
    ${SEABIOS_DIR}/bios.bin seabios.bin
    ${SEABIOS_DIR}/vgabios-stdvga.bin vgabios.bin
    ${LICENSE_FILE} licences/DOSTOOLS-LICENSE.txt
    ${web_sources}/FREEDOS.txt licences/FREEDOS.txt
    /usr/share/common-licenses/GPL-2 licences/GPL-2.txt
    ${v86_dir}/LICENSE licences/V86-LICENSE.txt
    ${web_sources}/SEABIOS.txt licences/SEABIOS.txt
    /usr/share/common-licenses/LGPL-3 licences/LGPL-3.txt
    /usr/share/common-licenses/GPL-3 licences/GPL-3.txt)
if(EXISTS /usr/share/doc/seabios/copyright)
    list(APPEND page_files /usr/share/doc/seabios/copyright licences/SEABIOS-COPYRIGHT.txt)
endif()
while(page_files)
    list(POP_FRONT page_files source name)
    file(COPY_FILE ${source} ${OUT_DIR}/${name})
endwhile()

# The floppy: the FreeDOS floppy with the programs, their README.TXT in place of its own, and a
# CONFIG.SYS and AUTOEXEC.BAT (CR LF) that greet the visitor at A:\>.
set(floppy ${OUT_DIR}/freedos.img)
file(COPY_FILE ${FREEDOS_IMAGE} ${floppy})
file(CHMOD ${floppy} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(name CONFIG.SYS AUTOEXEC.BAT)
    configure_file(${web_sources}/${name} ${WORK_DIR}/${name} @ONLY NEWLINE_STYLE CRLF)
endforeach()
file(WRITE ${WORK_DIR}/mtoolsrc "")
set(ENV{MTOOLSRC} ${WORK_DIR}/mtoolsrc)
set(ENV{MTOOLS_SKIP_CHECK} 1)
run(${WORK_DIR} ${MCOPY_COMMAND} -o -i ${floppy} ${COM_FILES} ${README_TXT}
    ${WORK_DIR}/CONFIG.SYS ${WORK_DIR}/AUTOEXEC.BAT ::/)
message("web: the page is in ${OUT_DIR}; serve it with `python3 -m http.server -d ${OUT_DIR}`")
