// The whole report over the scripted DOS, every answer taken from the fuzzer's bytes, checked
// against the report's structure: four pages, after each of the first three a pause (on the
// screen a prompt and one key, an extended key's second character read unechoed), every label in
// its place, every value as DOS gave it, text from outside the program bounded by its buffer, and
// the end through INT 20h. A command tail other than blanks gets the help or the refusal alone.
//
// Input layout, front to back (missing bytes read as 0):
//   flags: bit 0 refuses the directory, bit 1 refuses the country record, bit 2 fills the
//          environment's whole segment with the next byte (or 1 when it is 0) before the block is
//          written, so the block need not hold a double NUL; bits 3-4 choose standard output:
//          the console, a file, NUL, or a refused request; bit 5 takes its device information
//          word from the input instead; bit 6 gives a command tail
//   fill byte; the device information word, with bit 5
//   PSP segment (word), environment segment (word, stored at PSP:002C),
//   bytes available (word, PSP:0006), 12 bytes stored at PSP:000A
//   date: year (word), month, day, day of week; time: hour, minute, second, hundredths
//   default drive, logical drives; free space: 4 words in the call's order
//   verify flag, break flag; version: major, minor, OEM, user number high byte and low word
//   20 bytes of interrupt vectors 20h..24h (0000:0080)
//   64 bytes of directory answer; 34 bytes of country record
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

constexpr uint16_t character_device = 0x0080;
constexpr uint16_t null_device_bit = 0x0004;
const std::optional<uint16_t> standard_outputs[] = {fake::console_device, fake::disk_file,
                                                    fake::null_device, std::nullopt};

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
    scenario.psp_segment = in.word();
    const uint16_t environment_segment = in.word();
    const uint16_t bytes_available = in.word();
    const auto psp_addresses = in.bytes<12>();
    scenario.date = {in.word(), in.byte(), in.byte(), in.byte()};
    scenario.time = {in.byte(), in.byte(), in.byte(), in.byte()};
    scenario.default_drive = in.byte();
    scenario.logical_drives = in.byte();
    scenario.disk = {in.word(), in.word(), in.word(), in.word()};
    scenario.verify_flag = in.byte();
    scenario.break_flag = in.byte();
    scenario.version = {in.byte(), in.byte(), in.byte(), in.byte(), in.word()};
    const auto vectors = in.bytes<20>();
    scenario.directory = in.bytes<dos::directory_buffer_size>();
    scenario.country_info = fake::country_answer(in.bytes<sizeof(dos::CountryInfo)>());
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
    // Last, so that whatever else lies where the prefix does, it ends its tail with a CR.
    fake::set_command_tail(scenario.command_tail);
    return scenario;
}

