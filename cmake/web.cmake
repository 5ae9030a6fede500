# The in-browser page: `cmake --build build --target web` makes build/web/, static files that boot
# FreeDOS with the DOS programs under v86, an x86 PC emulator in WebAssembly. v86 (and the browser
# driver of the page's test) come from npm, pinned by web/package-lock.json and fetched by npm ci
# into build/npm/; the BIOS images from Debian's seabios. Included by a host build after
# cmake/distribution.cmake; the v86 test bed and the page's test take the settings below.
if(NOT TARGET dos_programs)
    return()
endif()

find_program(NODE_PROGRAM node DOC "Node, which runs v86 for the v86 test bed and the page's test")
find_program(NPM_PROGRAM npm DOC "npm, which fetches v86 and the page test's browser driver")
set(SEABIOS_DIR /usr/share/seabios CACHE PATH
    "Folder of SeaBIOS's bios.bin and vgabios-stdvga.bin (Debian: seabios)")
set(WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(NPM_DIR ${CMAKE_BINARY_DIR}/npm)
set(V86_PACKAGE_DIR ${NPM_DIR}/node_modules/v86)

# The floppy the page boots is a copy of FREEDOS_IMAGE, the FreeDOS tests' cache variable, which
# the tests' folder defines: the target is made once every folder has been read.
function(add_web_target)
    add_custom_target(web
                      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                              -DOUT_DIR=${WEB_DIR} -DNPM_DIR=${NPM_DIR}
                              -DWORK_DIR=${CMAKE_BINARY_DIR}/web-work
                              -DNPM_PROGRAM=${NPM_PROGRAM} -DSEABIOS_DIR=${SEABIOS_DIR}
                              -DFREEDOS_IMAGE=${FREEDOS_IMAGE} "-DCOM_FILES=${dos_com_files}"
                              -DREADME_TXT=${dos_readme} -DLICENSE_FILE=${PROJECT_SOURCE_DIR}/LICENSE
                              -P ${PROJECT_SOURCE_DIR}/cmake/make_web.cmake
                      VERBATIM)
    add_dependencies(web dos_programs dos_readme)
endfunction()
cmake_language(DEFER CALL add_web_target)
