// The COM port tools: the first two entries of the BIOS serial-port table, rewritten from a record
// of them that the first run after the machine starts makes.
//
// The main routines keep the interface that the tools were designed with. Each is given the address
// of the program segment prefix, which it does not use, and the address of exit_status. As its
// last step it stores the return code, 0, through that address, though start-up set it already.
// The message goes to the writer by its far address. The test ComPortRun.MakesItsRequestsInOrder
// checks what a run asks of DOS in this shape, the store through that address included.
#pragma once

#include "command_line.h"
#include "dialect.h"
#include "dos_services.h"
#include "dos_values.h"

#include <stdint.h>

namespace comports {

PROGRAM_CONSTANT uint16_t com1_entry = 0x0000;
PROGRAM_CONSTANT uint16_t com2_entry = 0x0002;
// The record, in the inter-application communication area that the BIOS leaves to programs
// (the disk BIOS rewrites 008Ch-008Fh on disk work); 0 at saved_com1 means that there is none.
PROGRAM_CONSTANT uint16_t saved_com1 = 0x00F0;
PROGRAM_CONSTANT uint16_t saved_com2 = 0x00F2;
// A COM1 entry of 0 (no COM1) is recorded as FFFFh, where no serial port lies, so that its record
// counts as made; the COM1 entry is written back from it as 0.
PROGRAM_CONSTANT uint16_t recorded_no_port = 0xFFFF;

PROGRAM_CONSTANT uint16_t message_size = 36;

// All that sets the two programs apart.
struct Direction {
    uint16_t com1_source; // the word of the record that the COM1 entry is written from
    uint16_t com2_source;
    char message[message_size]; // NUL-terminated, its text ending in CR LF
};

// Records the table as it stands, unless the word at saved_com1 already holds a record.
void record_com_ports();
// The main routine of either program, given its direction and where exit_status lies.
void rewrite_com_ports(const Direction& direction, dos::FarAddress exit_status_address);

// The main routines; the first address, of the program segment prefix, is not used.
void swap_com_ports(dos::FarAddress program_segment_prefix, dos::FarAddress exit_status);
void restore_com_ports(dos::FarAddress program_segment_prefix, dos::FarAddress exit_status);

typedef void (*MainRoutine)(dos::FarAddress program_segment_prefix, dos::FarAddress exit_status);

// The program's only state of its own; its low byte becomes the return code.
extern uint16_t exit_status;

// The start-up of either program. It answers the command line, sets exit_status to 0, gives the
// main routine the two addresses, and ends the program with the low byte of exit_status. It is a
// template, so that each program calls its routine directly.
template <MainRoutine main_routine> PROGRAM_NORETURN void start_up() {
    const uint16_t psp_segment = dos::entry_psp_segment();
    common::answer_command_line(psp_segment, program_help);
    exit_status = 0;
    dos::FarAddress program_segment_prefix;
    program_segment_prefix.offset = 0;
    program_segment_prefix.segment = psp_segment;
    main_routine(program_segment_prefix, dos::far_address_of(exit_status));
    dos::end_program(static_cast<uint8_t>(exit_status));
}

} // namespace comports
