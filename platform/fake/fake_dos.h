// A scripted DOS for tests: it answers from a Scenario and records every request and every byte
// written, in order.
#pragma once

#include "address_space.h"
#include "dos_services.h"
#include "dos_values.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fake {

// Every request that the fake records, once each, with the form in which its record shows the
// arguments: not at all (bare), the first in hexadecimal (value), a segment and offset (address),
// or an address and the word stored there (stored). The enum, the names that records print and
// their forms all come from this list.
// clang-format off
#define FAKE_DOS_CALLS(call) \
    call(display_char, bare) \
    call(display_string, bare) \
    call(read_key_echo, bare) \
    call(read_key_no_echo, bare) \
    call(get_default_drive, bare) \
    call(set_default_drive, value) \
    call(get_current_directory, value) \
    call(get_disk_free_space, bare) \
    call(get_verify_flag, bare) \
    call(get_date, bare) \
    call(get_time, bare) \
    call(get_version, bare) \
    call(get_break_flag, bare) \
    call(get_interrupt_vector, value) \
    call(get_country_info, bare) \
    call(get_device_info, value) \
    call(get_input_status, value) \
    call(write_handle, value) \
    call(end_program, value) \
    call(terminate_program, bare) \
    call(peek_byte, address) \
    call(peek_word, address) \
    call(poke_word, stored)
// clang-format on

enum class Call {
#define FAKE_DOS_CALL_ENUMERATOR(name, form) name,
    FAKE_DOS_CALLS(FAKE_DOS_CALL_ENUMERATOR)
#undef FAKE_DOS_CALL_ENUMERATOR
};

// The request's name, as the list above spells it.
const char* call_name(Call call);

struct Event {
    Call call;
    uint32_t first = 0; // the call's arguments, where it has any
    uint32_t second = 0;
    uint32_t third = 0;
    std::string text; // bytes written by display_char, display_string or write_handle
};

// Device information words as DOS gives them for a handle. Each device here is a character device.
// A handle of any device but NUL has input left.
constexpr uint16_t character_device =
    dos::device_character_driver | dos::device_character | dos::device_not_at_end;
// The keyboard and screen: console input and output, through INT 29h.
constexpr uint16_t keyboard_and_screen = character_device | dos::device_fast_console |
                                         dos::device_console_output | dos::device_console_input;
constexpr uint16_t null_device =
    dos::device_character_driver | dos::device_character | dos::device_null;
constexpr uint16_t serial_device = character_device; // AUX or COM1, a terminal under CTTY
constexpr uint16_t printer_device = character_device | dos::device_output_until_busy; // PRN
constexpr uint16_t disk_file = dos::file_on_drive_c;

// Unset answers (nullopt) stand for a refusal of the call.
struct Scenario {
    uint16_t psp_segment = 0x1000;
    dos::Date date = {1995, 3, 8, 3};
    dos::Time time = {9, 5, 3, 7};
    std::string keys;
    // The command tail DOS copies into the program segment prefix, without its CR.
    std::string command_tail;
    uint8_t default_drive = 2;
    std::optional<std::array<uint8_t, dos::directory_buffer_size>> directory =
        std::array<uint8_t, dos::directory_buffer_size>{};
    uint8_t logical_drives = 5;
    // Unset means an invalid drive. DOS then sets AX to FFFFh alone and leaves BX, CX and DX as
    // they came in. The backends clear them first, so they read 0.
    std::optional<dos::DiskFreeSpace> disk = dos::DiskFreeSpace{2, 100, 512, 354};
    uint8_t verify_flag = 0;
    dos::DosVersion version = {5, 0, 0, 0, 0};
    uint8_t break_flag = 0;
    std::optional<dos::CountryInfo> country_info = dos::CountryInfo{};
    // How many bytes of country_info DOS writes, from its start; the rest of the caller's buffer
    // keeps what it held. MS-DOS 2.00 writes 8.
    size_t country_bytes_written = sizeof(dos::CountryInfo);
    std::optional<uint16_t> standard_output = keyboard_and_screen;
    std::optional<uint16_t> standard_input = keyboard_and_screen;
    // How many bytes standard output takes, as a disk that fills or a device that stops taking
    // them; unset means no limit. The write that passes the limit writes what still fits and
    // answers so. Where the scenario says, it is refused outright instead.
    std::optional<uint32_t> output_room;
    bool refused_when_full = false;
};

// A directory answer holding the given path and its NUL.
std::array<uint8_t, dos::directory_buffer_size> directory_answer(const std::string& path);
// A country record of the given bytes, as DOS lays them out.
dos::CountryInfo country_answer(const std::array<uint8_t, sizeof(dos::CountryInfo)>& bytes);

// Starts a fresh machine: zeroed memory (interrupt vectors included) and the scenario's answers.
void reset(const Scenario& scenario = {});
// Until the next reset, calls flush before each request other than a write, and before the record
// is read. A test of code that collects its output and writes it in blocks uses it, so that the
// record shows each byte among the requests where the code produced it.
void flush_before_requests(void (*flush)());

// The longest command tail DOS copies into the program segment prefix, ahead of its CR.
constexpr size_t longest_command_tail = 126;
// Lays out a command tail in the program segment prefix as DOS does: its length at 0080h, its bytes
// from 0081h, then a CR. reset() lays out the scenario's tail. A test that writes over the prefix
// afterwards can lay it out again. A longer tail is cut to longest_command_tail.
void set_command_tail(const std::string& tail);
address_space::Memory& memory();

struct Ending {
    bool ended = false; // through end_program or terminate_program
    Call how = Call::terminate_program;
    uint8_t return_code = 0;
};

// Runs program_entry until it ends the program.
Ending run_program();

const std::vector<Event>& events();
// Every byte written to standard output, in order.
std::string output();
// Every byte written to standard error, in order.
std::string error_output();
// The output, with a mark such as "[get_date]" for each request other than a byte read or a write
// to standard output.
std::string transcript();
// How many requests of one kind were made.
size_t count(Call call);

} // namespace fake
