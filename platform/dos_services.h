// The programs' only way to the machine: DOS calls, each operation one of them, reads and writes
// of memory by segment and offset, and the two answers that come from the program's own load,
// its program segment prefix and the real-mode address of its own storage. The backend that
// provides them is chosen by the build, so program code never knows which it runs on. Everything
// here must stay usable from freestanding 16-bit code.
//
// Each real-mode backend clears the carry before a call whose refusal it reads from the carry
// flag: on DOS 2.00 a function that does not set the carry leaves the caller's.
//
// A new DOS call is, besides its declaration here with a comment naming the call:
//   - a function each in platform/dos386/services.cpp and platform/dos8086/services.cpp;
//   - the host machine's answer, in the file of platform/host/ that the table of
//     docs/host-machine.md names for its kind, and a row of that table;
//   - an entry of FAKE_DOS_CALLS in platform/fake/fake_dos.h, with the form in which its record
//     shows its arguments, and what the fake answers from its Scenario;
//   - the probe of the DOS tests, tests/dos/programs/sysprobe.cpp, where the report shows the
//     answer, and the fuzz targets in tests/fuzz/, which choose it.
#pragma once

#include "dialect.h"

#include <stdint.h>

namespace dos {

// A real-mode address. In memory the offset word comes first, as DOS and the BIOS store it.
struct FarAddress {
    uint16_t offset;
    uint16_t segment;
};

struct Date {
    uint16_t year;
    uint8_t month;       // 1..12
    uint8_t day;         // 1..31
    uint8_t day_of_week; // 0 = Sunday
};

struct Time {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t hundredths;
};

// Answer of the free-space call, in the order the call gives its registers (AX, BX, CX, DX).
struct DiskFreeSpace {
    uint16_t sectors_per_cluster; // FFFFh for an invalid drive
    uint16_t available_clusters;
    uint16_t bytes_per_sector;
    uint16_t total_clusters;
};

struct DosVersion {
    uint8_t major;
    uint8_t minor; // hundredths: 30 for 3.30
    uint8_t oem_number;
    uint8_t user_number_high; // bits 16..23 of the 24-bit serial number
    uint16_t user_number_low;
};

// The record DOS fills for the current country, byte for byte; words are little-endian and each
// text field holds its characters and a NUL within its width.
struct CountryInfo {
    uint8_t date_format[2]; // 0 = USA, 1 = Europe, 2 = Japan
    uint8_t currency_symbol[5];
    uint8_t thousands_separator[2];
    uint8_t decimal_separator[2];
    uint8_t date_separator[2];
    uint8_t time_separator[2];
    uint8_t currency_format; // bit 0: symbol after the amount; bit 1: a space between them
    uint8_t currency_digits;
    uint8_t time_format;         // 0 = 12-hour, 1 = 24-hour clock
    uint8_t case_map_routine[4]; // offset word, then segment word
    uint8_t data_list_separator[2];
    uint8_t reserved[10];
};
static_assert(sizeof(CountryInfo) == 34, "the 34-byte record DOS fills");

// The shorter record PC DOS 2.0 and 2.1 fill in the same buffer instead, laid out as their
// technical reference gives it; they hold no other country setting.
struct PcDos2CountryInfo {
    uint8_t date_format[2];
    uint8_t currency_symbol[2];
    uint8_t thousands_separator[2];
    uint8_t decimal_separator[2];
    uint8_t reserved[24];
};
static_assert(sizeof(PcDos2CountryInfo) == 32, "the 32-byte record of PC DOS 2.x");

PROGRAM_CONSTANT uint16_t directory_buffer_size = 64;

// The handles DOS opens for every program.
PROGRAM_CONSTANT uint16_t standard_input = 0;
PROGRAM_CONSTANT uint16_t standard_output = 1;
PROGRAM_CONSTANT uint16_t standard_error = 2;

// The segment of the program segment prefix, as DOS gave it at entry.
uint16_t entry_psp_segment();

// INT 21h/02h
void display_char(uint8_t character);
// INT 21h/09h: text up to, not including, its '$'
void display_string(const char* text);
// INT 21h/01h: waits for a key, echoes it and gives it back
uint8_t read_key_echo();
// INT 21h/08h: waits for a key and gives it back unechoed; Ctrl-C ends the program as there
uint8_t read_key_no_echo();
// INT 21h/19h: 0 = A
uint8_t get_default_drive();
// INT 21h/0Eh: selects the drive (0 = A), answers the number of logical drives
uint8_t set_default_drive(uint8_t drive);
// INT 21h/47h: drive 1 = A; false when DOS refuses (carry set)
bool get_current_directory(uint8_t drive, uint8_t (&buffer)[directory_buffer_size]);
// INT 21h/36h for the default drive. This answer, the date and the version are filled in where
// the caller keeps them: 16-bit code would return records of their size through a copy.
void get_disk_free_space(DiskFreeSpace& space);
// INT 21h/54h: 0 = off
uint8_t get_verify_flag();
// INT 21h/2Ah
void get_date(Date& date);
// INT 21h/2Ch
Time get_time();
// INT 21h/30h
void get_version(DosVersion& version);
// INT 21h/3300h: 0 = off
uint8_t get_break_flag();
// INT 21h/35h
FarAddress get_interrupt_vector(uint8_t number);
// INT 21h/3800h for the current country; false when DOS refuses (carry set)
bool get_country_info(CountryInfo& info);
// INT 21h/4400h: the device information word of a handle; false when DOS refuses (carry set)
bool get_device_info(uint16_t handle, uint16_t& info);
// INT 21h/4406h: 0 when a file is at its end or a device has no character ready, FFh otherwise
// and where DOS refuses (carry set), so that a caller reads as it would without asking
uint8_t get_input_status(uint16_t handle);
// INT 21h/40h: count bytes to a handle; answers how many DOS wrote, fewer than count on a full
// disk, and 0 where DOS refuses (carry set). A count of 0 would cut a file short there.
uint16_t write_handle(uint16_t handle, const char* text, uint16_t count);
// INT 21h/4Ch
PROGRAM_NORETURN void end_program(uint8_t return_code);
// INT 20h: return code 0
PROGRAM_NORETURN void terminate_program();
// INT 21h/09h, then INT 20h: text up to its '$', and return code 0.
PROGRAM_NORETURN void end_with_text(const char* text);
// INT 21h/40h of count bytes to standard error, then INT 21h/4Ch with return code 1.
PROGRAM_NORETURN void end_with_error(const char* text, uint16_t count);

uint8_t peek_byte(uint16_t segment, uint16_t offset);
uint16_t peek_word(uint16_t segment, uint16_t offset);
void poke_word(uint16_t segment, uint16_t offset, uint16_t value);

// The real-mode address of an object in the program's own storage, so that it can be handed to
// code that reaches memory by segment and offset.
FarAddress far_address_of(const void* object, uint16_t size);

template <typename T> FarAddress far_address_of(const T& object) {
    // Not "<= 0xFFFF", which a compiler whose size_t has 16 bits warns is always true.
    static_assert(sizeof(T) / 0x10000ul == 0, "an object of the program fits its segment");
    return far_address_of(&object, static_cast<uint16_t>(sizeof(T)));
}

} // namespace dos

// Defined by each program: its entry, reached once the machine is ready. It ends the program
// through one of the operations above and never returns, so the real-mode start-ups jump to it. A
// C name, so that the start-ups' assembly can reach it by the name it has in the source.
extern "C" PROGRAM_NORETURN void program_entry();
// Defined by each program: its help, which /? writes, ending in '$', its lines in CR LF. Its first
// line is its DOS name and the version; the lines after it and before its synopsis, the one that
// holds "[/?]", say what the program does and leaves, and the Linux build's --help shows them too;
// from the synopsis on it says how DOS users type it.
extern "C" const char program_help[];
