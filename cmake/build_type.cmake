# Without a build type the host programs would be built unoptimised, and run slower than their
# goals allow; a build type given on the command line still wins.
if(DOS_BACKEND STREQUAL "host" AND NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()
