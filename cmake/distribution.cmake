# Installing and packaging: the host programs to bin/, the .COM files and a README.TXT for DOS
# users (CR LF line ends) to the data directory, and dos_zip, a zip of the DOS files.
include(GNUInstallDirs)

get_property(host_programs GLOBAL PROPERTY dos_program_targets)
install(TARGETS ${host_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT TARGET dos_programs)
    return()
endif()

set(dos_readme ${CMAKE_BINARY_DIR}/dist/README.TXT)
configure_file(${PROJECT_SOURCE_DIR}/dist/README.TXT ${dos_readme} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${dos_com_files} ${dos_readme} DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})

set(dos_zip ${CMAKE_BINARY_DIR}/dist/${PROJECT_NAME}-dos.zip)
list(TRANSFORM dos_program_names APPEND ".COM" OUTPUT_VARIABLE dos_com_names)
add_custom_command(OUTPUT ${dos_zip}
                   COMMAND ${CMAKE_COMMAND} -E copy ${dos_com_files} ${CMAKE_BINARY_DIR}/dist
                   COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/dist
                           ${CMAKE_COMMAND} -E tar cf ${dos_zip} --format=zip README.TXT ${dos_com_names}
                   DEPENDS dos_programs ${dos_com_files} ${dos_readme}
                   VERBATIM)
add_custom_target(dos_zip DEPENDS ${dos_zip})
