// Read by GCC ahead of each source in the dialect check, which compiles program code in C++98: what
// Open Watcom takes besides C++98 (static_assert, nullptr, its __declspec), and the 64-bit types
// that program code leaves out although both compilers have them.
#pragma once

#include <stdint.h>

// A false condition names the incomplete specialisation, which stops the compile as a failed
// assertion does, in a template only where it is instantiated. The message is a second argument,
// as Open Watcom requires one.
template <bool holds> struct static_assertion;
template <> struct static_assertion<true> {
    enum { size = 1 };
};
#define static_assert(condition, message)                                                          \
    typedef char DIALECT_CHECK_JOIN(static_assertion_on_line_,                                     \
                                    __LINE__)[static_assertion<((condition) != 0)>::size]
#define DIALECT_CHECK_JOIN(left, right) DIALECT_CHECK_JOIN_EXPANDED(left, right)
#define DIALECT_CHECK_JOIN_EXPANDED(left, right) left##right

#define nullptr __null

// PROGRAM_NORETURN of the Open Watcom branch.
#define __declspec(attribute) __attribute__((attribute))

// long long is refused by -pedantic-errors; these name it through the header, which pedantry
// spares.
#pragma GCC poison int64_t uint64_t int_least64_t uint_least64_t int_fast64_t uint_fast64_t
#pragma GCC poison intmax_t uintmax_t