// The listing as the report writes it: a line per string, ended at a NUL that follows a string's
// NUL or, in a block without one, at the end of the segment.
std::string environment_listing(uint16_t segment) {
    const address_space::Memory& memory = fake::memory();
    std::string listing = "\t";
    bool ended = false;
    uint32_t offset = 0;
    for (; offset <= 0xFFFF && !ended; ++offset) {
        const uint8_t byte = memory.read_byte(segment, static_cast<uint16_t>(offset));
        if (byte != 0) {
            listing += static_cast<char>(byte);
            continue;
        }
        listing += crlf;
        if (offset == 0xFFFF) {
            ended = true;
        } else if (memory.read_byte(segment, static_cast<uint16_t>(offset + 1)) == 0) {
            ended = true;
        } else {
            listing += '\t';
        }
    }
    if (!ended) {
        listing += crlf; // cut at the segment's end
    }
    return listing + crlf;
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

void page_one(ReportReader& report, const fake::Scenario& scenario) {
    const address_space::Memory& memory = fake::memory();
    const uint16_t psp = scenario.psp_segment;
    report.text("Program Started : ");
    report.text(name_or_unknown(day_names, scenario.date.day_of_week));
    report.chars(" ");
    report.text(month_or_unknown(scenario.date.month));
    report.chars(" " + decimal(scenario.date.day) + ", " + decimal(scenario.date.year) + "     " +
                 decimal(scenario.time.hour) + ":" + decimal(scenario.time.minute) + ":" +
                 decimal(scenario.time.second) + "." + (scenario.time.hundredths < 10 ? "0" : "") +
                 decimal(scenario.time.hundredths) + crlf + crlf);
    report.text("Program Segment Address is at          : ");
    report.chars(hex_word(psp) + "H" + crlf);
    report.text("Environment Space begins at            : ");
    const uint16_t environment = memory.read_word(psp, 0x002C);
    report.chars(hex_word(environment) + "H" + crlf + crlf);
    report.text("Environment Space contains:\r\n");
    report.chars(crlf + environment_listing(environment));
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

// Text from outside the program, up to its NUL; one without a NUL may be cut anywhere within its
// buffer, but nothing beyond the buffer may be written.
void outside_text(ReportReader& report, const uint8_t* buffer, size_t size, const std::string& lead,
                  const std::string& what) {
    const std::string bytes = report.run();
    const std::string whole(reinterpret_cast<const char*>(buffer), size);
    const size_t nul = whole.find('\0');
    const bool fits = bytes.size() >= lead.size() + 2 && bytes.compare(0, lead.size(), lead) == 0 &&
                      bytes.compare(bytes.size() - 2, 2, crlf) == 0;
    const std::string text = fits ? bytes.substr(lead.size(), bytes.size() - lead.size() - 2) : "";
    const bool within = nul != std::string::npos ? text == whole.substr(0, nul)
                                                 : text == whole.substr(0, text.size());
    if (!fits || !within) {
        fuzz::fail(what + " written beyond its text or buffer", report.context());
    }
}

void page_two(ReportReader& report, const fake::Scenario& scenario) {
    report.text("Current logged drive is                : ");
    report.chars(std::string(1, static_cast<char>('A' + scenario.default_drive)) + ":" + crlf);
    report.text("Current Directory is                   : ");
    if (scenario.directory) {
        outside_text(report, scenario.directory->data(), scenario.directory->size(), "\\",
                     "the directory");
    } else {
        report.text(failure_text);
        report.chars(crlf);
    }
    report.text("Number of logical drives found         : ");
    report.chars(decimal(scenario.logical_drives) + crlf);
    report.text("Logged Drive Statistics:\r\n");

    const dos::DiskFreeSpace& disk = scenario.disk;
    const uint64_t cluster = uint64_t{disk.sectors_per_cluster} * disk.bytes_per_sector;
    const auto used = static_cast<uint16_t>(disk.total_clusters - disk.available_clusters);
    const std::pair<const char*, std::string> lines[] = {
        {"       Number of available clusters    : ", hex_word(disk.available_clusters) + "H"},
        {"       Number of clusters per drive    : ", hex_word(disk.total_clusters) + "H"},
        {"       Number of bytes per sector      : ", hex_word(disk.bytes_per_sector) + "H"},
        {"       Number of sectors per cluster   : ", hex_word(disk.sectors_per_cluster) + "H"},
        {"       Bytes used on current drive     : ", byte_total(cluster * used)},
        {"       Bytes remaining on current drive: ",
         byte_total(cluster * disk.available_clusters)},
        {"       Bytes capacity of current drive : ", byte_total(cluster * disk.total_clusters)},
    };
    for (const auto& [label, value] : lines) {
        report.text(label);
        report.chars(value + crlf);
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
    if (version.major < 2 || (version.major == 2 && version.minor == 0)) {
        report.text("Properly installed only for DOS Versions above 2.00\r\n");
        report.chars(crlf);
    }
    if (!scenario.country_info) {
        report.text(failure_text);
        return;
    }
    // The record's bytes, read at the offsets DOS gives its fields.
    std::array<uint8_t, sizeof(dos::CountryInfo)> record;
    std::memcpy(record.data(), &*scenario.country_info, record.size());
    const uint8_t* info = record.data();
    const std::string refusal = "Ouch! Dos refused to tell me! Sob, sob, sob.\r\n";
    const std::string date_lines[] = {
        "       Set for USA standard  h:m:s m/d/y\r\n",
        "       Set for EUROPE h:m:s d/m/y\r\n",
        "       Set for JAPAN  y/m/d h:m:s\r\n",
    };
    const unsigned date_format = info[0] | unsigned{info[1]} << 8;
    report.text(date_format < 3 ? date_lines[date_format] : refusal);

    const auto field = [&](const char* label, size_t offset, size_t width, const char* what) {
        report.text(label);
        outside_text(report, info + offset, width, "", what);
    };
    field("       Currency symbol defined         : ", 0x02, 5, "the currency symbol");
    field("       Thousands separator             : ", 0x07, 2, "the thousands separator");
    field("       Decimal separator               : ", 0x09, 2, "the decimal separator");
    field("       Date separator                  : ", 0x0B, 2, "the date separator");
    field("       Time separator                  : ", 0x0D, 2, "the time separator");
    report.text("       Number of decimal places shown  : ");
    report.chars(decimal(info[0x10]) + crlf);
    report.text("       Time format is                  : ");
    const std::string time_answers[] = {"12 hour format\r\n", "24 hour format\r\n"};
    report.text(info[0x11] < 2 ? time_answers[info[0x11]] : refusal);
    field("       Data list separator symbol      : ", 0x16, 2, "the data list separator");
    report.text("       Location of case mapping routine: ");
    report.chars(far_address(static_cast<uint16_t>(info[0x14] | info[0x15] << 8),
                             static_cast<uint16_t>(info[0x12] | info[0x13] << 8)) +
                 crlf);
    report.text(info[0x0F] & 1 ? "       Currency symbol comes after amount\r\n"
                               : "       Currency symbol precedes amount\r\n");
    report.text(info[0x0F] & 2 ? "       Is a space between currency symbol and amount\r\n"
                               : "       Currency symbol immediately precedes amount\r\n");
}

// The screen, or where DOS cannot tell: only there does the report clear and pause.
bool to_screen(const fake::Scenario& scenario) {
    return !scenario.standard_output ||
           (*scenario.standard_output & (character_device | null_device_bit)) == character_device;
}

void clear_screen(ReportReader& report) {
    for (int line = 0; line < 25; ++line) {
        report.chars(crlf);
    }
}

// On the screen a prompt and a key; a 0 (an extended key, or the end of the keys) has its second
// character read unechoed.
void pause(ReportReader& report, const fake::Scenario& scenario, size_t& next_key) {
    report.chars(crlf);
    if (!to_screen(scenario)) {
        return;
    }
    report.text("Press any key to continue.....");
    const std::string key = scenario.keys.substr(std::min(next_key, scenario.keys.size()), 1);
    ++next_key;
    report.key(key);
    if (key.empty() || key[0] == '\0') {
        report.key_no_echo();
        ++next_key;
    }
    clear_screen(report);
}

void check_report(const fake::Scenario& scenario, const fake::Ending& ending) {
    ReportReader report;
    if (!ending.ended) {
        fuzz::fail("the report did not end the program", report.context());
    }
    if (fake::count(fake::Call::get_device_info) != 1) {
        fuzz::fail("standard output not asked about once", report.context());
    }
    if (to_screen(scenario)) {
        clear_screen(report);
    }
    size_t next_key = 0;
    page_one(report, scenario);
    pause(report, scenario, next_key);
    page_two(report, scenario);
    pause(report, scenario, next_key);
    page_three(report, scenario);
    pause(report, scenario, next_key);
    page_four(report, scenario);
    report.end();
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
