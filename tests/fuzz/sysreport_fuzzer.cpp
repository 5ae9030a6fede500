// The whole report over the scripted DOS, every answer taken from the fuzzer's bytes, checked
// against the report's structure: standard output and input asked about first, four pages, after
// each of the first three a pause (where someone can answer, a prompt and one key, an extended
// key's second character read unechoed, and no key read from input at its end), the clearing
// lines as many as the screen's rows, on the console a pause wherever a page would scroll its
// first line off the screen, every label in its place, every value as DOS gave it, text from
// outside the program bounded by its buffer, the environment read byte by byte and no further than
// its end, and the end through INT 20h, or where standard output took fewer bytes than it was
// given, or refused them, the report cut there, the message on standard error and return code 1.
// A command tail other than blanks gets the help or the refusal alone.
//
// Input layout, front to back (missing bytes read as 0):
//   flags: bit 0 refuses the directory, bit 1 refuses the country record, bit 2 fills the
//          environment's whole segment with the next byte (or 1 when it is 0) before the block is
//          written, so the block need not hold a double NUL; bits 3-4 choose standard output:
//          the console, a file, NUL, or a refused request; bit 5 takes its device information
//          word from the input instead; bit 6 gives a command tail; bit 7 gives the handles
//          block below
//   fill byte; the device information word, with bit 5
//   with bit 7, the handles block:
//     handle flags: bits 0-1 choose standard input: the console, a file, standard output's word
//          with bits 4-5 of these flags as its bits 5-6 (the handle's own state), or a refused
//          request; bit 2 takes its word from the input instead; bit 3 limits the bytes
//          standard output takes; bit 6 has the write that passes the limit refused, not short;
//          bit 7 makes the drive invalid: the free-space words below are read and not given
//     standard input's word, with bit 2; the byte at 0040:0084 (the BIOS's rows less one);
//     the bytes standard output takes (word), with bit 3
//   PSP segment (word), environment segment (word, stored at PSP:002C),
//   bytes available (word, PSP:0006), 12 bytes stored at PSP:000A
//   date: year (word), month, day, day of week; time: hour, minute, second, hundredths
//   default drive, logical drives; free space: 4 words in the call's order
//   verify flag, break flag; version: major, minor, OEM, user number high byte and low word
//   20 bytes of interrupt vectors 20h..24h (0000:0080)
//   64 bytes of directory answer; 34 bytes of country record, of which a DOS that reports 2.00
//   writes the first 8 alone
//   key count (its low 3 bits), that many keys
//   with bit 6, the tail's length (up to 126) and its bytes
//   the rest: the environment block, from offset 0 of its segment
#include "command_tail.h"
#include "fake_dos.h"
#include "fuzz_input.h"
#include "report_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using fuzz::decimal;
using fuzz::far_address;
using fuzz::hex_word;
using fuzz::ReportReader;

constexpr uint8_t refuse_directory = 1;
constexpr uint8_t refuse_country = 2;
constexpr uint8_t fill_environment = 4;
constexpr unsigned output_shift = 3;
constexpr uint8_t output_choice = 3 << output_shift;
constexpr uint8_t output_word = 32;
constexpr uint8_t command_tail = 64;
constexpr uint8_t handles_block = 128;

constexpr uint8_t input_choice = 3;
constexpr uint8_t input_as_output = 2;
constexpr uint8_t input_refused = 3;
constexpr uint8_t input_word = 4;
constexpr uint8_t limited_room = 8;
constexpr uint8_t refused_when_full = 64;
constexpr uint8_t drive_invalid = 128;
constexpr unsigned handle_state_shift = 1; // bits 4-5 of the handle flags to bits 5-6

// DOS's values, written here again on purpose rather than taken from dos_values.h, so that the
// target checks the report against DOS's numbers, not against the report's own names of them; the
// same holds for the prefix's fields below.
constexpr uint16_t character_device = 0x0080;
constexpr uint16_t console_output_bit = 0x0002;
constexpr uint16_t null_device_bit = 0x0004;
constexpr uint16_t handle_state_bits = 0x0060;
const std::optional<uint16_t> standard_outputs[] = {fake::keyboard_and_screen, fake::disk_file,
                                                    fake::null_device, std::nullopt};
const std::optional<uint16_t> standard_inputs[] = {fake::keyboard_and_screen, fake::disk_file};

constexpr size_t ms_dos_2_00_bytes = 8;

