// What the two compilers of the program code spell differently: GCC (C++20: the host, the test
// fake and the 386 build) and Open Watcom (about C++98, with static_assert and nullptr: the 8086
// build). Program code uses these names and nothing else that only one of them takes.
#pragma once

// PROGRAM_DIALECT_OPEN_WATCOM gives GCC Open Watcom's branch: the test program_dialect defines it
// to compile program code as C++98 with the names Open Watcom sees.
#if defined(__WATCOMC__) || defined(PROGRAM_DIALECT_OPEN_WATCOM)

// Constant data of static storage; without constexpr Open Watcom still initialises it at compile
// time, as long as nothing in it needs a constructor.
#define PROGRAM_CONSTANT const
#define PROGRAM_NORETURN __declspec(noreturn)
// Checks of constant data that only consteval can make run in the GCC builds, which build every
// text too, so a text that breaks them still stops the build.
#define PROGRAM_CONSTEVAL_CHECKS 0

#else

#define PROGRAM_CONSTANT constexpr
#define PROGRAM_NORETURN [[noreturn]]
#define PROGRAM_CONSTEVAL_CHECKS 1

#endif

// Open Watcom cannot deduce the length of an array from a reference to it, so lengths are counted
// where the array is named.
#define COUNT_OF(array) (sizeof(array) / sizeof((array)[0]))
