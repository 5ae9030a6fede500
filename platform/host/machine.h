// The simulated DOS machine of the host build: its memory, its layout and its life cycle.
#pragma once

#include "address_space.h"

#include <cstddef>
#include <cstdint>

namespace host {

// Fixed places of the simulated machine, chosen as a DOS 5 machine would have them.
inline constexpr uint16_t environment_segment = 0x0B20;
inline constexpr uint16_t top_of_memory_segment = 0xA000;
inline constexpr uint32_t environment_limit = 32768;

// What follows the last '/' of a path: the name a program was invoked by.
const char* base_name(const char* path);

address_space::Memory& memory();

// DOS writes a program path as "C:\NAME.COM": at most 8 characters of name.
inline constexpr size_t longest_program_path = 15;

struct EnvironmentBlock {
    uint8_t bytes[environment_limit + 2 + longest_program_path + 1];
    size_t size;
};

// NAME=value strings in order, each with its NUL, then the closing NUL; only whole strings,
// never more than DOS's 32 KiB. After it, as DOS 3 and later do, a count word of 1 and the
// program's path (cut to the longest DOS path of a program).
void build_environment_block(const char* const* environment, const char* program_path,
                             EnvironmentBlock& block);

// Lays out interrupt vectors, BIOS data area, environment and program segment prefix.
void boot(const char* const* environment, const char* argv0);

[[noreturn]] void shut_down(uint8_t return_code);

} // namespace host