constexpr uint16_t bios_data_segment = 0x0040;
constexpr uint16_t screen_rows_field = 0x0084;
constexpr uint16_t screen_columns_field = 0x004A;

const std::string crlf = "\r\n";
const std::string failure_text = "Sorry, there is something wrong.";

fake::Scenario scenario_from(fuzz::Input& in) {
    const uint8_t flags = in.byte();
    const uint8_t fill = in.byte();
    fake::Scenario scenario;
    scenario.standard_output = standard_outputs[(flags & output_choice) >> output_shift];
    if (flags & output_word) {
        scenario.standard_output = in.word();
    }
    uint8_t row_byte = 0;
    bool invalid_drive = false;
    const bool handles_given = (flags & handles_block) != 0;
    if (handles_given) {
        const uint8_t handle_flags = in.byte();
        switch (handle_flags & input_choice) {
        case input_as_output:
            scenario.standard_input =
                static_cast<uint16_t>((scenario.standard_output.value_or(0) & ~handle_state_bits) |
                                      ((handle_flags << handle_state_shift) & handle_state_bits));
            break;
        case input_refused:
            scenario.standard_input.reset();
            break;
        default:
            scenario.standard_input = standard_inputs[handle_flags & input_choice];
        }
        if (handle_flags & input_word) {
            scenario.standard_input = in.word();
        }
        row_byte = in.byte();
        if (handle_flags & limited_room) {
            scenario.output_room = in.word();
        }
        scenario.refused_when_full = (handle_flags & refused_when_full) != 0;
        invalid_drive = (handle_flags & drive_invalid) != 0;
    }
    scenario.psp_segment = in.word();
    const uint16_t environment_segment = in.word();
    const uint16_t bytes_available = in.word();
    const auto psp_addresses = in.bytes<12>();
    scenario.date = {in.word(), in.byte(), in.byte(), in.byte()};
    scenario.time = {in.byte(), in.byte(), in.byte(), in.byte()};
    scenario.default_drive = in.byte();
    scenario.logical_drives = in.byte();
    scenario.disk = dos::DiskFreeSpace{in.word(), in.word(), in.word(), in.word()};
    if (invalid_drive) {
        scenario.disk.reset();
    }
    scenario.verify_flag = in.byte();
    scenario.break_flag = in.byte();
    scenario.version = {in.byte(), in.byte(), in.byte(), in.byte(), in.word()};
    const auto vectors = in.bytes<20>();
    scenario.directory = in.bytes<dos::directory_buffer_size>();
    scenario.country_info = fake::country_answer(in.bytes<sizeof(dos::CountryInfo)>());
    // A DOS that reports 2.00 writes the first 8 bytes alone, as MS-DOS 2.00 does: the rest of the
    // report's record holds what an earlier input left there.
    if (scenario.version.major == 2 && scenario.version.minor == 0) {
        scenario.country_bytes_written = ms_dos_2_00_bytes;
    }
    if (flags & refuse_directory) {
        scenario.directory.reset();
    }
    if (flags & refuse_country) {
        scenario.country_info.reset();
    }
    scenario.keys = in.text(in.byte() & 7u);
    if (flags & command_tail) {
        scenario.command_tail = in.text(in.byte() % (fake::longest_command_tail + 1));
    }
    const std::string environment = in.rest();

    fake::reset(scenario);
    address_space::Memory& memory = fake::memory();
    if (flags & fill_environment) {
        for (uint32_t offset = 0; offset <= 0xFFFF; ++offset) {
            memory.write_byte(environment_segment, static_cast<uint16_t>(offset), fill ? fill : 1);
        }
    }
    memory.write_bytes(
        environment_segment, 0, environment.data(),
        static_cast<uint32_t>(environment.size() > 0x10000 ? 0x10000 : environment.size()));
    memory.write_word(scenario.psp_segment, 0x0006, bytes_available);
    memory.write_bytes(scenario.psp_segment, 0x000A, psp_addresses.data(), 12);
    memory.write_word(scenario.psp_segment, 0x002C, environment_segment);
    memory.write_bytes(0, 0x0080, vectors.data(), 20);
    if (handles_given) {
        memory.write_byte(bios_data_segment, screen_rows_field, row_byte);
    }
    // Last, so that whatever else lies where the prefix does, it ends its tail with a CR.
    fake::set_command_tail(scenario.command_tail);
    return scenario;
}

