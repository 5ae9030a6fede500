// The simulated DOS machine of the host build: its memory, its layout and its life cycle.
#pragma once

#include "address_space/memory.h"

#include <cstddef>
#include <cstdint>

namespace host {

// Fixed places of the simulated machine, chosen as a DOS 5 machine would have them.
inline constexpr uint16_t bios_data_segment = 0x0040;
inline constexpr uint16_t environment_segment = 0x0B20;
inline constexpr uint16_t top_of_memory_segment = 0xA000;
inline constexpr uint32_t environment_limit = 32768;

// Drives A: to E: as DOS 5 sets them up by default; only C: holds a file system, and it is the
// default drive throughout.
inline constexpr uint8_t logical_drives = 5;
inline constexpr uint8_t drive_c = 2;
// Write verify and the Control C check, both off as DOS starts.
inline constexpr uint8_t verify_setting = 0;
inline constexpr uint8_t break_setting = 0;

// What follows the last '/' of a path: the name a program was invoked by.
const char* base_name(const char* path);

sim::Memory& memory();
uint16_t psp_segment();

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

// Output reaches standard output only here: before a key is read and when the program ends.
void flush_console();

// The words of the BIOS data area that outlive a run (COM table and its save area) are loaded
// on first touch and written back when the program ends.
bool is_persistent_bios_word(uint16_t segment, uint16_t offset);
void load_persistent_bios_area();
void store_persistent_bios_area();

// The folder of the state file that those words live in, as the environment names it: the
// runtime directory, or the user's own folder under the temporary directory. Nothing is made,
// opened or checked.
size_t state_directory(char* path, size_t size);

// Signals, SIGPIPE and the terminal, set up before the program runs.
void install_console();

[[noreturn]] void shut_down(uint8_t return_code);

} // namespace host
