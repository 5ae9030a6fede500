# Builds in different folders give the same binaries. The debug information, and with it the GNU
# build id that survives stripping, names files relative to the trees, not by where they lie.
# GCC tries the last map first, so the build tree wins when it lies inside the source tree.
# Open Watcom's .COM files hold no paths; only their maps name the files.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "OpenWatcom")
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
endif()