// The listing as the report writes it, and how many bytes of the block it reads, each once from
// offset 0 on: a line per string, ended at an empty string (a NUL that follows a string's NUL, or
// the block's first byte) or at the end of the segment. Segment 0 is no block at all.
struct Listing {
    std::string lines;
    uint32_t bytes_read = 0;
};

Listing environment_listing(uint16_t segment) {
    Listing listing;
    if (segment == 0) {
        return listing;
    }
    const address_space::Memory& memory = fake::memory();
    const auto byte_at = [&](uint32_t offset) {
        return memory.read_byte(segment, static_cast<uint16_t>(offset));
    };
    uint32_t offset = 0;
    while (offset <= 0xFFFF) {
        if (byte_at(offset) == 0) {
            listing.bytes_read = offset + 1;
            return listing;
        }
        listing.lines += '\t';
        for (; offset <= 0xFFFF && byte_at(offset) != 0; ++offset) {
            listing.lines += static_cast<char>(byte_at(offset));
        }
        listing.lines += crlf; // at the string's NUL, or cut at the segment's end
        ++offset;
    }
    listing.bytes_read = 0x10000;
    return listing;
}

const std::string day_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const std::string month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Written for a day or month that DOS would never give.
const std::string unknown_name = "???";

std::string name_or_unknown(const std::string (&names)[7], unsigned index) {
    return index < 7 ? names[index] : unknown_name;
}

std::string month_or_unknown(unsigned month) {
    return month >= 1 && month <= 12 ? month_names[month - 1] : unknown_name;
}

void page_one(ReportReader& report, const fake::Scenario& scenario, const Listing& environment) {
    const address_space::Memory& memory = fake::memory();
    const uint16_t psp = scenario.psp_segment;
    report.text("Program Started : ");
    report.text(name_or_unknown(day_names, scenario.date.day_of_week));
    report.chars(" ");
    report.text(month_or_unknown(scenario.date.month));
    report.chars(" " + decimal(scenario.date.day));
    report.text(", ");
    report.chars(decimal(scenario.date.year));
    report.text("     ");
    report.chars(decimal(scenario.time.hour) + ":" + decimal(scenario.time.minute) + ":" +
                 decimal(scenario.time.second) + "." + (scenario.time.hundredths < 10 ? "0" : "") +
                 decimal(scenario.time.hundredths) + crlf + crlf);
    report.text("Program Segment Address is at          : ");
    report.chars(hex_word(psp) + "H" + crlf);
    report.text("Environment Space begins at            : ");
    report.chars(hex_word(memory.read_word(psp, 0x002C)) + "H" + crlf + crlf);
    report.text("Environment Space contains:\r\n");
    report.chars(crlf + environment.lines + crlf);
    report.text("Bytes left in current segment          : ");
    report.chars(hex_word(memory.read_word(psp, 0x0006)) + "H" + crlf);
}

std::string on_off(uint8_t flag) { return flag != 0 ? "ON\r\n" : "OFF\r\n"; }

// A byte count of the drive in the 32-bit value form; a product that passes 32 bits keeps its
// higher digits in front.
std::string byte_total(uint64_t value) {
    std::string digits =
        hex_word(static_cast<uint16_t>(value >> 16)) + hex_word(static_cast<uint16_t>(value)) + "H";
    for (uint64_t above = value >> 32; above != 0; above >>= 4) {
        digits.insert(digits.begin(), "0123456789ABCDEF"[above & 0xF]);
    }
    return digits;
}

// Text from outside the program, up to its NUL or the end of its buffer, then a line end.
void outside_text(ReportReader& report, const uint8_t* buffer, size_t size,
                  const std::string& lead) {
    const std::string whole(reinterpret_cast<const char*>(buffer), size);
    report.chars(lead + whole.substr(0, whole.find('\0')) + crlf);
}

