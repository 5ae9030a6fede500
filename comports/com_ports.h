// The COM port tools: the first two entries of the BIOS serial-port table, rewritten from a record
// of them that the first run after the machine starts makes.
#pragma once

#include "dos_services.h"

#include <stdint.h>

namespace comports {

inline constexpr uint16_t bios_data_segment = 0x0040;
inline constexpr uint16_t com1_entry = 0x0000;
inline constexpr uint16_t com2_entry = 0x0002;
// The record; 0 at saved_com1 means that there is none.
inline constexpr uint16_t saved_com1 = 0x008C;
inline constexpr uint16_t saved_com2 = 0x008E;

inline constexpr uint16_t message_size = 36;

// All that sets the two programs apart.
struct Direction {
    uint16_t com1_source; // the word of the record that the COM1 entry is written from
    uint16_t com2_source;
    char message[message_size]; // NUL-terminated, its text ending in CR LF
};

// Records the table as it stands, unless the word at saved_com1 already holds a record.
void record_com_ports();
// The main routine of either program, given its direction and where exit_status lies.
void rewrite_com_ports(const Direction& direction, dos::FarAddress exit_status);

// The main routines; the first address, of the program segment prefix, is not used.
void swap_com_ports(dos::FarAddress program_segment_prefix, dos::FarAddress exit_status);
void restore_com_ports(dos::FarAddress program_segment_prefix, dos::FarAddress exit_status);

} // namespace comports
