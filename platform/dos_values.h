// Values that DOS and the PC BIOS document and that both the programs and the backends use: the
// bits of a handle's device information word, where the BIOS data area lies and what of it the
// programs read, and the fields of the program segment prefix. Usable from freestanding 16-bit
// code, as dos_services.h is.
#pragma once

#include "dialect.h"

#include <stdint.h>

namespace dos {

// The device information word of INT 21h/4400h. A file's word holds its drive in the low bits
// (0 = A) and has device_character clear; a device's low byte says what it is and how its handle
// stands, and its high byte is the high byte of its driver's attribute word.
PROGRAM_CONSTANT uint16_t device_console_input = 0x0001;
PROGRAM_CONSTANT uint16_t device_console_output = 0x0002;
PROGRAM_CONSTANT uint16_t device_null = 0x0004;
PROGRAM_CONSTANT uint16_t device_fast_console = 0x0010; // takes output through INT 29h
PROGRAM_CONSTANT uint16_t device_binary = 0x0020;       // the handle's own state: binary mode
PROGRAM_CONSTANT uint16_t device_not_at_end = 0x0040;   // the handle's own state: input left
PROGRAM_CONSTANT uint16_t device_character = 0x0080;
PROGRAM_CONSTANT uint16_t device_output_until_busy = 0x2000;
PROGRAM_CONSTANT uint16_t device_character_driver = 0x8000;
PROGRAM_CONSTANT uint16_t file_on_drive_c = 0x0002;

PROGRAM_CONSTANT uint16_t bios_data_segment = 0x0040;
// The columns of the text mode, a word.
PROGRAM_CONSTANT uint16_t bios_screen_columns = 0x004A;
// The rows of a text screen less one, which the EGA and VGA BIOS keep; other adapters leave it 0.
PROGRAM_CONSTANT uint16_t bios_screen_rows_less_one = 0x0084;

// Fields of the program segment prefix, by offset.
PROGRAM_CONSTANT uint16_t psp_bytes_available = 0x0006;
// The far addresses of the terminate, Ctrl-C and critical-error handlers (INT 22h to 24h), each
// offset word first.
PROGRAM_CONSTANT uint16_t psp_terminate_address = 0x000A;
PROGRAM_CONSTANT uint16_t psp_control_c_address = 0x000E;
PROGRAM_CONSTANT uint16_t psp_critical_error_address = 0x0012;
PROGRAM_CONSTANT uint16_t psp_environment_segment = 0x002C;
// The command tail: its length, then its characters, which a CR ends.
PROGRAM_CONSTANT uint16_t psp_tail_length = 0x0080;
PROGRAM_CONSTANT uint16_t psp_tail = 0x0081;

} // namespace dos