void page_two(ReportReader& report, const fake::Scenario& scenario) {
    report.text("Current logged drive is                : ");
    report.chars(std::string(1, static_cast<char>('A' + scenario.default_drive)) + ":" + crlf);
    report.text("Current Directory is                   : ");
    if (scenario.directory) {
        outside_text(report, scenario.directory->data(), scenario.directory->size(), "\\");
    } else {
        report.text(failure_text);
        report.chars(crlf);
    }
    report.text("Number of logical drives found         : ");
    report.chars(decimal(scenario.logical_drives) + crlf);
    report.text("Logged Drive Statistics:\r\n");

    // An invalid drive sets AX alone; BX, CX and DX come back as the backend cleared them.
    const dos::DiskFreeSpace disk = scenario.disk.value_or(dos::DiskFreeSpace{0xFFFF, 0, 0, 0});
    const uint64_t cluster = uint64_t{disk.sectors_per_cluster} * disk.bytes_per_sector;
    const auto used = static_cast<uint16_t>(disk.total_clusters - disk.available_clusters);
    const std::pair<const char*, std::string> lines[] = {
        {"       Number of available clusters    : ", hex_word(disk.available_clusters) + "H"},
        {"       Number of clusters per drive    : ", hex_word(disk.total_clusters) + "H"},
        {"       Number of bytes per sector      : ", hex_word(disk.bytes_per_sector) + "H"},
        {"       Number of sectors per cluster   : ", hex_word(disk.sectors_per_cluster) + "H"},
    };
    for (const auto& [label, value] : lines) {
        report.text(label);
        report.chars(value + crlf);
    }
    // DOS's answer for an invalid drive has no totals.
    const bool invalid_drive = disk.sectors_per_cluster == 0xFFFF;
    const std::pair<const char*, uint64_t> totals[] = {
        {"       Bytes used on current drive     : ", cluster * used},
        {"       Bytes remaining on current drive: ", cluster * disk.available_clusters},
        {"       Bytes capacity of current drive : ", cluster * disk.total_clusters},
    };
    for (const auto& [label, total] : totals) {
        report.text(label);
        if (invalid_drive) {
            report.text(failure_text);
            report.chars(crlf);
        } else {
            report.chars(byte_total(total) + crlf);
        }
    }
    report.text("       Write verify for drive is       : ");
    report.text(on_off(scenario.verify_flag));

    const dos::DosVersion& version = scenario.version;
    report.text("DOS version number is                  : ");
    report.chars(decimal(version.major) + "." + (version.minor <= 9 ? "0" : "") +
                 decimal(version.minor) + crlf);
    report.text("OEM number is                          : ");
    report.chars(decimal(version.oem_number) + crlf);
    report.text("User number is                         : ");
    report.chars(far_address(version.user_number_high, version.user_number_low) + crlf);
    report.text("Control C check (Break status) is      : ");
    report.text(on_off(scenario.break_flag));
}

void page_three(ReportReader& report, const fake::Scenario& scenario) {
    const address_space::Memory& memory = fake::memory();
    const char* vector_labels[] = {
        "       Program terminate address (20H) : ", "       DOS function request addr (21H) : ",
        "       Terminate address         (22H) : ", "       Control C exit address    (23H) : ",
        "       Fatal error abort address (24H) : ",
    };
    report.text("Interrupt Vector Addresses:\r\n");
    for (uint16_t index = 0; index < 5; ++index) {
        const dos::FarAddress vector =
            memory.read_far_address(0, static_cast<uint16_t>(0x80 + index * 4));
        report.text(vector_labels[index]);
        report.chars(far_address(vector.segment, vector.offset) + crlf);
    }
    report.chars(crlf);
    report.text("Address from Program Segment Prefix:\r\n");
    const std::pair<const char*, uint16_t> fields[] = {
        {"       Program terminate address (22H) : ", 0x000A},
        {"       Control-C address         (23H) : ", 0x000E},
        {"       Critical err handler addr (24H) : ", 0x0012},
    };
    for (const auto& [label, field] : fields) {
        const dos::FarAddress address = memory.read_far_address(scenario.psp_segment, field);
        report.text(label);
        report.chars(far_address(address.segment, address.offset) + crlf);
    }
}

