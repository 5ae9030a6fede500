# Installing and packaging. `cmake --install` puts the host programs in bin/, their manual pages
# in share/man/man1/, the .COM files with README.TXT and LICENSE.TXT for DOS users (CR LF line
# ends) in share/dostools/, the copyright notice in share/doc/dostools/ and Lintian's overrides
# for the package in share/lintian/overrides/. The dist target makes
# build/dist/: the FreeDOS package, the floppy image, the Debian package and dostools-dos.zip.
include(GNUInstallDirs)

# The placeholder says what it is, and its address lies in a domain reserved never to resolve:
# mail to it reaches nobody. dist says when it is used; a release names its maintainer.
set(placeholder_maintainer "Placeholder until a release names its maintainer <release-maintainer@dostools.invalid>")
set(DOSTOOLS_MAINTAINER "${placeholder_maintainer}"
    CACHE STRING "Maintainer named by the Debian and FreeDOS packages, as Name <address>")
# Where a release is published, for the LSM record's Primary-site: unset until a release says.
set(unset_primary_site "Unset until a release names the site it is published at")
set(DOSTOOLS_PRIMARY_SITE "${unset_primary_site}"
    CACHE STRING "Primary-site of the FreeDOS package's LSM record, as host and folder")

set(host_programs ${DOS_PROGRAMS})
list(GET host_programs -1 host_programs_last)
install(TARGETS ${host_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped, a program keeps no compiler notes (.comment) either, as Debian's strip step leaves it.
foreach(program IN LISTS host_programs)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()")
endforeach()

set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)

# The manual pages are filled in when the install runs, by a script of their own; Debian ships
# them compressed.
find_program(GZIP_PROGRAM gzip REQUIRED)
dos_program_property(manual_pages MANUAL ${host_programs})
configure_file(${PROJECT_SOURCE_DIR}/cmake/install_man_pages.cmake.in
               ${packaging_dir}/install_man_pages.cmake @ONLY)
install(SCRIPT ${packaging_dir}/install_man_pages.cmake)

# The copyright file in Debian's machine-readable form, its licence text taken from LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright_holders REGEX "^Copyright ")
list(TRANSFORM copyright_holders REPLACE "^Copyright (\\(c\\) )?" "")
list(FILTER license_lines EXCLUDE REGEX "^(MIT License|Copyright .*)$")
list(POP_FRONT license_lines)
set(license_body "")
foreach(line IN LISTS license_lines)
    if(line STREQUAL "")
        set(line ".")
    endif()
    string(APPEND license_body " ${line}\n")
endforeach()
file(WRITE ${packaging_dir}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${PROJECT_NAME}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${copyright_holders}\n"
     "License: Expat\n"
     "\n"
     "License: Expat\n"
     "${license_body}")
# The changelog of a native Debian package, compressed as the manual pages are.
configure_file(${PROJECT_SOURCE_DIR}/dist/changelog ${packaging_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${packaging_dir}/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9nkf ${packaging_dir}/changelog
                   DEPENDS ${packaging_dir}/changelog
                   VERBATIM)
add_custom_target(changelog ALL DEPENDS ${packaging_dir}/changelog.gz)
install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(DOS_BUILD_NEEDED_MESSAGE "the DOS files need the DOS build: configure with -DBUILD_DOS_PROGRAMS=ON")
if(NOT TARGET dos_programs)
    foreach(target IN ITEMS dist dos_zip)
        add_custom_target(${target} COMMAND ${CMAKE_COMMAND} -E echo "${target}: ${DOS_BUILD_NEEDED_MESSAGE}"
                          COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
    endforeach()
    return()
endif()

# README.TXT's title, underlined as long as the version makes it.
set(DOS_README_TITLE "DOS system tools ${PROJECT_VERSION}")
string(LENGTH "${DOS_README_TITLE}" title_length)
string(REPEAT "=" ${title_length} DOS_README_UNDERLINE)
set(dos_readme ${packaging_dir}/README.TXT)
set(dos_license ${packaging_dir}/LICENSE.TXT)
# The memory each program needs comes from the shipped build's link, so the configure step leaves
# its marker, and the build writes README.TXT once the programs are linked.
set(DOS_MEMORY_NEEDS "@DOS_MEMORY_NEEDS@")
configure_file(${PROJECT_SOURCE_DIR}/dist/README.TXT ${dos_readme}.in @ONLY NEWLINE_STYLE CRLF)
add_custom_command(OUTPUT ${dos_readme}
                   COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${dos_readme}.in -DOUTPUT=${dos_readme}
                           -DCOM_DIR=${dos_com_dir} -DELF_DIR=${${DOS_SHIPPED_BUILD}_tree}/elf
                           -DNM=${CMAKE_NM} -DSTACK_RESERVE=${DOS_STACK_RESERVE}
                           "-DPROGRAMS=${dos_program_names}"
                           -P ${PROJECT_SOURCE_DIR}/cmake/readme_memory.cmake
                   DEPENDS ${dos_readme}.in ${dos_com_files}
                           ${PROJECT_SOURCE_DIR}/cmake/readme_memory.cmake
                   VERBATIM)
add_custom_target(dos_readme ALL DEPENDS ${dos_readme})
add_dependencies(dos_readme dos_programs)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${dos_license} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${dos_com_files} ${dos_readme} ${dos_license}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})

# The Debian package installs under /usr, whatever the build's own prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(deb_dos_files_dir ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})

# Lintian takes the DOS users' own notes and licence beside the .COM files for misplaced
# documentation; they are where DOS finds them, and the package's own are in /usr/share/doc.
string(REGEX REPLACE "^/" "" deb_dos_files_path ${deb_dos_files_dir})
set(lintian_overrides ${packaging_dir}/lintian-overrides)
file(WRITE ${lintian_overrides}
     "# README.TXT and LICENSE.TXT belong to the DOS programs beside them, which DOS users reach\n"
     "# from DOS (MOUNT in DOSBox) and copy along; the package's own copyright is in\n"
     "# /usr/share/doc/${PROJECT_NAME}.\n"
     "${PROJECT_NAME}: extra-license-file [${deb_dos_files_path}/LICENSE.TXT]\n"
     "${PROJECT_NAME}: package-contains-documentation-outside-usr-share-doc [${deb_dos_files_path}/LICENSE.TXT]\n"
     "${PROJECT_NAME}: package-contains-documentation-outside-usr-share-doc [${deb_dos_files_path}/README.TXT]\n")
install(FILES ${lintian_overrides} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${PROJECT_NAME})

# The Debian package of the host build, made by the dist script with cpack.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE debian_architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "the dostools authors")
set(CPACK_PACKAGE_CONTACT "${DOSTOOLS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS system report and COM1/COM2 swap tools")
# The list of programs draws on each one's summary.
set(package_program_list "")
set(separator ";")
foreach(program IN LISTS host_programs)
    get_target_property(summary ${program} DOS_SUMMARY)
    if(program STREQUAL host_programs_last)
        set(separator ".")
    endif()
    wrap_text(item "${program} ${summary}${separator}" 72 " - " "   " "\n")
    string(APPEND package_program_list "${item}\n")
endforeach()
wrap_text(package_dos_files "The same programs as .COM files for DOS on ${DOS_RUNS_ON} are in \
${deb_dos_files_dir}. ${DOS_BUILD_NOTE_TEXT}" 72 "" "" "\n")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Small DOS console programs, built for Linux over a DOS machine simulated\n"
       "inside each process, which answers with the host's facts where it has\n"
       "them:\n"
       "${package_program_list}"
       "On Linux the BIOS data area that they read and change is the simulated\n"
       "machine's, kept in a state file until the host restarts: no serial device\n"
       "and no other program sees a change to it.\n"
       "${package_dos_files}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The install runs with the package's own prefix and a staging DESTDIR, so that what it fills in
# (the manual pages' paths) names the folders the package installs to.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS dosbox)
# Source packages come from git in the dist script, never from a tree that holds builds.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# The data diskette's boot sector, from dist/boot_sector.s with Debian's binutils: 512 bytes of
# 16-bit code linked for 0000:7C00, the format step's parameters left for mformat to fill.
find_program(BOOT_SECTOR_ASSEMBLER as REQUIRED)
find_program(BOOT_SECTOR_LINKER ld REQUIRED)
set(boot_sector ${CMAKE_BINARY_DIR}/boot_sector/boot_sector.bin)
add_custom_command(OUTPUT ${boot_sector}
                   COMMAND ${BOOT_SECTOR_ASSEMBLER} --32 -o boot_sector.o
                           ${PROJECT_SOURCE_DIR}/dist/boot_sector.s
                   COMMAND ${BOOT_SECTOR_LINKER} -m elf_i386 -Ttext=0x7C00 --oformat binary
                           -e _start -o ${boot_sector} boot_sector.o
                   DEPENDS ${PROJECT_SOURCE_DIR}/dist/boot_sector.s
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/boot_sector
                   COMMENT "Assembling the data diskette's boot sector" VERBATIM)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/boot_sector)
add_custom_target(boot_sector ALL DEPENDS ${boot_sector})

# Everything the dist script needs, in a file of its own so that a test can run the script over
# another source tree or into another folder by setting some of these first.
set(dist_settings ${CMAKE_BINARY_DIR}/dist_settings.cmake)
configure_file(${PROJECT_SOURCE_DIR}/cmake/dist_settings.cmake.in ${dist_settings} @ONLY)

function(add_dist_target target)
    add_custom_target(${target}
                      COMMAND ${CMAKE_COMMAND} -DSETTINGS=${dist_settings} "-DARTIFACTS=${ARGN}"
                              -P ${PROJECT_SOURCE_DIR}/cmake/make_dist.cmake
                      VERBATIM)
    add_dependencies(${target} dos_programs dos_readme)
endfunction()

add_dist_target(dos_zip dos_zip)
add_dist_target(dist freedos floppy deb dos_zip)
add_dependencies(dist changelog boot_sector ${host_programs})
