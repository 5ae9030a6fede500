# Sanitizer builds: a tree configured with -DSANITIZE=ON builds everything under AddressSanitizer
# and UndefinedBehaviorSanitizer, and with clang its fuzz targets too. The ordinary tree runs one
# such tree from its test sanitized_tree (tests/CMakeLists.txt).
option(SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (and fuzz targets with clang)"
       OFF)

if(SANITIZE)
    # A finding must fail the test that hit it, not scroll past in its output.
    set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_options(${sanitizer_flags} -fno-omit-frame-pointer -g -O1)
    add_link_options(${sanitizer_flags})
endif()

set(FUZZING OFF)
if(SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(FUZZING ON)
endif()