void page_four(ReportReader& report, const fake::Scenario& scenario) {
    report.text("Country Dependent Information:\r\n");
    report.chars(crlf);
    const dos::DosVersion& version = scenario.version;
    // PC DOS 2.x, IBM's OEM number 00h, fills a shorter record of its own, and every DOS that
    // reports 2.00 is read as it.
    const bool pc_dos_2 = version.major == 2 && (version.minor == 0 || version.oem_number == 0);
    if (version.major < 2 || pc_dos_2) {
        report.text("Properly installed only for DOS Versions above 2.00\r\n");
        report.chars(crlf);
    }
    if (!scenario.country_info) {
        report.text(failure_text);
        return;
    }
    // The record's bytes, read at the offsets DOS gives its fields. PC DOS 2.x's date format,
    // currency symbol and two separators (2 bytes each) are moved to where the 34-byte record
    // has them, and every setting it lacks is 0.
    std::array<uint8_t, sizeof(dos::CountryInfo)> record;
    std::memcpy(record.data(), &*scenario.country_info, record.size());
    if (pc_dos_2) {
        const std::array<uint8_t, sizeof(dos::CountryInfo)> filled = record;
        record.fill(0);
        for (const auto& [from, to] :
             {std::pair<size_t, size_t>{0x00, 0x00}, {0x02, 0x02}, {0x04, 0x07}, {0x06, 0x09}}) {
            record[to] = filled[from];
            record[to + 1] = filled[from + 1];
        }
    }
    const uint8_t* info = record.data();
    const std::string refusal = "Ouch! Dos refused to tell me! Sob, sob, sob.\r\n";
    const std::string date_lines[] = {
        "       Set for USA standard  h:m:s m/d/y\r\n",
        "       Set for EUROPE h:m:s d/m/y\r\n",
        "       Set for JAPAN  y/m/d h:m:s\r\n",
    };
    const unsigned date_format = info[0] | unsigned{info[1]} << 8;
    report.text(date_format < 3 ? date_lines[date_format] : refusal);

    const auto field = [&](const char* label, size_t offset, size_t width) {
        report.text(label);
        outside_text(report, info + offset, width, "");
    };
    field("       Currency symbol defined         : ", 0x02, 5);
    field("       Thousands separator             : ", 0x07, 2);
    field("       Decimal separator               : ", 0x09, 2);
    field("       Date separator                  : ", 0x0B, 2);
    field("       Time separator                  : ", 0x0D, 2);
    report.text("       Number of decimal places shown  : ");
    report.chars(decimal(info[0x10]) + crlf);
    report.text("       Time format is                  : ");
    const std::string time_answers[] = {"12 hour format\r\n", "24 hour format\r\n"};
    report.text(info[0x11] < 2 ? time_answers[info[0x11]] : refusal);
    field("       Data list separator symbol      : ", 0x16, 2);
    report.text("       Location of case mapping routine: ");
    report.chars(far_address(static_cast<uint16_t>(info[0x14] | info[0x15] << 8),
                             static_cast<uint16_t>(info[0x12] | info[0x13] << 8)) +
                 crlf);
    report.text(info[0x0F] & 1 ? "       Currency symbol comes after amount\r\n"
                               : "       Currency symbol precedes amount\r\n");
    report.text(info[0x0F] & 2 ? "       Is a space between currency symbol and amount\r\n"
                               : "       Currency symbol immediately precedes amount\r\n");
}

// Where standard output and input go, as the report must take them: a refused handle 1 is the
// console, a refused handle 0 a file short of its end.
struct Handles {
    bool console = false;
    bool pausing = false;    // clears the screen and pauses between pages
    bool input_file = false; // asks for input status before each key
    uint8_t rows = 25;       // clearing lines
    uint8_t columns = 80;    // on the console, the columns its rows are counted in
};

Handles handles_of(const fake::Scenario& scenario) {
    const uint16_t output =
        scenario.standard_output.value_or(character_device | console_output_bit);
    const uint16_t input = scenario.standard_input.value_or(0);
    Handles handles;
    handles.console = (output & (character_device | console_output_bit | null_device_bit)) ==
                      (character_device | console_output_bit);
    // One terminal as both, told apart only by the handles' own state.
    const bool same_terminal =
        (output & (character_device | null_device_bit)) == character_device &&
        ((input ^ output) & ~handle_state_bits) == 0;
    handles.pausing = handles.console || same_terminal;
    handles.input_file = (input & character_device) == 0;
    if (handles.console) {
        const unsigned rows =
            (fake::memory().read_byte(bios_data_segment, screen_rows_field) + 1u) & 0xFFu;
        handles.rows = static_cast<uint8_t>(rows >= 25 && rows <= 60 ? rows : 25);
        // A word of 0 or of no text mode, as an input that leaves the BIOS data area alone gives,
        // stands for 80.
        const uint16_t columns = fake::memory().read_word(bios_data_segment, screen_columns_field);
        handles.columns = static_cast<uint8_t>(columns >= 40 && columns <= 255 ? columns : 80);
    }
    return handles;
}

void clear_screen(ReportReader& report, const Handles& handles) {
    std::string line_ends;
    for (unsigned line = 0; line < handles.rows; ++line) {
        line_ends += crlf;
    }
    report.clear(line_ends);
}

