# Makes the distribution files in OUT_DIR from the built programs. Run with -P, SETTINGS (the
# dist_settings.cmake of a build tree) and ARTIFACTS, a list of:
#   freedos   dostools.zip, the FreeDOS package, with the sources as committed
#   floppy    dostools.img, a 1.44 MB data diskette, whose boot sector says it holds no system
#   deb       dostools_<version>_<architecture>.deb, the host build, by cpack
#   dos_zip   dostools-dos.zip, the DOS files on their own
# Every date in them is one moment: SOURCE_DATE_EPOCH when set, else the time of the commit,
# else (a tree that is not a git checkout) that of its newest file. Dates are written in UTC and
# entries in a fixed order, so two builds of one commit give the same bytes.
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})

set(package_id DOSTOOLS)
set(source_prefix ${PROJECT_NAME}-${PROJECT_VERSION})

function(require_tool variable program package)
    find_program(${variable} ${program})
    if(NOT ${variable})
        message(FATAL_ERROR "dist needs ${program}: install it with `apt-get install -y ${package}`")
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/run_in_folder.cmake)

# A file copied into a staging tree, read-write for its owner and readable by all, whatever the
# umask of the build.
function(stage source destination)
    get_filename_component(folder ${destination} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${source} ${destination})
    file(CHMOD ${destination} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# A zip of the given files of a folder, in sorted order and all dated at the build's moment.
# Info-ZIP's zip with -X stores the date alone; CMake's own zips also store each file's change and
# access times, which no build can fix.
function(make_zip archive folder)
    require_tool(ZIP_COMMAND zip zip)
    require_tool(TOUCH_COMMAND touch coreutils)
    set(entries ${ARGN})
    list(SORT entries)
    file(REMOVE ${archive})
    run(${folder} ${TOUCH_COMMAND} -d @${epoch} ${entries})
    run(${folder} ${ZIP_COMMAND} -X -D -q ${archive} ${entries})
endfunction()

# --- Where the sources come from, and the build's moment ---

set(git_checkout FALSE)
find_program(GIT_COMMAND git)
if(GIT_COMMAND)
    execute_process(COMMAND ${GIT_COMMAND} -C ${SOURCE_DIR} rev-parse --show-toplevel
                    RESULT_VARIABLE result OUTPUT_VARIABLE top_level ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH ${SOURCE_DIR} real_source_dir)
    if(result EQUAL 0 AND top_level STREQUAL real_source_dir)
        set(git_checkout TRUE)
    endif()
endif()

if(git_checkout)
    execute_process(COMMAND ${GIT_COMMAND} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes)
    if(NOT changes STREQUAL "" AND "freedos" IN_LIST ARTIFACTS)
        message("dist: the sources archive holds the last commit; changes not committed are left out")
    endif()
else()
    # Every file of the tree but git's own and those the tree's .gitignore keeps out of git, here
    # by the same patterns: build folders and fuzzing finds at the top, Python's byte-code caches
    # anywhere.
    file(GLOB_RECURSE source_files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
    list(FILTER source_files EXCLUDE REGEX "^(\\.git|build[^/]*|fuzz-found)(/|$)")
    list(FILTER source_files EXCLUDE REGEX "(^|/)__pycache__/")
    file(RELATIVE_PATH binary_inside ${SOURCE_DIR} ${BINARY_DIR})
    if(NOT binary_inside MATCHES "^\\.\\./" AND NOT binary_inside STREQUAL "")
        list(FILTER source_files EXCLUDE REGEX "^${binary_inside}/")
    endif()
    list(SORT source_files)
    if("freedos" IN_LIST ARTIFACTS)
        message("dist: ${SOURCE_DIR} is not a git checkout, so the sources archive holds its files "
                "as they are, build folders left out")
    endif()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
elseif(git_checkout)
    execute_process(COMMAND ${GIT_COMMAND} -C ${SOURCE_DIR} log -1 --format=%ct HEAD
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
else()
    set(epoch 0)
    foreach(file IN LISTS source_files)
        file(TIMESTAMP ${SOURCE_DIR}/${file} modified "%s" UTC)
        if(modified GREATER epoch)
            set(epoch ${modified})
        endif()
    endforeach()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "dist: the build's moment '${epoch}' is not a number of seconds")
endif()
# CMake's own dates, mtools and cpack read the moment from here; zip dates and FAT dates are
# local times, so the zone is fixed too.
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
set(ENV{TZ} UTC)
unset(ENV{ZIPOPT})
string(TIMESTAMP stamp "%Y-%m-%d %H:%M:%S UTC" UTC)
string(TIMESTAMP ENTERED_DATE "%Y-%m-%d" UTC)

file(MAKE_DIRECTORY ${OUT_DIR} ${WORK_DIR})
if(DOSTOOLS_MAINTAINER STREQUAL PLACEHOLDER_MAINTAINER AND ("freedos" IN_LIST ARTIFACTS OR "deb" IN_LIST ARTIFACTS))
    message("dist: the packages name the placeholder maintainer ${DOSTOOLS_MAINTAINER}; a release "
            "configures with -DDOSTOOLS_MAINTAINER=\"Name <address>\"")
endif()
if(DOSTOOLS_PRIMARY_SITE STREQUAL UNSET_PRIMARY_SITE AND "freedos" IN_LIST ARTIFACTS)
    message("dist: the LSM record's Primary-site is unset, \"${DOSTOOLS_PRIMARY_SITE}\"; a "
            "release configures with -DDOSTOOLS_PRIMARY_SITE=\"host folder\"")
endif()
if(DOS_SHIPPED_BUILD STREQUAL "dos386")
    message("dist: the DOS files are the 386 build, which needs a 386: Open Watcom was not found; "
            "for the 8086 build, which runs on every PC, ${OPEN_WATCOM_INSTALL_HINT}")
endif()
list(TRANSFORM COM_FILES REPLACE "^.*/" "" OUTPUT_VARIABLE com_names)

# --- The artifacts ---

function(make_sources_zip archive)
    if(git_checkout)
        run(${SOURCE_DIR} ${GIT_COMMAND} -c core.autocrlf=false archive --format=zip
            --prefix=${source_prefix}/ -o ${archive} HEAD)
        return()
    endif()
    set(folder ${WORK_DIR}/sources)
    file(REMOVE_RECURSE ${folder})
    set(entries)
    foreach(file IN LISTS source_files)
        get_filename_component(subfolder ${folder}/${source_prefix}/${file} DIRECTORY)
        file(MAKE_DIRECTORY ${subfolder})
        file(COPY_FILE ${SOURCE_DIR}/${file} ${folder}/${source_prefix}/${file})
        list(APPEND entries ${source_prefix}/${file})
    endforeach()
    make_zip(${archive} ${folder} ${entries})
endfunction()

# The FreeDOS package layout: APPINFO/ the LSM record, BIN/ the programs, DOC/<id>/ the notes,
# SOURCE/<id>/ the sources, all under 8.3 names.
function(make_freedos)
    set(folder ${WORK_DIR}/freedos)
    file(REMOVE_RECURSE ${folder})
    configure_file(${LSM_TEMPLATE} ${folder}/APPINFO/${package_id}.LSM @ONLY NEWLINE_STYLE CRLF)
    file(CHMOD ${folder}/APPINFO/${package_id}.LSM FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
                                                                    WORLD_READ)
    set(entries APPINFO/${package_id}.LSM DOC/${package_id}/README.TXT DOC/${package_id}/LICENSE.TXT
                SOURCE/${package_id}/SOURCES.ZIP)
    foreach(com IN LISTS COM_FILES)
        get_filename_component(name ${com} NAME)
        stage(${com} ${folder}/BIN/${name})
        list(APPEND entries BIN/${name})
    endforeach()
    stage(${README_TXT} ${folder}/DOC/${package_id}/README.TXT)
    stage(${LICENSE_TXT} ${folder}/DOC/${package_id}/LICENSE.TXT)
    file(MAKE_DIRECTORY ${folder}/SOURCE/${package_id})
    make_sources_zip(${folder}/SOURCE/${package_id}/SOURCES.ZIP)
    file(CHMOD ${folder}/SOURCE/${package_id}/SOURCES.ZIP FILE_PERMISSIONS OWNER_READ OWNER_WRITE
                                                                         GROUP_READ WORLD_READ)
    make_zip(${OUT_DIR}/${PROJECT_NAME}.zip ${folder} ${entries})
endfunction()

function(stage_dos_files folder)
    file(REMOVE_RECURSE ${folder})
    foreach(file IN LISTS COM_FILES README_TXT LICENSE_TXT)
        get_filename_component(name ${file} NAME)
        stage(${file} ${folder}/${name})
    endforeach()
endfunction()

function(make_dos_zip)
    stage_dos_files(${WORK_DIR}/dos)
    make_zip(${OUT_DIR}/${PROJECT_NAME}-dos.zip ${WORK_DIR}/dos ${com_names} README.TXT LICENSE.TXT)
endfunction()

# A 1.44 MB FAT12 data diskette, whose boot sector says so. mformat takes the serial number as
# given, or else makes one up, and writes the diskette's parameters into the boot sector.
function(make_floppy)
    require_tool(MFORMAT_COMMAND mformat mtools)
    require_tool(MCOPY_COMMAND mcopy mtools)
    stage_dos_files(${WORK_DIR}/floppy)
    set(image ${OUT_DIR}/${PROJECT_NAME}.img)
    file(REMOVE ${image})
    # The user's own mtools settings (name mangling, say) must not reach the image.
    file(WRITE ${WORK_DIR}/mtoolsrc "")
    set(ENV{MTOOLSRC} ${WORK_DIR}/mtoolsrc)
    math(EXPR serial "${epoch} & 0xFFFFFFFF" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" serial ${serial})
    run(${WORK_DIR} ${MFORMAT_COMMAND} -C -f 1440 -v ${package_id} -N ${serial} -B ${BOOT_SECTOR}
        -i ${image} ::)
    set(files ${com_names} README.TXT LICENSE.TXT)
    list(SORT files)
    list(TRANSFORM files PREPEND ${WORK_DIR}/floppy/)
    run(${WORK_DIR} ${MCOPY_COMMAND} -i ${image} ${files} ::/)
endfunction()

function(make_deb)
    require_tool(DPKG_SHLIBDEPS_COMMAND dpkg-shlibdeps dpkg-dev)
    if(NOT DEBIAN_BUILD_FLAGS)
        message(FATAL_ERROR "dist: the Debian package needs the host programs built with Debian's "
                            "build flags: configure with -DDEBIAN_BUILD_FLAGS=ON (dpkg-dev)")
    endif()
    # CPack tells the binaries among the files it looks for dependencies in with file(1).
    require_tool(FILE_COMMAND file file)
    set(folder ${WORK_DIR}/deb)
    file(REMOVE_RECURSE ${folder})
    # cpack makes the folders of the package and the members of its ar archive under the
    # builder's umask; the package must not depend on it.
    run(${BINARY_DIR} sh -c "umask 022 && exec \"$0\" -G DEB --config \"$1\" -B \"$2\""
        ${CPACK_COMMAND} ${CPACK_CONFIG} ${folder})
    set(name ${PROJECT_NAME}_${PROJECT_VERSION}_${DEBIAN_ARCHITECTURE}.deb)
    if(NOT EXISTS ${folder}/${name})
        file(GLOB made LIST_DIRECTORIES false ${folder}/*.deb)
        message(FATAL_ERROR "cpack did not make ${name} (made: ${made})")
    endif()
    file(COPY_FILE ${folder}/${name} ${OUT_DIR}/${name})
endfunction()

# Each artifact is made by the function named after it.
foreach(artifact IN LISTS ARTIFACTS)
    if(NOT COMMAND make_${artifact})
        message(FATAL_ERROR "dist: unknown artifact '${artifact}'")
    endif()
    cmake_language(CALL make_${artifact})
endforeach()
message("dist: ${ARTIFACTS} made in ${OUT_DIR}, dated ${stamp}")
