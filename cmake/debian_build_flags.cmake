# Debian's build flags, as a Debian package is built with them: fortified C library calls, the
# stack protector, read-only relocations and binding at load (hardening=+all). The build type
# keeps the choice of optimisation and debug information, and the build maps its own folders out
# of the binaries. So Debian's -O, -g and path mapping are left out. The Debian package of the
# dist target needs these flags. AUTO, the default, looks again on every configure, so that a tree
# configured before dpkg-dev was installed takes the flags once it is installed. ON and OFF are
# the user's choice, and they stay. dpkg-buildflags is looked for on PATH only, as a shell runs it,
# so that a PATH without it stands for a machine without dpkg-dev.
if(DOS_BACKEND STREQUAL "host" AND NOT SANITIZE)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags NO_CMAKE_SYSTEM_PATH
                 DOC "Debian's build flags, for the host programs")
endif()
set(DEBIAN_BUILD_FLAGS AUTO CACHE STRING
    "Build the host programs with Debian's build flags: AUTO (where dpkg-buildflags is found), ON or OFF")
set_property(CACHE DEBIAN_BUILD_FLAGS PROPERTY STRINGS AUTO ON OFF)
string(TOUPPER "${DEBIAN_BUILD_FLAGS}" debian_flags_choice)
if(debian_flags_choice STREQUAL "AUTO")
    if(DPKG_BUILDFLAGS)
        set(debian_build_flags ON)
    else()
        set(debian_build_flags OFF)
        if(DOS_BACKEND STREQUAL "host" AND NOT SANITIZE)
            message(STATUS "Debian's build flags left out: dpkg-buildflags not found (dpkg-dev)")
        endif()
    endif()
elseif(debian_flags_choice MATCHES "^(ON|YES|TRUE|Y|1)$")
    set(debian_build_flags ON)
elseif(debian_flags_choice MATCHES "^(OFF|NO|FALSE|N|0)$")
    set(debian_build_flags OFF)
else()
    message(FATAL_ERROR "Unknown DEBIAN_BUILD_FLAGS '${DEBIAN_BUILD_FLAGS}': choose AUTO, ON or OFF")
endif()
if(debian_build_flags AND DOS_BACKEND STREQUAL "host" AND NOT SANITIZE)
    if(NOT DPKG_BUILDFLAGS)
        message(FATAL_ERROR "DEBIAN_BUILD_FLAGS needs dpkg-buildflags: install it with "
                            "`apt-get install -y dpkg-dev`, or configure with -DDEBIAN_BUILD_FLAGS=OFF")
    endif()
    set(debian_flags)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env
                                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                                ${DPKG_BUILDFLAGS} --get ${kind}
                        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^(-O.*|-g.*|-f(file|debug|macro)-prefix-map=.*)$")
        if(kind STREQUAL "LDFLAGS")
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
        list(APPEND debian_flags ${flags})
    endforeach()
    list(JOIN debian_flags " " debian_flags)
    message(STATUS "Debian's build flags: ${debian_flags}")
endif()