// The keys as the fake gives them: each read takes the next, and one past the last reads 0.
struct Keys {
    const fake::Scenario& scenario;
    const Handles& handles;
    size_t next = 0;

    // Input from a file is asked for its status before each read; at its end no key is read.
    bool at_end(ReportReader& report) const {
        if (!handles.input_file) {
            return false;
        }
        report.request(fake::Call::get_input_status, dos::standard_input);
        return scenario.standard_input && next >= scenario.keys.size();
    }

    std::string take() {
        const std::string key = scenario.keys.substr(std::min(next, scenario.keys.size()), 1);
        next += key.size();
        return key;
    }
};

// The prompt and a key; a 0 (an extended key, or the end of the keys) has its second character
// read unechoed.
void prompt_and_key(ReportReader& report, Keys& keys) {
    report.text("Press any key to continue.....");
    if (!keys.at_end(report)) {
        const std::string key = keys.take();
        report.key(key);
        if ((key.empty() || key[0] == '\0') && !keys.at_end(report)) {
            report.key_no_echo();
            keys.take();
        }
    }
}

// Where someone can answer, an empty line, the prompt, a key and the clear; elsewhere the empty
// line alone.
void pause(ReportReader& report, const Handles& handles, Keys& keys) {
    report.chars(crlf);
    if (!handles.pausing) {
        return;
    }
    report.lines_on_screen_reset();
    prompt_and_key(report, keys);
    clear_screen(report, handles);
}

// The BIOS's rows first, then each environment byte once, in order; nothing else is peeked a byte
// at a time. A report cut short may have read fewer.
void check_byte_reads(ReportReader& report, const fake::Scenario& scenario,
                      const Listing& environment) {
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    expected.emplace_back(bios_data_segment, screen_rows_field);
    const uint16_t segment = fake::memory().read_word(scenario.psp_segment, 0x002C);
    for (uint32_t offset = 0; offset < environment.bytes_read; ++offset) {
        expected.emplace_back(segment, offset);
    }
    std::vector<std::pair<uint32_t, uint32_t>> actual;
    for (const fake::Event& event : fake::events()) {
        if (event.call == fake::Call::peek_byte) {
            actual.emplace_back(event.first, event.second);
        }
    }
    const bool as_expected = report.ended_short()
                                 ? actual.size() <= expected.size() &&
                                       std::equal(actual.begin(), actual.end(), expected.begin())
                                 : actual == expected;
    if (!as_expected) {
        fuzz::fail("bytes read other than the environment's up to its end, and the screen's rows",
                   report.context());
    }
}

void check_report(const fake::Scenario& scenario, const fake::Ending& ending) {
    ReportReader report;
    if (!ending.ended) {
        fuzz::fail("the report did not end the program", report.context());
    }
    const Handles handles = handles_of(scenario);
    const Listing environment =
        environment_listing(fake::memory().read_word(scenario.psp_segment, 0x002C));
    report.output_room(scenario.output_room, scenario.refused_when_full);

    report.request(fake::Call::get_device_info, dos::standard_output);
    report.request(fake::Call::get_device_info, dos::standard_input);
    if (handles.pausing) {
        clear_screen(report, handles);
    }
    Keys keys{scenario, handles};
    if (handles.console) {
        report.pause_when_full(handles.rows, handles.columns, [&] {
            prompt_and_key(report, keys);
            report.chars(crlf);
        });
    }
    page_one(report, scenario, environment);
    pause(report, handles, keys);
    page_two(report, scenario);
    pause(report, handles, keys);
    page_three(report, scenario);
    pause(report, handles, keys);
    page_four(report, scenario);

    // Standard output takes what its room holds: a report cut there ends with the message.
    if (report.ended_short()) {
        report.handle_text(dos::standard_error, "Disk full: the report is incomplete.\r\n");
        report.end(fake::Call::end_program, 1);
    } else {
        report.end(fake::Call::terminate_program, 0);
    }
    check_byte_reads(report, scenario, environment);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const fake::Scenario scenario = scenario_from(in);
    const fake::Ending ending = fake::run_program();
    const fuzz::TailAnswer answer = fuzz::answer_to(scenario.command_tail);
    if (answer == fuzz::TailAnswer::run) {
        check_report(scenario, ending);
    } else {
        fuzz::check_answer(answer, program_help, scenario.psp_segment,
                           scenario.command_tail.size());
    }
    return 0;
}
